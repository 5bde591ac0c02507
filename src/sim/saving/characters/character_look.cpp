/*
 * Rewrites a character file's age data and resource list for a changed set of outfits.
 * rewriteOutfitLook reads the bytes once as an image, whose resources it replaces or removes, and
 * once as AgeData, whose properties point into the resource list by index. The list is cut at the
 * first entry an outfit uses: the head keeps its indices, the new parts go behind it and the
 * skeleton index is moved after its key. Until placeSkeleton has run over the finished list, that
 * index still counts in the old one.
 */
#include "sim/saving/characters/character_look.h"

#include "formats/code/propset.h"
#include "formats/code/reflist.h"
#include "formats/leading_number.h"
#include "formats/package/package_writer.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <optional>
#include <stdexcept>

namespace wrn::sim {
namespace {

using propset::Property;
using Keys = std::vector<dbpf::ResourceKey>;

constexpr std::uint32_t kReferenceListMagic = 0xDEADBEEF;
constexpr std::uint32_t kReferenceListVersion = 2;
constexpr std::uint32_t kPictureType = 0x856DDBAC;

// substr cuts at the end of the text, so a text shorter than the start just compares unequal.
bool startsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::runtime_error notANumber(const std::string& name) {
    return std::runtime_error("the look's " + name + " is not a number");
}

// As the C library's unsigned conversion in base 10 takes a text (blanks, a sign, digits, the rest ignored), cut
// to 32 bits; a text without digits or past the 64-bit range is no number.
std::uint32_t unsignedText(const std::string& text, const std::string& name) {
    // " -1" gives 4294967295, "12abc" gives 12, and "" or "abc" throws.
    std::size_t at = 0;
    while (at < text.size() && isSpace(text[at]))
        ++at;
    const bool negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
    if (at >= text.size() || !isDigit(text[at])) throw notANumber(name);
    std::uint64_t value = 0;
    for (; at < text.size() && isDigit(text[at]); ++at) {
        const auto digit = static_cast<std::uint64_t>(text[at] - '0');
        // Tested before the multiplication, so the value can't wrap: 18446744073709551615 is still
        // taken, while one more throws at its last digit.
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) throw notANumber(name);
        value = value * 10 + digit;
    }
    // Unsigned negation wraps by definition, so -1 becomes all ones and its low 32 bits too.
    if (negative) value = 0 - value;
    return static_cast<std::uint32_t>(value);
}

// Stricter than unsignedText: the number must use up the whole text, so "1.5x" throws. The word
// holds the float's bit pattern, not a rounded integer: "1.5" gives 0x3FC00000.
std::uint32_t floatText(const std::string& text, const std::string& name) {
    std::size_t used = 0;
    const std::optional<float> value = detail::parseLeading<float>(text, &used);
    if (!value || used != text.size()) throw notANumber(name);
    return std::bit_cast<std::uint32_t>(*value);
}

// The look's text for the property, by the property's type; other types keep their value.
void takeText(Property& property, const std::string& text) {
    switch (property.type) {
    case propset::AnyFloat32:
        property.word = floatText(text, property.key);
        break;
    case propset::AnyUint32:
        property.word = unsignedText(text, property.key);
        break;
    case propset::AnyString:
        property.text = text;
        break;
    default:
        break;
    }
}

Property uintProperty(std::string key, std::uint32_t value) {
    Property made;
    made.type = propset::AnyUint32;
    made.key = std::move(key);
    made.word = value;
    return made;
}

Property textProperty(std::string key, std::string text) {
    Property made;
    made.type = propset::AnyString;
    made.key = std::move(key);
    made.text = std::move(text);
    return made;
}

bool isSkeletonIndex(const Property& property) {
    return property.type == propset::AnyUint32 && property.key == "skeletonkeyidx";
}

std::optional<std::size_t> indexOf(const Keys& keys, const dbpf::ResourceKey& key) {
    auto found = std::find(keys.begin(), keys.end(), key);
    if (found == keys.end()) return std::nullopt;
    return static_cast<std::size_t>(found - keys.begin());
}

// The file's age data and resource list as the package reads them, a later entry of a key winning.
struct AgeData {
    std::vector<Property> properties;
    Keys list;
};

// Both resources must be there, because the properties mean nothing without the list they index.
// An empty list is accepted, a missing one throws.
AgeData readAgeData(std::span<const std::uint8_t> bytes) {
    dbpf::Package package(bytes);
    std::optional<std::vector<Property>> properties;
    std::optional<Keys> list;
    for (const dbpf::IndexEntry& entry : package.entries) {
        if (entry.key == kAgeDataKey) properties = propset::readBinary(package.read(entry));
        if (entry.key != kResourceListKey) continue;
        // Starts an empty list for each matching entry, so a later one replaces the earlier
        // instead of being added to it.
        list.emplace();
        for (const scenegraph::Link& link : reflist::parse(package.read(entry)))
            list->push_back({link.type, link.group, link.instance, link.instanceHigh});
    }
    if (!properties) throw std::runtime_error("the character file has no age data that can be read");
    if (!list) throw std::runtime_error("the character file has no resource list for its age data");
    return {std::move(*properties), std::move(*list)};
}

// Where the outfit entries begin: the smallest entry index an outfit list names, at most the list's length.
std::size_t firstOutfitEntry(const AgeData& old) {
    // Starting at the list's length keeps the whole list as head when no outfit names an entry,
    // and caps indices past the end. In a list of 20 with "le0_0" = 12 and "le0_1" = 9 the result
    // is 9.
    std::size_t first = old.list.size();
    for (const Property& property : old.properties)
        if (property.type == propset::AnyUint32 && isListProperty(property.key) && startsWith(property.key, "le"))
            first = std::min<std::size_t>(first, property.word);
    return first;
}

// A skeleton among the dropped entries that differs from a head entry only in its instance-high lends it that.
void keepSkeletonInHead(const AgeData& old, std::size_t first, Keys& head) {
    // Prepares for placeSkeleton, which looks for the exact key: without the borrowed
    // instance-high, a skeleton that was only listed among the dropped entries might not be found
    // and the rewrite would throw.
    if (head.empty()) return;
    for (const Property& property : old.properties) {
        // An index below the cut still points at the same entry, and one past the list's end names
        // no key.
        if (!isSkeletonIndex(property) || property.word < first || property.word >= old.list.size()) continue;
        const dbpf::ResourceKey& skeleton = old.list[property.word];
        if (indexOf(head, skeleton)) continue;
        auto alike = std::find_if(head.begin(), head.end(), [&skeleton](const dbpf::ResourceKey& key) {
            return key.type == skeleton.type && key.group == skeleton.group && key.instance == skeleton.instance;
        });
        if (alike != head.end()) alike->instanceHigh = skeleton.instanceHigh;
    }
}

// Only properties the file already has can change; a name that occurs in the look alone isn't
// added. The old outfit lists are left out here, for appendOutfits to write anew.
std::vector<Property> changedProperties(const std::vector<Property>& old, const OutfitLook& look) {
    std::vector<Property> properties;
    for (const Property& property : old) {
        if (isListProperty(property.key)) continue;
        Property& kept = properties.emplace_back(property);
        // Set from the number of outfits, and the loop goes on, so a "listcnt" given among the
        // look's properties has no effect.
        if (kept.key == "listcnt") {
            kept.word = static_cast<std::uint32_t>(look.outfits.size());
            continue;
        }
        if (auto given = look.properties.find(kept.key); given != look.properties.end()) takeText(kept, given->second);
    }
    return properties;
}

// Each outfit list after the head: its count, its key and the list index of every part, parts listed once.
void appendOutfits(const OutfitLook& look, std::vector<Property>& properties, Keys& list) {
    // Outfits are numbered in ascending order of list key, as the map yields them. With a head of
    // 5 entries, one outfit of key 7 with parts A, B, B, neither in the head, gives "ls0" = "3",
    // "lk0" = "7", "le0_0" = 5, "le0_1" = 6 and "le0_2" = 6. Counts and keys are stored as text,
    // indices as numbers.
    std::size_t j = 0;
    for (const auto& [listKey, parts] : look.outfits) {
        const std::string number = std::to_string(j);
        properties.push_back(textProperty("ls" + number, std::to_string(parts.size())));
        properties.push_back(textProperty("lk" + number, std::to_string(listKey)));
        for (std::size_t k = 0; k < parts.size(); ++k) {
            // The search covers the head and earlier outfits too, so a part found there is pointed
            // at and not listed again.
            std::optional<std::size_t> at = indexOf(list, parts[k]);
            if (!at) {
                at = list.size();
                list.push_back(parts[k]);
            }
            properties.push_back(
                uintProperty("le" + number + "_" + std::to_string(k), static_cast<std::uint32_t>(*at)));
        }
        ++j;
    }
}

// Reads the property as an index into the old list and replaces it with the place of the same key
// in the new one: with the cut at 5, an old index 8 whose key now stands at 6 becomes 6. It needs
// the finished list, so it runs after appendOutfits.
void placeSkeleton(const AgeData& old, std::size_t first, const Keys& list, std::vector<Property>& properties) {
    for (Property& property : properties) {
        if (!isSkeletonIndex(property) || property.word < first || property.word >= old.list.size()) continue;
        const std::optional<std::size_t> at = indexOf(list, old.list[property.word]);
        // Keeping the old number would make the skeleton index point at some other resource or
        // past the end.
        if (!at) throw std::runtime_error("the character file's skeleton has no place in its new resource list");
        property.word = static_cast<std::uint32_t>(*at);
    }
}

// Overwrites in place, so the indices in the image's data order stay valid. Without a match
// nothing happens, but readAgeData has already thrown by then if either resource is missing.
void replaceResource(dbpf::PackageImage& image, const dbpf::ResourceKey& key, std::span<const std::uint8_t> bytes) {
    for (dbpf::StoredResource& resource : image.resources)
        if (resource.key == key) {
            resource = dbpf::storeResource(key, bytes);
            return;
        }
}

// Gives 0 when there is no age, which the caller takes as having no pictures to remove.
std::uint32_t ageOf(const std::vector<Property>& properties) {
    std::uint32_t age = 0;
    for (const Property& property : properties)
        if (property.type == propset::AnyUint32 && property.key == "age") age = property.word;
    return age;
}

} // namespace

bool isListProperty(std::string_view name) {
    // The length is tested first so that name[2] exists. "le12_3" passes; "listcnt" fails at its
    // "s", which is why changedProperties can still update it.
    if (name.size() < 3 || !isDigit(name[2])) return false;
    return startsWith(name, "ls") || startsWith(name, "lk") || startsWith(name, "le");
}

std::vector<std::uint8_t> resourceList(std::span<const dbpf::ResourceKey> keys) {
    std::vector<std::uint8_t> bytes;
    // A header of three words, then four words a key: two keys make 12 + 32 = 44 bytes.
    bytes.reserve(12 + 16 * keys.size());
    auto put = [&bytes](std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    put(kReferenceListMagic);
    put(kReferenceListVersion);
    put(static_cast<std::uint32_t>(keys.size()));
    for (const dbpf::ResourceKey& key : keys) {
        put(key.type);
        put(key.group);
        put(key.instance);
        put(key.instanceHigh);
    }
    return bytes;
}

void removeResources(dbpf::PackageImage& image, const std::function<bool(const dbpf::ResourceKey&)>& removed) {
    // Maps each old index to its new one; the data order is renumbered through it below.
    std::vector<std::size_t> newIndex(image.resources.size());
    std::vector<dbpf::StoredResource> kept;
    std::size_t removedBeforeDirectory = 0;
    for (std::size_t i = 0; i < image.resources.size(); ++i) {
        dbpf::StoredResource& resource = image.resources[i];
        if (!removed(resource.key)) {
            newIndex[i] = kept.size();
            // Only the resource's content is moved out. The image's vector keeps its old length
            // until it is replaced at the end, and the marks and tests below depend on that
            // length.
            kept.push_back(std::move(resource));
            continue;
        }
        // The old count serves as the mark for a removed resource, since a kept one's new index is
        // always smaller.
        newIndex[i] = image.resources.size(); // gone
        // Only removals ahead of the directory shift it: with its place at 4 and resources 1 and 6
        // removed, it moves to 3.
        if (i < image.directoryIndexPlace) ++removedBeforeDirectory;
        std::erase(image.directoryKeys, resource.key);
    }
    std::vector<std::size_t> order;
    std::size_t removedDataBeforeDirectory = 0;
    for (std::size_t place = 0; place < image.dataOrder.size(); ++place) {
        const std::size_t index = image.dataOrder[place];
        // Leaves out the places of removed resources, and those whose index lies outside the
        // image.
        if (index < newIndex.size() && newIndex[index] < image.resources.size()) {
            order.push_back(newIndex[index]);
        } else if (place < image.directoryDataPlace) {
            ++removedDataBeforeDirectory;
        }
    }
    image.resources = std::move(kept);
    image.dataOrder = std::move(order);
    image.directoryIndexPlace -= removedBeforeDirectory;
    image.directoryDataPlace -= removedDataBeforeDirectory;
}

std::vector<std::uint8_t> rewriteOutfitLook(std::span<const std::uint8_t> bytes, const OutfitLook& look) {
    dbpf::PackageImage image = dbpf::readImage(bytes);
    const AgeData old = readAgeData(bytes);
    const std::size_t first = firstOutfitEntry(old);
    // The head is copied unchanged, so properties that index into it need no renumbering.
    Keys list(old.list.begin(), old.list.begin() + static_cast<std::ptrdiff_t>(first));
    // Has to come before appendOutfits, while the list is still only the head.
    keepSkeletonInHead(old, first, list);

    std::vector<Property> properties = changedProperties(old.properties, look);
    appendOutfits(look, properties, list);
    placeSkeleton(old, first, list, properties);
    replaceResource(image, kAgeDataKey, propset::writeBinary(properties));
    replaceResource(image, kResourceListKey, resourceList(list));

    // Taken from the old properties, as the pictures in the file were stored under the age it had
    // before the look is applied.
    if (const std::uint32_t age = ageOf(old.properties); age != 0) {
        // Pictures are matched by the age or by 256 times the age: age 16 removes instances 16 and
        // 4096. The 64-bit product keeps a large age from wrapping round to a small instance.
        const std::uint64_t older = std::uint64_t{age} * 256;
        removeResources(image, [age, older](const dbpf::ResourceKey& key) {
            return key.type == kPictureType && key.group == 0xFFFFFFFF && key.instanceHigh == 0 &&
                   (key.instance == age || key.instance == older);
        });
    }
    return dbpf::writeImage(image);
}

} // namespace wrn::sim
