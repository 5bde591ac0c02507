/*
 * Material scripts are scanned for calls that pair a road name with a texture, first as plain text
 * and then from packages on disk. The scan adds to a map it is handed, so a later call replaces an
 * earlier one for the same name. The fixture writes Materials packages under temporary pack
 * folders. The road and lot skirt functions must find them from the path of each pack's object
 * package and let the higher pack number win.
 */
#include "content/catalog/scripted_textures.h"

#include "support/raw_package.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace wrn::content {
namespace {

namespace fs = std::filesystem;
using Textures = std::map<std::string, std::string>;
using test::bytesOf;
using test::RawPackageBuilder;

// The scan fills a map passed by reference; each call here starts from an empty one, so cases
// can't affect each other.
Textures scanned(std::string_view script, std::string_view scriptName = "NHoodRoadMaterial") {
    Textures textures;
    detail::scanMaterialScript(script, scriptName, textures);
    return textures;
}

TEST(ScriptedTextures, readsTheFirstTwoWordsOfEachCallOfTheScript) {
    struct Case {
        std::string script;
        Textures expected;
    };
    // A call counts only as "create", one space, the exact script name and an opening bracket, and
    // it must be closed: the unfinished (a b is ignored while (x y) before it is kept. Words may
    // be parted by tabs or line breaks, a third word is ignored, and a single word gives nothing.
    for (const Case& c : std::vector<Case>{
             {"create NHoodRoadMaterial(a b c)", {{"a", "b"}}},
             {"create NHoodRoadMaterial( a )", {}},
             {"create NHoodRoadMaterial(\ta\n\nb)", {{"a", "b"}}},
             {"create NHoodRoadMaterial(a b)\ncreate NHoodRoadMaterial(a c)", {{"a", "c"}}},
             {"create NHoodRoadMaterial(x y) create NHoodRoadMaterial(a b", {{"x", "y"}}},
             {"create NHoodRoadMaterial(", {}},
             {"create NHoodRoadMaterialX(a b)", {}},
             {"create LotSkirtRoadMaterialInstance(a b)", {}},
             {"createNHoodRoadMaterial(a b) create  NHoodRoadMaterial(c d)", {}},
             {"create NHoodRoadMaterial(Road_A Tex_A) # case kept", {{"Road_A", "Tex_A"}}},
         })
        EXPECT_EQ(scanned(c.script), c.expected) << c.script;
    // Both scripts stand in one text, and only the calls of the requested one may show.
    EXPECT_EQ(scanned("create NHoodRoadMaterial(a b) create LotSkirtRoadMaterialInstance(c d)",
                      "LotSkirtRoadMaterialInstance"),
              (Textures{{"c", "d"}}));
}

class ScriptedTexturesFiles : public testing::Test {
protected:
    // A pack whose object package lies in <root>/<folder>/Objects; the package itself is never read.
    Product pack(std::int32_t number, const fs::path& objectPackage) {
        return {"base", "pack", number, {objectPackage}, {}};
    }

    // Scripts get instances 1, 2 and so on in list order, which lets a test tell an earlier script
    // from a later one in the same package.
    void materials(const fs::path& res, std::vector<std::string> scripts, std::uint32_t otherType = 0) {
        RawPackageBuilder builder;
        std::uint32_t instance = 1;
        for (const std::string& script : scripts)
            builder.add(kMaterialScriptType, 1, instance++, bytesOf(script));
        // The text is a valid call, so scanning resources of a wrong type would show up as a
        // texture "type" for "other".
        if (otherType) builder.add(otherType, 1, instance, bytesOf("create NHoodRoadMaterial(other type)"));
        test::writeFile(res / "Materials" / "Materials.package", builder.build());
    }

    test::TempFolder root;
};

TEST_F(ScriptedTexturesFiles, letsTheHigherNumberedPackWinWhateverTheListOrder) {
    materials(root / "Base/TZData/Res", {"create NHoodRoadMaterial(road base) create NHoodRoadMaterial(dirt mud)"});
    materials(root / "EP1/TZData/res", {"create NHoodRoadMaterial(road first)", "create NHoodRoadMaterial(road later)"},
              0x12345678);
    // The higher number comes first in the list, so reading in list order would let "base" win.
    // "dirt" is found in the lower pack alone and must survive the merge.
    std::vector<Product> products{pack(1, root / "EP1/TZData/res/Objects/objects.package"),
                                  pack(0, root / "Base/TZData/Res/Objects/objects.package")};
    EXPECT_EQ(neighborhoodRoadTextures(products), (Textures{{"dirt", "mud"}, {"road", "later"}}));
    EXPECT_TRUE(lotSkirtRoadTextures(products).empty());
}

TEST_F(ScriptedTexturesFiles, findsTheNearestResFolderInAnyCase) {
    materials(root / "Pack/rEs", {"create LotSkirtRoadMaterialInstance(skirt grass)"});
    // This package lies nearer to the object package, but Deeper isn't a Res folder, so the search
    // must pass it and go up to rEs.
    materials(root / "Pack/rEs/Deeper", {"create LotSkirtRoadMaterialInstance(skirt wrong)"});
    std::vector<Product> products{pack(0, root / "Pack/rEs/Deeper/Objects/objects.package")};
    EXPECT_EQ(lotSkirtRoadTextures(products), (Textures{{"skirt", "grass"}}));
}

TEST_F(ScriptedTexturesFiles, readsAPackageSharedByTwoPacksAndPassesOverAMissingOne) {
    materials(root / "Res", {"create NHoodRoadMaterial(road one)"});
    // Packs 0 and 1 lead to the same Materials package. The third has none, which must count as no
    // textures and not as an error.
    std::vector<Product> products{pack(0, root / "Res/Objects/a.package"), pack(1, root / "Res/Objects/b.package"),
                                  pack(2, root / "Other/Res/Objects/c.package")}; // no material package there
    EXPECT_EQ(neighborhoodRoadTextures(products), (Textures{{"road", "one"}}));
}

// A relative package path has the working folder as its root.
TEST_F(ScriptedTexturesFiles, looksUnderTheRootWithoutAResFolder) {
    // Must come before the relative paths below are used. The pack's path has no Res folder, so
    // the search ends in the working folder, where the Materials package is written.
    const test::WorkingFolder inRoot(root.path());
    materials("", {"create NHoodRoadMaterial(at root)"});
    EXPECT_EQ(neighborhoodRoadTextures({pack(0, "Pack/TZData/Objects/objects.package")}), (Textures{{"at", "root"}}));
}

TEST_F(ScriptedTexturesFiles, letsTheErrorOfAnUnreadablePackageThrough) {
    // A missing package is passed over, but one that exists and can't be read ends the call.
    test::writeFile(root / "Res/Materials/Materials.package", "not a package");
    EXPECT_THROW(neighborhoodRoadTextures({pack(0, root / "Res/Objects/objects.package")}), std::runtime_error);
}

} // namespace
} // namespace wrn::content
