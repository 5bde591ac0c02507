#include "content/nhood/neighborhood_folders.h"
#include "formats/hash.h"
#include "scene/assets/assets.h"

#include <string_view>

namespace wrn::scene {

namespace {

using Resource = content::ResourceIndex::Resource;

bool isCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads as the C library's unsigned conversion reads base 16, but gives nothing where it would give no digit or
// a value past 32 bits: leading blanks, an optional sign, an optional "0x", digits up to the first other character.
// A '-' before a value that isn't zero wraps past 32 bits.
std::optional<std::uint32_t> hexGroup(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && isCSpace(text[at]))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    // "0x" counts only before a digit; otherwise its '0' is the number.
    if (at + 2 < text.size() && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X') &&
        hexDigit(text[at + 2]) >= 0)
        at += 2;
    std::uint64_t value = 0;
    bool digits = false;
    for (; at < text.size() && hexDigit(text[at]) >= 0; ++at) {
        value = value * 16 + static_cast<std::uint64_t>(hexDigit(text[at]));
        if (value > 0xFFFFFFFFu) return std::nullopt;
        digits = true;
    }
    if (!digits || (negative && value != 0)) return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

scenegraph::Link nameLink(std::uint32_t type, std::uint32_t group, std::string_view name) {
    const std::uint64_t key = hash::scenegraphKey(name);
    return {type, group, static_cast<std::uint32_t>(key), static_cast<std::uint32_t>(key >> 32)};
}

// The length of a "##0x" or "#0x" group prefix, 0 for none.
std::size_t groupPrefix(std::string_view name) {
    if (name.size() >= 5 && name.starts_with("##0x")) return 4;
    if (name.size() >= 4 && name.starts_with("#0x")) return 3;
    return 0;
}

dbpf::ResourceKey withoutHigh(const dbpf::ResourceKey& key) { return {key.type, key.group, key.instance, 0}; }

// The table is made again whenever the index's packages or its listed resources changed.
const Resource* lastListed(Assets& assets, const dbpf::ResourceKey& key) {
    const std::vector<const Resource*>& listed = assets.sceneIndex.resources();
    Assets::LastOfInstance& table = assets.lastOfInstance;
    if (!table.made || table.packages != assets.sceneIndex.packageCount() || table.resources != listed.size()) {
        table = {};
        table.slots.reserve(listed.size());
        for (std::size_t slot = listed.size(); slot-- > 0;)
            table.slots.tryEmplace(withoutHigh(listed[slot]->entry.key), static_cast<content::KeyTable::Slot>(slot));
        table.packages = assets.sceneIndex.packageCount();
        table.resources = listed.size();
        table.made = true;
    }
    std::optional<content::KeyTable::Slot> slot = table.slots.find(withoutHigh(key));
    return slot ? listed[*slot] : nullptr;
}

} // namespace

std::optional<Assets::Bytes> Assets::byKey(const scenegraph::Link& link) {
    dbpf::ResourceKey key{link.type, link.group, link.instance, link.instanceHigh};
    if (key.group == content::ResourceIndex::kAnyGroup && characterGroup) key.group = *characterGroup;
    const Resource* found = sceneIndex.find(key);
    if (!found && key.instanceHigh == 0) found = lastListed(*this, key);
    if (found) return sceneIndex.read(*found);
    if (const Resource* object = objectIndex.find(key)) return objectIndex.read(*object);
    return std::nullopt;
}

std::optional<Assets::Bytes> Assets::byName(std::uint32_t type, const std::string& name) {
    const std::size_t prefix = groupPrefix(name);
    const std::size_t bang = prefix ? name.find('!', prefix) : std::string::npos;
    if (bang != std::string::npos) {
        std::optional<std::uint32_t> group = hexGroup(std::string_view(name).substr(prefix, bang - prefix));
        if (!group) return std::nullopt;
        // 0x6F groups stand for the current character's; character files' own groups start 0x7F.
        if ((*group >> 24) == 0x6F && characterGroup) group = characterGroup;
        return byKey(nameLink(type, *group, std::string_view(name).substr(bang + 1)));
    }
    std::optional<Bytes> plain = byKey(nameLink(type, kPlainNameGroup, name));
    if (plain || !characterGroup) return plain;
    return byKey(nameLink(type, *characterGroup, name));
}

void Assets::useCharacterFile(const std::filesystem::path& file) {
    sceneCharacterGroup.reset();
    if (file.empty()) {
        characterGroup.reset();
        return;
    }
    const std::uint32_t group = content::localGroupFor(file);
    characterGroup = group;
    // Noted before adding, so a file that is no package is not tried again.
    if (scenePackages.insert(file).second) sceneIndex.addPackage(file, group);
}

void Assets::refreshCharacterFile(const std::filesystem::path& file) {
    sceneIndex.refreshPackage(file);
    lastOfInstance.made = false;
}

void Assets::useCharacterGroup(std::uint32_t group) {
    characterGroup = group;
    sceneCharacterGroup = group;
}

} // namespace wrn::scene
