/*
 * Checks how the list of material names is gathered and what happens to sources that can't be
 * read. Names come from materials inside catalog bundles, from name maps in the install's packages
 * and from name maps in downloads, which follow the install's. Damage never stops the opening
 * here: a bad bundle, bundle material or install map adds a line to problems, while a bad download
 * map is printed to stderr. The helpers build name maps and materials, whole or damaged, for the
 * packages of each test.
 */
#include "scene/assets/open_assets.h"

#include "formats/scenegraph/scenegraph_shape.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace wrn::test {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using Names = std::vector<std::string>;

constexpr std::string_view kBase = "The Zora 2";

// A name map resource of the given instance; groups tell several maps of one package apart.
SceneResource nameMap(const Names& names, std::uint32_t group = 0, std::uint32_t instance = scenetype::kTxmt) {
    std::vector<namemap::Entry> entries;
    for (const std::string& name : names)
        entries.push_back({0x1C0532FA, 1, name});
    // The instance says what kind of thing the map names: kTxmt marks a map of material names,
    // kTxtr one of textures.
    return {{scenetype::kNameMap, group, instance, 0}, nameMapBytes(entries)};
}

// A count of one entry and nothing after it.
SceneResource damagedNameMap(std::uint32_t group) {
    return {{scenetype::kNameMap, group, scenetype::kTxmt, 0}, {1, 0, 0, 0}};
}

// A TXMT whose resource block carries the name as stored, under a key of its own.
SceneResource bundleMaterial(const std::string& storedName, std::uint32_t instance) {
    SceneResource material = materialResource({.name = storedName});
    material.key.instance = instance;
    return material;
}

// Gives the parser's own message for these bytes, so the expected problem text follows its
// wording. Bytes that parse give "parsed", which no real error should equal.
std::string materialError(const std::vector<std::uint8_t>& bytes) {
    try {
        scenegraph::parseMaterial(bytes);
    } catch (const std::exception& error) {
        return error.what();
    }
    return "parsed";
}

// A prefix runs from "##" to "!", so "##0x1C0532FA!abc" is listed as "abc". "##a!" has nothing
// after its prefix and adds no name. "#x" and "##abc" don't have a complete prefix and stay as
// stored.
TEST(AssetsBundleNames, ListMaterialNamesWithoutTheirGroupPrefix) {
    SceneInstall install;
    install.binPackage(kBase, "hair",
                       {bundleMaterial("##0x1C0532FA!abc", 1), bundleMaterial("#x", 2), bundleMaterial("##a!", 3),
                        bundleMaterial("##abc", 4)});
    std::unique_ptr<scene::Assets> assets = openAssets(install);
    EXPECT_EQ(assets->materialNames, (Names{"abc", "#x", "##abc"}));
    EXPECT_EQ(assets->problems, Names{});
}

TEST(AssetsBundleNames, PassOverAHugeMaterialAndReportADamagedOne) {
    SceneInstall install;
    // The property value alone is 1'048'576 characters, so the whole resource is larger still. It
    // is passed over in silence, leaving neither a name nor a problem, while the damaged material
    // is reported and "after" is still read.
    SceneResource huge =
        materialResource({.name = "huge", .properties = {{"stdMatBaseTextureName", std::string(1'048'576, 'h')}}});
    SceneResource damaged{{scenetype::kTxmt, 0x1C0532FA, 2, 0}, bytesOf("not a material")};
    const fs::path bundle = install.binPackage(kBase, "tops", {huge, damaged, bundleMaterial("after", 3)});
    std::unique_ptr<scene::Assets> assets = openAssets(install);
    EXPECT_EQ(assets->materialNames, Names{"after"});
    EXPECT_EQ(assets->problems, Names{"material in " + bundle.string() + ": " + materialError(damaged.bytes)});
}

// The bad file is written after opening and handed straight to readBundleMaterialNames, which must
// record the reader's error and not throw it.
TEST(AssetsBundleNames, ReportABundleThatIsNoPackage) {
    SceneInstall install;
    install.addPack(kBase);
    std::unique_ptr<scene::Assets> assets = openAssets(install);
    const fs::path bad = install / "bad.bundle.package";
    writeFile(bad, std::string(200, 'x'));
    assets->readBundleMaterialNames(bad);
    EXPECT_EQ(assets->problems,
              Names{"catalog bundle " + bad.string() + ": DBPF: missing 'DBPF' magic - not a package file"});
}

// "zeta" before "alpha" shows that names keep the order of their map and aren't sorted. The
// texture map's "tex" and the loose material "m" add nothing, and the Zora3D package's names
// follow the scene package's.
TEST(AssetsNameMaps, OnlyMaterialNameMapsAddTheirNamesInMapOrder) {
    SceneInstall install;
    install.scenePackage(
        kBase, "a.package",
        {nameMap({"tex"}, 0, scenetype::kTxtr), nameMap({"zeta", "alpha"}), materialResource({.name = "m"})});
    install.zoraPackage(kBase, "b.package", {nameMap({"skin"})});
    EXPECT_EQ(openAssets(install)->materialNames, (Names{"zeta", "alpha", "skin"}));
}

// The third map is intact but comes after the damaged one, so "lost" is never read. The damage
// ends only this package: b.package still adds "next".
TEST(AssetsNameMaps, ADamagedMapEndsItsPackageAndKeepsTheNamesBefore) {
    SceneInstall install;
    const fs::path damaged =
        install.scenePackage(kBase, "a.package", {nameMap({"kept"}, 1), damagedNameMap(2), nameMap({"lost"}, 3)});
    install.scenePackage(kBase, "b.package", {nameMap({"next"})});
    std::unique_ptr<scene::Assets> assets = openAssets(install);
    EXPECT_EQ(assets->materialNames, (Names{"kept", "next"}));
    EXPECT_EQ(assets->problems, Names{"name map of " + damaged.string() + ": NmaP: too many entries"});
}

TEST(AssetsDownloadNames, FollowTheInstallsNamesAndReportADamagedMapOnce) {
    SceneInstall install;
    install.scenePackage(kBase, "a.package", {nameMap({"installed"}, content::ResourceIndex::kAnyGroup)});
    // Each download's maps take its own local group, so every map keeps a key of its own.
    install.download("a.package", {damagedNameMap(content::ResourceIndex::kAnyGroup)});
    install.download("b.package", {damagedNameMap(content::ResourceIndex::kAnyGroup)});
    install.download("c.package", {nameMap({"downloaded", "too"}, content::ResourceIndex::kAnyGroup)});
    testing::internal::CaptureStderr();
    std::unique_ptr<scene::Assets> assets = openAssets(install);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(assets->materialNames, (Names{"installed", "downloaded", "too"}));
    const std::string warning = "downloads: a name map that can't be read is left out: NmaP: too many entries";
    ASSERT_THAT(printed, HasSubstr(warning));
    // Two maps are damaged but the warning may appear once: equal first and last positions mean a
    // single occurrence. The assertion above is needed because find and rfind would also agree on
    // a text that isn't there.
    EXPECT_EQ(printed.find(warning), printed.rfind(warning));
    // Unlike damage in the install's own packages, a damaged download isn't listed in problems.
    EXPECT_EQ(assets->problems, Names{});
}

} // namespace
} // namespace wrn::test
