#include "scene/assets/assets.h"
#include "scene/zora/slot_bones.h"
#include "support/code_package_builder.h"
#include "support/scene_install.h"

#include "fuzz_target.h"

#include <filesystem>
#include <string>
#include <vector>

// The input is three pieces, each a 16-bit little-endian length and that many bytes (fewer when the input ends): a
// character file's object definition, its slot table (instance 0 and 5) and its slot names (STR# 144). The slot
// bone readers never throw, and one slot's bone is that of the list.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace wrn;
    const std::vector<std::vector<std::uint8_t>> pieces = wrn::fuzz::lengthPrefixedPieces(fuzz::bytesOf(data, size), 3);
    constexpr std::uint32_t kGroup = 0x7F100001;
    test::SceneInstall install;
    install.objectsPackage("The Zora 2", {});
    const std::filesystem::path file = install.character("N001", "N001_User00001.package", {});
    test::CodePackageBuilder()
        .raw({test::codetype::kObjd, kGroup, 1, 0}, pieces[0])
        .raw({test::codetype::kSlot, kGroup, 0, 0}, pieces[1])
        .raw({test::codetype::kSlot, kGroup, 5, 0}, pieces[1])
        .raw({test::codetype::kStr, kGroup, 144, 0}, pieces[2])
        .write(file);
    install.loadDownloads();
    scene::Assets assets(install.install());
    (void)scene::zoraSlotBones(assets, file, true);
    const std::vector<std::string> bones = scene::zoraSlotBones(assets, file, false);
    for (std::size_t slot : {std::size_t{0}, bones.size()})
        fuzz::require(scene::zoraSlotBone(assets, file, slot) == (slot < bones.size() ? bones[slot] : ""),
                      "a slot's bone that is not the list's");
    return 0;
}
