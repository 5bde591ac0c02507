#pragma once

#include "formats/code/str.h"
#include "formats/package/dbpf_package.h"
#include "support/catalog_package.h"
#include "support/object_code_builder.h"

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace wrn::test {

// The resource types of object code and data.
namespace codetype {
inline constexpr std::uint32_t kBhav = 0x42484156;
inline constexpr std::uint32_t kTtab = 0x54544142;
inline constexpr std::uint32_t kBcon = 0x42434F4E;
inline constexpr std::uint32_t kObjf = 0x4F424A66;
inline constexpr std::uint32_t kObjd = 0x4F424A44;
inline constexpr std::uint32_t kGlob = 0x474C4F42;
inline constexpr std::uint32_t kSlot = 0x534C4F54;
inline constexpr std::uint32_t kStr = 0x53545223;
inline constexpr std::uint32_t kCtss = 0x43545353;
inline constexpr std::uint32_t kTtas = 0x54544173;
inline constexpr std::uint32_t kFcns = 0x46434E53;
inline constexpr std::uint32_t kAgeData = 0xAC598EAC;
inline constexpr std::uint32_t kPicture = 0x856DDBAC;
} // namespace codetype

// How a damaged resource fails.
enum class Damage {
    Cut,            // its first 6 bytes only: every code reader, and the property set reader, throws on them
    BadCompression, // a cut QFS stream: reading the resource from the package throws
};

// A package of object code resources under chosen groups and instances, in the order added.
class CodePackageBuilder {
public:
    CodePackageBuilder& bhav(std::uint32_t group, std::uint32_t id, const BhavSpec& spec);
    CodePackageBuilder& ttab(std::uint32_t group, std::uint32_t id, const TtabSpec& spec);
    CodePackageBuilder& bcon(std::uint32_t group, std::uint32_t id, const BconSpec& spec);
    CodePackageBuilder& objf(std::uint32_t group, std::uint32_t instance, const ObjfSpec& spec);
    CodePackageBuilder& objd(std::uint32_t group, std::uint32_t instance, const std::vector<std::uint16_t>& words,
                             std::string_view name = "object");
    CodePackageBuilder& glob(std::uint32_t group, std::uint32_t instance, std::string_view semiGlobalName);
    CodePackageBuilder& slot(std::uint32_t group, std::uint32_t instance, const SlotSpec& spec);
    CodePackageBuilder& fcns(std::uint32_t group, std::uint32_t instance, const FcnsSpec& spec);
    // A STR#, CTSS or TTAs table.
    CodePackageBuilder& strings(std::uint32_t type, std::uint32_t group, std::uint32_t id,
                                const std::vector<str::Entry>& entries);
    // Instance 1 of the group: the character's age data as a property set of texts.
    CodePackageBuilder& ageData(std::uint32_t group, const TextValues& values);
    CodePackageBuilder& picture(std::uint32_t group, std::uint32_t instance, const Bytes& picture);
    CodePackageBuilder& raw(const dbpf::ResourceKey& key, const Bytes& bytes);

    // Damages the resource added last.
    CodePackageBuilder& damaged(Damage how = Damage::Cut);

    Bytes build() const;
    void write(const std::filesystem::path& path) const;

private:
    struct Resource {
        dbpf::ResourceKey key;
        Bytes bytes;
        bool badCompression = false;
    };
    std::vector<Resource> resources_;
};

// Definition words: `count` of them (at least 16) with the GUID in words 14 and 15, then the given words set, the
// list growing to reach them.
std::vector<std::uint16_t> definitionWords(std::uint32_t guid, std::size_t count,
                                           std::initializer_list<std::pair<std::size_t, std::uint16_t>> set = {});

} // namespace wrn::test
