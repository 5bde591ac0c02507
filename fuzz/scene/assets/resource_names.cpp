#include "scene/assets/assets.h"
#include "support/scene_install.h"

#include "fuzz_target.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace {

constexpr std::uint32_t kType = 0x49596978;

wrn::test::SceneResource tagged(const wrn::dbpf::ResourceKey& key) { return {key, {'f', 'o', 'u', 'n', 'd'}}; }

// A small install made once: resources under a plain name, a character group, a 0x6F group, an instance-high and
// the local group, with a character file current so every form of a name is looked up.
struct Fixture {
    wrn::test::SceneInstall install;
    std::unique_ptr<wrn::scene::Assets> assets;

    Fixture() {
        install.scenePackage(
            "The Zora 2", "a.package",
            {tagged(wrn::test::sceneKey(kType, "lamp")), tagged(wrn::test::sceneKey(kType, "lamp", 0x7F001234)),
             tagged(wrn::test::sceneKey(kType, "lamp", 0x6F001234)), tagged({kType, 0x1C0532FA, 1, 5})});
        const auto file =
            install.character("N001", "Zora1.package", {tagged(wrn::test::sceneKey(kType, "mine", 0xFFFFFFFF))});
        install.loadDownloads();
        assets = std::make_unique<wrn::scene::Assets>(install.install());
        assets->useCharacterFile(file);
    }
};

} // namespace

// Any text as a name finds a fixture resource or nothing; only the index's read errors may escape the lookup.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fixture fixture;
    const std::string name(reinterpret_cast<const char*>(data), size);
    try {
        std::optional<std::vector<std::uint8_t>> found = fixture.assets->byName(kType, name);
        wrn::fuzz::require(!found || *found == std::vector<std::uint8_t>{'f', 'o', 'u', 'n', 'd'},
                           "a name found bytes the fixture doesn't hold");
    } catch (const std::runtime_error&) {
    }
    return 0;
}
