/*
 * Checks what a lot's scripts need from the install folder, and what is released when their
 * runtime goes. Two tests hand a temporary folder to loadLotScripts: one with a real package
 * holding a global and an object script, one without a usable package, where the answer is null.
 * The last test needs no folder: it counts the owners of a token to see that script handles end
 * with the LuaRuntime.
 */
#include "sim/script/lot_scripts.h"

#include "content/wants/object_scripts.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/script/lua_runtime.h"
#include "sim/script/lua_runtime_fixture.h"
#include "sim/script/script_instance.h"
#include "support/lua_chunk.h"
#include "support/memory_code_source.h"
#include "support/raw_package.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <memory>

namespace wrn::sim {
namespace {

std::vector<std::uint8_t> resourceOf(const std::string& name, std::string_view source) {
    return test::luaScriptResource(name, test_lua::compiledScript(name, source).chunk);
}

void writeScriptsPackage(const test::TempFolder& install) {
    test::RawPackageBuilder builder;
    // Lamp copies Shared, so Lit can become 'common' only when Common has run before Lamp does.
    builder.add(content::kGlobalScriptType, 1, 1, resourceOf("Common", "Shared = 'common'"))
        .add(content::kObjectScriptType, 1, 2, resourceOf("Lamp", "Lit = Shared"));
    std::filesystem::create_directories(install / "TSData/Res/ObjectScripts");
    test::writeFile(install / "TSData/Res/ObjectScripts/ObjectScripts.package", builder.build());
}

TEST(LotScripts, makeTheRuntimeWhenTheInstallHasTheObjectScripts) {
    test::TempFolder install;
    writeScriptsPackage(install);
    test::MemoryCodeSource source;
    std::shared_ptr<LuaRuntime> runtime = loadLotScripts(install.path(), 0x1005u, &source);
    ASSERT_NE(runtime, nullptr);
    EXPECT_EQ(runtime->installedPacks, 0x1005u);
    EXPECT_TRUE(runtime->problems.empty());
    ScriptCall call;
    EXPECT_TRUE(runtime->run("Lamp", call)) << call.message;
    EXPECT_EQ(test_lua::globalString(runtime->state(), "Lit"), "common");

    World world;
    world.luaRuntime = runtime;
    EXPECT_EQ(world.luaRuntime->installedPacks, 0x1005u);
}

TEST(LotScripts, leaveTheLotWithoutRuntimeWhenThereAreNoObjectScripts) {
    test::TempFolder install;
    EXPECT_EQ(loadLotScripts(install.path(), 0x1000u, nullptr), nullptr);
    // Plain text under a package's name gives null too, not an exception or an empty runtime.
    test::writeFile(install / "objectscripts.package", test::bytesOf("not a package"));
    EXPECT_EQ(loadLotScripts(install.path(), 0x1000u, nullptr), nullptr);
}

// KeepToken(): a handle to the shared token, held by a script global.
std::shared_ptr<InventoryToken> sharedToken;
int keepToken(lua_State* L) { return lua_detail::pushToken(L, sharedToken); }

TEST(LotScripts, destroyingTheRuntimeReleasesEveryTokenScriptsHold) {
    sharedToken = std::make_shared<InventoryToken>();
    {
        LuaRuntime runtime;
        test_lua::defineFunction(runtime.state(), "KeepToken", keepToken);
        EXPECT_TRUE(test_lua::runText(runtime, "Kept = {KeepToken(), KeepToken()} Loose = KeepToken()"));
        // One owner is sharedToken itself and three are handles: two in the table Kept and one in
        // Loose.
        EXPECT_EQ(sharedToken.use_count(), 4);
    }
    EXPECT_EQ(sharedToken.use_count(), 1);
    // The variable outlives the test, so it is cleared here to free the token.
    sharedToken.reset();
}

} // namespace
} // namespace wrn::sim
