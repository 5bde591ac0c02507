#pragma once

#include "support/synthetic_install.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

namespace wrn::test {

class CodePackageBuilder;

// The mini install's object types and code.
namespace mini {
inline constexpr std::uint32_t kLampGuid = 0x0000B001;
inline constexpr std::uint32_t kLampGroup = 0x7F00B001;
inline constexpr std::uint32_t kTemplateGuid = 0x0000B002; // the person template whose group holds the Zora' code
inline constexpr std::uint32_t kTemplateGroup = 0x7F00B002;
inline constexpr std::uint32_t kPartGuid = 0x0000B003; // a part of a multi-tile object
inline constexpr std::uint32_t kPartGroup = 0x7F00B003;
inline constexpr std::uint32_t kNightfallGuid = 0x0000B009; // defined only in the smaller pack's objects package
inline constexpr std::uint32_t kDownloadGuid = 0x0000D001;  // defined only in the download
inline constexpr std::uint32_t kFirstZoraGuid = 0x0000C001; // Zora n has GUID kFirstZoraGuid + n
inline constexpr std::uint32_t kDefinitionInstance = 0x80;  // of every definition and function table
inline constexpr std::uint32_t kPictureInstance = 1;        // of each character file's picture
inline constexpr std::uint32_t kObjectArchiveType = 0x4F6FD33D;

// Object function trees; each runs `startSteps` (start) or one instruction that answers true, the start tree with
// the probe opcode after them when asked. Tests set the probe's primitive before the objects start.
inline constexpr std::uint16_t kInitTree = 0x1000;       // function 0
inline constexpr std::uint16_t kStartTree = 0x1002;      // function 2
inline constexpr std::uint16_t kRestartTree = 0x1003;    // function 3, Zora only
inline constexpr std::uint16_t kAfterResetTree = 0x1043; // function 43
inline constexpr std::uint16_t kGoToTree = 0x1004;       // Zora only: the probe, Go To Relative Position, the probe
inline constexpr std::uint16_t kProbeOpcode = 123;       // a switch opcode (Cinematic) that tests fill

// Type table ids of the lot.
inline constexpr std::uint16_t kLampType = 1;
inline constexpr std::uint16_t kPartType = 2;
inline constexpr std::uint16_t kFirstZoraType = 3;

inline constexpr std::uint32_t kFamily = 5;
inline constexpr std::uint32_t kLotNumber = 7;
inline constexpr std::int16_t kFirstNeighbor = 11;  // Zora n is neighbor kFirstNeighbor + n
inline constexpr std::uint32_t kPacksMask = 0x1005; // the base game (bit 0), "Nightfall" (bit 2) and bit 12
} // namespace mini

struct MiniInstallOptions {
    std::size_t lamps = 3;      // object ids 1 on
    std::size_t parts = 0;      // after the lamps
    std::size_t zora = 2;       // after the parts; all of the family, in member order
    std::size_t startSteps = 1; // instructions of each start tree
    bool startProbe = false;    // start trees end in the probe opcode
    bool restartProbe = false;  // and the Zora's restart tree
    bool changedLamps = false;  // the lot's type table remembers other code for lamps and parts
    bool changedZora = false;   // and for the Zora
    std::optional<std::uint32_t> savedSeed;
    std::array<std::int16_t, 58> globals{}; // the lot's saved simulator globals
    bool remapMarker = false;               // the lot marks its neighbor remap tables unreadable
    bool membersReversed = false;           // the family lists its members from the last Zora to the first
    bool neighborhood = true;               // the neighborhood package is written
    std::optional<std::int32_t> neighborhoodId = 0x12345;
    std::optional<std::array<std::uint32_t, 11>> weather;
    std::optional<std::uint8_t> lotType = 3;
    std::optional<std::uint8_t> beachSide = 2;
    std::vector<std::uint8_t> objectArchive = {1, 2, 3}; // instance 9 of the neighborhood package; empty: none
    bool floorGrid = true; // the lot's floor grid 0, two storeys of it; the wall graph has one room on the ground
    // The Zora's go-to tree: the probe (node 0), Go To Relative Position with these operands, and the probe again
    // on its true branch (node 2, returning true) or its false one (node 3, returning false).
    std::array<std::uint8_t, 8> goTo = {0, 0, 8, 255, 0, 0, 0x02, 0};
    std::function<void(CodePackageBuilder&)> moreCode{}; // adds resources to the base pack's objects package
};

// An install of two packs, "Base" and "Nightfall", whose object packages hold the lot's code, and a save folder
// with one download and the neighborhood "N001": its package (the id record, the Zora, their family living on lot 7,
// the lot's description and weather), a "Characters" folder with one character file per Zora, and the lot package
// "Lots/N001_Lot7.package" of the objects. Downloads are found once `content::loadDownloads(save(), {})` ran.
class MiniInstall {
public:
    explicit MiniInstall(const MiniInstallOptions& options = {});

    std::filesystem::path install() const { return folders.install(); }
    std::filesystem::path save() const { return folders.save(); }
    std::filesystem::path neighborhoods() const { return save() / "Neighborhoods"; }
    std::filesystem::path neighborhoodFolder() const { return neighborhoods() / "N001"; }
    std::filesystem::path neighborhoodPackage() const { return neighborhoodFolder() / "N001_Neighborhood.package"; }
    std::filesystem::path lotPackage() const { return neighborhoodFolder() / "Lots" / "N001_Lot7.package"; }
    std::filesystem::path characterFile(std::size_t zora) const;
    std::filesystem::path download() const { return save() / "Downloads" / "extra.package"; }

    // Object ids on the lot.
    std::int16_t lampId(std::size_t n) const { return static_cast<std::int16_t>(1 + n); }
    std::int16_t partId(std::size_t n) const { return static_cast<std::int16_t>(1 + options.lamps + n); }
    std::int16_t zoraId(std::size_t n) const {
        return static_cast<std::int16_t>(1 + options.lamps + options.parts + n);
    }
    static std::uint32_t zoraGuid(std::size_t n) { return mini::kFirstZoraGuid + static_cast<std::uint32_t>(n); }
    static std::int16_t neighborId(std::size_t n) { return static_cast<std::int16_t>(mini::kFirstNeighbor + n); }
    // The bytes of each character file's picture.
    static std::vector<std::uint8_t> picture(std::size_t zora);

    MiniInstallOptions options;

private:
    void writeInstall();
    void writeSave() const;
    void writeLot() const;
    void writeNeighborhood() const;

    SyntheticInstall folders;
};

} // namespace wrn::test
