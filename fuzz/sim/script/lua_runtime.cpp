#include "sim/script/lua_runtime.h"

#include "lua50/lua.h"

#include "fuzz_target.h"

#include <string>
#include <string_view>

namespace {

int hookCalls = 0;

// The runtime's limit, a hundredth of it: sanitized and instrumented, a run of ten million instructions' worth of
// library work takes seconds, and the limit itself is the runtime tests' to check.
void fuzzLimit(lua_State* L, lua_Debug*) {
    if (++hookCalls > 100) {
        lua_pushliteral(L, "script ran too long (an endless loop?)");
        lua_error(L);
    }
}

// After a failed run the call names one reason: an unsupported function, a game error without a message, or a
// message.
void requireOneReason(const wrn::sim::ScriptCall& call) {
    bool unsupported = !call.unsupportedName.empty();
    bool gameError = call.errorCode != 0;
    wrn::fuzz::require(unsupported || gameError || !call.message.empty(), "a failed run without a reason");
    wrn::fuzz::require(!(unsupported || gameError) || call.message.empty(), "a message hides a finer reason");
}

void requireUsable(wrn::sim::LuaRuntime& runtime) {
    lua_State* L = runtime.state();
    hookCalls = 0;
    wrn::fuzz::require(lua_gettop(L) == 0, "the runtime left values on the stack");
    wrn::sim::ScriptCall call;
    bool ran = runtime.runSource("again", "After = 1", call);
    wrn::fuzz::require(ran || call.message == "not enough memory", "the runtime is not usable after a run");
}

} // namespace

// The first byte chooses: even, the rest is an object script chunk loaded as a global and as an object script,
// then run; odd, the rest is a source text run twice under one name.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    wrn::sim::LuaRuntime runtime;
    lua_sethook(runtime.state(), fuzzLimit, LUA_MASKCOUNT, 1000);
    hookCalls = 0;
    const std::uint8_t* rest = data + 1;
    std::size_t restSize = size - 1;
    if (data[0] % 2 == 0) {
        wrn::luascript::Script script{1, "F", {rest, rest + restSize}};
        runtime.load({script}, {script}, nullptr);
        if (runtime.hasScript("F")) {
            wrn::sim::ScriptCall call;
            hookCalls = 0;
            if (!runtime.run("F", call)) requireOneReason(call);
        }
    } else {
        std::string_view text(reinterpret_cast<const char*>(rest), restSize);
        for (int i = 0; i < 2; ++i) {
            wrn::sim::ScriptCall call;
            hookCalls = 0;
            if (!runtime.runSource("F", text, call)) requireOneReason(call);
        }
    }
    requireUsable(runtime);
    return 0;
}
