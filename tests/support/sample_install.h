#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace wrn::test {

// The sample install's object types: each lives in a group of its own in the base pack's objects package.
namespace sample {
inline constexpr std::uint32_t kTemplateGuid = 0x5A000001; // the person template whose group holds the Zora' code
inline constexpr std::uint32_t kFridgeGuid = 0x5A000010;
inline constexpr std::uint32_t kBedGuid = 0x5A000011;
inline constexpr std::uint32_t kTvGuid = 0x5A000012;
inline constexpr std::uint32_t kPhoneGuid = 0x5A000013;
inline constexpr std::uint32_t kLampGuid = 0x5A000014;
inline constexpr std::uint32_t kMailboxGuid = 0x5A000015;
inline constexpr std::uint32_t kPlanterGuid = 0x5A000016;
inline constexpr std::uint32_t kFlowerGuid = 0x5A000017;    // only ever made by the planter
inline constexpr std::uint32_t kFirstZoraGuid = 0x5A001000; // Zora n has GUID kFirstZoraGuid + n

inline constexpr std::uint32_t kFamily = 3;
inline constexpr std::uint32_t kLotNumber = 1;
inline constexpr std::int16_t kFirstNeighbor = 21; // Zora n is neighbor kFirstNeighbor + n
inline constexpr std::int16_t kWage = 25;          // what one shift at the mailbox earns
inline constexpr int kLotSide = 16;                // tiles
inline constexpr int kStoreys = 2;
inline constexpr const char* kWatchClip = "a2o-watch-tv"; // the clip the TV plays on its watcher

// The group of a type's code.
constexpr std::uint32_t groupOf(std::uint32_t guid) { return 0x7F000000u | (guid & 0x00FFFFFFu); }
} // namespace sample

struct SampleInstallOptions {
    // The small lot has 3 Zora and a dozen objects; the furnished one 8 Zora and about a hundred.
    bool furnished = false;
};

// One placed object of the sample lot.
struct SampleObject {
    std::int16_t id = 0;
    std::uint32_t guid = 0;
    int x = 0; // tile
    int y = 0;
};

// A small install and save folder below `root`, written with the project's own writers: the base pack "Base"
// (its objects package holding the global group's score curves and mood weights and every object type's
// definition, functions, interaction table, interaction names and behaviour trees), and the save folder "Save"
// with the neighborhood "N001": its package (the household living on lot 1), a character file per Zora, and the
// lot package "Lots/N001_Lot1.package" of a walled two-storey lot with two ground rooms.
class SampleInstall {
public:
    SampleInstall(const std::filesystem::path& root, const SampleInstallOptions& options = {});

    std::filesystem::path install() const { return root_ / "Install"; }
    std::filesystem::path save() const { return root_ / "Save"; }
    std::filesystem::path neighborhoodFolder() const { return save() / "Neighborhoods" / "N001"; }
    std::filesystem::path neighborhoodPackage() const { return neighborhoodFolder() / "N001_Neighborhood.package"; }
    std::filesystem::path lotPackage() const { return neighborhoodFolder() / "Lots" / "N001_Lot1.package"; }
    std::filesystem::path characterFile(std::size_t zora) const;

    // The lot's objects, Zora last, in id order.
    const std::vector<SampleObject>& objects() const { return objects_; }
    const std::vector<std::int16_t>& zora() const { return zora_; }
    int side() const { return side_; } // tiles along each edge
    static std::uint32_t zoraGuid(std::size_t n) { return sample::kFirstZoraGuid + static_cast<std::uint32_t>(n); }

private:
    void placeObjects(const SampleInstallOptions& options);
    void writeInstall() const;
    void writeCharacters() const;
    void writeLot() const;
    void writeNeighborhood() const;

    std::filesystem::path root_;
    std::vector<SampleObject> objects_;
    std::vector<std::int16_t> zora_;
    int side_ = sample::kLotSide;
};

} // namespace wrn::test
