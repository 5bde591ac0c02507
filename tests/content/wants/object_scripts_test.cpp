/*
 * Builds small packages on disk and checks how loadObjectScripts sorts their resources into global
 * scripts, object scripts and problems. A script that doesn't read costs one problem line and
 * leaves the others loaded, while a package that doesn't open makes the whole call throw.
 */
#include "content/wants/object_scripts.h"

#include "support/lua_chunk.h"
#include "support/raw_package.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wrn::content {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using test::RawPackageBuilder;

// Wraps a chunk in a named script resource. The default chunk is one that loads; a test passes its
// own bytes to get a resource with a readable name but a bad body.
Bytes scriptResource(std::string_view name, Bytes chunk = test::luaChunk(test::LuaFunction{}, 4)) {
    return test::luaScriptResource(name, chunk);
}

std::vector<std::string> namesOf(const std::vector<luascript::Script>& scripts) {
    std::vector<std::string> names;
    for (const luascript::Script& script : scripts)
        names.push_back(script.name);
    return names;
}

TEST(ObjectScripts, readsBothKindsInIndexOrderAndDescribesTheScriptsLeftOut) {
    test::TempFolder temp;
    RawPackageBuilder builder;
    // Lamp (9) is added before Chair (6), so the expected order shows that scripts aren't sorted
    // by instance number. The resource of type 0x12345678 must vanish without a problem.
    builder.add(kObjectScriptType, 1, 9, scriptResource("Lamp"))
        .add(kGlobalScriptType, 1, 8, scriptResource("Common"))
        .add(0x12345678, 1, 7, scriptResource("Other"))
        .add(kObjectScriptType, 1, 305, scriptResource("Source", test::bytesOf("-- not compiled")))
        .add(kGlobalScriptType, 1, 0x80000000, test::bytesOf("ab"))
        .add(kObjectScriptType, 1, 6, scriptResource("Chair"))
        .add({kGlobalScriptType, 1, 5, 0, scriptResource("Lost"), 1u << 30, {}});
    test::writeFile(temp / "ObjectScripts.package", builder.build());
    ObjectScripts scripts = loadObjectScripts(temp / "ObjectScripts.package");
    EXPECT_EQ(namesOf(scripts.globals), (std::vector<std::string>{"Common"}));
    EXPECT_EQ(namesOf(scripts.objects), (std::vector<std::string>{"Lamp", "Chair"}));
    // The checks below index the list, so a wrong count has to end the test here.
    ASSERT_EQ(scripts.problems.size(), 3u);
    EXPECT_EQ(scripts.problems[0], "script 305: luascript: not a compiled Lua chunk");
    // Instance 0x80000000 has its top bit set, so this also shows that the number is printed as
    // unsigned.
    EXPECT_EQ(scripts.problems[1], "script 2147483648: BinaryReader: unexpected end of data");
    // rfind with position 0 tests for a prefix; the reason after it is left open.
    EXPECT_EQ(scripts.problems[2].rfind("script 5: ", 0), 0u) << scripts.problems[2];
}

// With no script left to return, the call must still come back normally rather than throw.
TEST(ObjectScripts, givesOnlyAProblemForAPackageOfOneBrokenScript) {
    test::TempFolder temp;
    test::writeFile(temp / "a.package", RawPackageBuilder{}.add(kObjectScriptType, 1, 3, test::bytesOf("x")).build());
    ObjectScripts scripts = loadObjectScripts(temp / "a.package");
    EXPECT_TRUE(scripts.globals.empty());
    EXPECT_TRUE(scripts.objects.empty());
    EXPECT_EQ(scripts.problems.size(), 1u);
}

TEST(ObjectScripts, throwsForAPackageThatCantBeOpened) {
    test::TempFolder temp;
    EXPECT_THROW(loadObjectScripts(temp / "missing.package"), std::runtime_error);
    test::writeFile(temp / "bad.package", "not a package");
    EXPECT_THROW(loadObjectScripts(temp / "bad.package"), std::runtime_error);
}

} // namespace
} // namespace wrn::content
