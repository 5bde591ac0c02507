/*
 * Gathers resources in memory and serialises them as a package, so that tests can make object code
 * without game files. The typed adders encode a spec and pass the bytes to raw, which appends to
 * one list; damaged then alters the newest element of that list. Building reads the list without
 * changing it, so more can be added and built again afterwards. The definition words made at the
 * end are input for objd.
 */
#include "support/code_package_builder.h"

#include "formats/package/package_writer.h"
#include "formats/package/qfs.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace wrn::test {
namespace {

constexpr std::size_t kCutLength = 6;

} // namespace

// Keys are not compared with those already added, so adding one twice gives two entries.
CodePackageBuilder& CodePackageBuilder::raw(const dbpf::ResourceKey& key, const Bytes& bytes) {
    resources_.push_back({key, bytes, false});
    return *this;
}

CodePackageBuilder& CodePackageBuilder::bhav(std::uint32_t group, std::uint32_t id, const BhavSpec& spec) {
    return raw({codetype::kBhav, group, id, 0}, bhavResource(spec).bytes);
}

CodePackageBuilder& CodePackageBuilder::ttab(std::uint32_t group, std::uint32_t id, const TtabSpec& spec) {
    return raw({codetype::kTtab, group, id, 0}, ttabResource(spec).bytes);
}

CodePackageBuilder& CodePackageBuilder::bcon(std::uint32_t group, std::uint32_t id, const BconSpec& spec) {
    return raw({codetype::kBcon, group, id, 0}, bconResource(spec).bytes);
}

CodePackageBuilder& CodePackageBuilder::objf(std::uint32_t group, std::uint32_t instance, const ObjfSpec& spec) {
    return raw({codetype::kObjf, group, instance, 0}, objfResource(spec).bytes);
}

CodePackageBuilder& CodePackageBuilder::objd(std::uint32_t group, std::uint32_t instance,
                                             const std::vector<std::uint16_t>& words, std::string_view name) {
    return raw({codetype::kObjd, group, instance, 0}, objdResource(name, words).bytes);
}

CodePackageBuilder& CodePackageBuilder::glob(std::uint32_t group, std::uint32_t instance,
                                             std::string_view semiGlobalName) {
    return raw({codetype::kGlob, group, instance, 0}, globResource("semi-global", semiGlobalName).bytes);
}

CodePackageBuilder& CodePackageBuilder::slot(std::uint32_t group, std::uint32_t instance, const SlotSpec& spec) {
    return raw({codetype::kSlot, group, instance, 0}, slotResource(spec).bytes);
}

CodePackageBuilder& CodePackageBuilder::fcns(std::uint32_t group, std::uint32_t instance, const FcnsSpec& spec) {
    return raw({codetype::kFcns, group, instance, 0}, fcnsResource(spec).bytes);
}

CodePackageBuilder& CodePackageBuilder::strings(std::uint32_t type, std::uint32_t group, std::uint32_t id,
                                                const std::vector<str::Entry>& entries) {
    // The record has the same layout for each table kind; only the type in the key tells them
    // apart.
    return raw({type, group, id, 0}, str::writeRecord({"texts", entries}));
}

CodePackageBuilder& CodePackageBuilder::ageData(std::uint32_t group, const TextValues& values) {
    return raw({codetype::kAgeData, group, 1, 0}, propertySet(values));
}

CodePackageBuilder& CodePackageBuilder::picture(std::uint32_t group, std::uint32_t instance, const Bytes& picture) {
    return raw({codetype::kPicture, group, instance, 0}, picture);
}

// Needs a resource added beforehand, because the last element of an empty list does not exist.
// Chain it directly after the adder it is meant for.
CodePackageBuilder& CodePackageBuilder::damaged(Damage how) {
    Resource& last = resources_.back();
    // A resource of 40 bytes keeps 6, while one of 6 bytes or fewer stays as it is. The package
    // entry around it remains consistent, since build takes the size after the cut.
    if (how == Damage::Cut && last.bytes.size() > kCutLength) last.bytes.resize(kCutLength);
    if (how == Damage::BadCompression) last.badCompression = true;
    return *this;
}

Bytes CodePackageBuilder::build() const {
    std::ostringstream out;
    dbpf::PackageWriter writer(out);
    for (const Resource& resource : resources_) {
        // Taken before any compression, so a badly compressed entry still declares the full size
        // of its data.
        auto size = static_cast<std::uint32_t>(resource.bytes.size());
        if (resource.badCompression) {
            Bytes stream = qfs::compress(resource.bytes);
            // The header stays whole and only the body is halved: of 100 bytes after the header,
            // 50 remain. The stream must be at least as long as its header, as the subtraction is
            // unsigned.
            stream.resize(qfs::kHeaderSize + (stream.size() - qfs::kHeaderSize) / 2);
            writer.add(resource.key, stream, dbpf::Compression::Qfs, size);
        } else {
            writer.add(resource.key, resource.bytes, dbpf::Compression::None, size);
        }
    }
    // The text is taken from the stream only after the writer has finished.
    writer.finish(0);
    std::string text = out.str();
    return {text.begin(), text.end()};
}

void CodePackageBuilder::write(const std::filesystem::path& path) const {
    Bytes bytes = build();
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A file that could not be opened is reported here too, because writing to it leaves the
    // stream in a failed state.
    if (!file) throw std::runtime_error("code package builder: cannot write " + path.string());
}

std::vector<std::uint16_t> definitionWords(std::uint32_t guid, std::size_t count,
                                           std::initializer_list<std::pair<std::size_t, std::uint16_t>> set) {
    // At least 16 words, so that the two GUID writes below stay in range even for a count of 0.
    std::vector<std::uint16_t> words(std::max<std::size_t>(count, 16), 0);
    // The low half comes first: 0x12345678 puts 0x5678 in word 14 and 0x1234 in word 15.
    words[14] = static_cast<std::uint16_t>(guid);
    words[15] = static_cast<std::uint16_t>(guid >> 16);
    // Applied after the GUID, so a pair for word 14 or 15 replaces that half, and the later of two
    // pairs for one index wins. With 16 words, index 20 grows the list to 21 and leaves words 16
    // to 19 zero.
    for (const auto& [index, value] : set) {
        if (index >= words.size()) words.resize(index + 1, 0);
        words[index] = value;
    }
    return words;
}

} // namespace wrn::test
