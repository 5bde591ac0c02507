#include "sim/script/lua_runtime.h"

#include "lua50/lauxlib.h"
#include "lua50/lua.h"
#include "lua50/wrn_lua.h"
#include "sim/script/lua_sandbox.h"
#include "sim/script/script_call_scope.h"
#include "sim/script/script_classes.h"

#include <exception>
#include <limits>
#include <optional>
#include <stdexcept>

namespace wrn::sim {
namespace {

using lua_detail::CallScope;

// Its address is the registry key of the runtime.
const char kRuntimeKey = 0;

constexpr std::size_t kLongestSourceText = 65536;
constexpr const char* kMemoryMessage = "not enough memory";

std::string errorText(lua_State* L) {
    const char* text = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : nullptr;
    return text ? std::string(text, lua_strlen(L, -1)) : std::string("(an error that isn't text)");
}

void pushGlobal(lua_State* L, std::string_view name) {
    lua_pushlstring(L, name.data(), name.size());
    lua_rawget(L, LUA_GLOBALSINDEX);
}

// Stores the value on the top as the global of that name.
void storeGlobal(lua_State* L, std::string_view name) {
    lua_pushlstring(L, name.data(), name.size());
    lua_insert(L, -2);
    lua_rawset(L, LUA_GLOBALSINDEX);
}

// Leaves the compiled function on the stack, or answers why there is none. `chunk` is scratch space.
std::optional<std::string> loadChunk(lua_State* L, const luascript::Script& script, std::vector<std::uint8_t>& chunk) {
    try {
        luascript::nativeChunk(script.chunk, chunk);
    } catch (const std::exception& error) {
        return error.what();
    }
    if (luaL_loadbuffer(L, reinterpret_cast<const char*>(chunk.data()), chunk.size(), script.name.c_str()) == 0) {
        return std::nullopt;
    }
    std::string text = errorText(L);
    lua_pop(L, 1);
    return text;
}

// A failure's message is kept only while no finer reason was recorded.
void failWith(ScriptCall& call, std::string message) {
    if (call.unsupportedName.empty() && call.errorCode == 0) call.message = std::move(message);
}

// The state calls made outside lua_pcall raise the library's memory error when the cap is reached; it never
// leaves the runtime, whose callers catch only the program's own exceptions.
template <typename Body> bool guardedRun(lua_State* L, ScriptCall& call, Body&& body) {
    int base = lua_gettop(L);
    CallScope scope(L, &call);
    try {
        bool ran = body();
        lua_settop(L, base);
        return ran;
    } catch (const lua50::LuaError&) {
        lua_settop(L, base);
        failWith(call, kMemoryMessage);
        return false;
    }
}

} // namespace

LuaRuntime::LuaRuntime() : state_(lua_detail::openSandbox()) {
    try {
        lua_detail::registerScriptApi(state_);
        lua_detail::prepareCallSlot(state_);
        lua_pushlightuserdata(state_, const_cast<char*>(&kRuntimeKey));
        lua_pushlightuserdata(state_, this);
        lua_rawset(state_, LUA_REGISTRYINDEX);
        lua_settop(state_, 0);
    } catch (const lua50::LuaError&) {
        lua_close(state_);
        throw std::runtime_error("script runtime: not enough memory");
    }
}

LuaRuntime::~LuaRuntime() { lua_close(state_); }

bool LuaRuntime::load(const std::vector<luascript::Script>& globalScripts,
                      const std::vector<luascript::Script>& objectScripts, CodeSource* source) {
    // One call for the whole load: global scripts see no World and share one instruction budget.
    ScriptCall loading;
    loading.codeSource = source;
    int base = lua_gettop(state_);
    CallScope scope(state_, &loading);
    for (const luascript::Script& script : globalScripts) {
        try {
            loadGlobalScript(script, loading);
        } catch (const lua50::LuaError&) {
            problems.push_back("module " + script.name + ": " + kMemoryMessage);
        }
        lua_settop(state_, base);
    }
    // Storing runs no script and everything it makes stays reachable, so collecting in between finds nothing: the
    // collector waits until the last one is stored. The memory cap holds all the same.
    const int threshold = lua_getgcthreshold(state_);
    lua_setgcthreshold(state_, std::numeric_limits<int>::max());
    for (const luascript::Script& script : objectScripts) {
        try {
            loadObjectScript(script);
        } catch (const lua50::LuaError&) {
            problems.push_back("script " + script.name + ": " + kMemoryMessage);
        }
        lua_settop(state_, base);
    }
    lua_setgcthreshold(state_, threshold);
    return true;
}

void LuaRuntime::loadGlobalScript(const luascript::Script& script, ScriptCall& loading) {
    if (std::optional<std::string> failure = loadChunk(state_, script, chunkBuffer_)) {
        problems.push_back("module " + script.name + ": " + *failure);
        return;
    }
    loading.unsupportedName.clear();
    int status = lua_pcall(state_, 0, 0, 0);
    if (status == 0) return;
    std::string reason = loading.unsupportedName.empty() ? errorText(state_) : "needs " + loading.unsupportedName;
    lua_pop(state_, 1);
    problems.push_back("module " + script.name + ": " + reason);
    if (status == LUA_ERRMEM) lua_setgcthreshold(state_, 0);
}

void LuaRuntime::loadObjectScript(const luascript::Script& script) {
    if (std::optional<std::string> failure = loadChunk(state_, script, chunkBuffer_)) {
        problems.push_back("script " + script.name + ": " + *failure);
        return;
    }
    storeGlobal(state_, script.name);
}

bool LuaRuntime::hasScript(const std::string& name) {
    int base = lua_gettop(state_);
    bool found = false;
    try {
        pushGlobal(state_, name);
        found = lua_isfunction(state_, -1);
    } catch (const lua50::LuaError&) {
        found = false;
    }
    lua_settop(state_, base);
    return found;
}

bool LuaRuntime::run(const std::string& name, ScriptCall& call) {
    call.instructions = 0;
    return guardedRun(state_, call, [&] {
        pushGlobal(state_, name);
        if (lua_isfunction(state_, -1)) return callTop(call);
        failWith(call, "no script named " + name);
        return false;
    });
}

bool LuaRuntime::runSource(std::string_view name, std::string_view text, ScriptCall& call) {
    call.instructions = 0;
    return guardedRun(state_, call, [&] {
        pushGlobal(state_, name);
        if (lua_isfunction(state_, -1)) return callTop(call);
        lua_pop(state_, 1);
        return compileAndCall(name, text, call);
    });
}

std::optional<bool> LuaRuntime::runCompiled(std::string_view name, ScriptCall& call) {
    call.instructions = 0;
    bool compiled = true;
    bool ran = guardedRun(state_, call, [&] {
        pushGlobal(state_, name);
        compiled = lua_isfunction(state_, -1);
        return compiled && callTop(call);
    });
    if (!compiled) return std::nullopt;
    return ran;
}

// Compiles the text, stores it under the name and runs it.
bool LuaRuntime::compileAndCall(std::string_view name, std::string_view text, ScriptCall& call) {
    const std::string chunkName(name);
    if (text.size() > kLongestSourceText || (!text.empty() && text.front() == '\x1b')) {
        failWith(call, "script text not usable: " + chunkName);
        return false;
    }
    if (luaL_loadbuffer(state_, text.data(), text.size(), chunkName.c_str()) != 0) {
        failWith(call, errorText(state_));
        return false;
    }
    lua_pushvalue(state_, -1);
    storeGlobal(state_, name);
    return callTop(call);
}

bool LuaRuntime::callTop(ScriptCall& call) {
    int status = lua_pcall(state_, 0, 0, 0);
    if (status == 0) return true;
    failWith(call, errorText(state_));
    lua_pop(state_, 1);
    if (status == LUA_ERRMEM) lua_setgcthreshold(state_, 0);
    return false;
}

namespace lua_detail {

LuaRuntime& runtime(lua_State* L) {
    lua_pushlightuserdata(L, const_cast<char*>(&kRuntimeKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    auto* owner = static_cast<LuaRuntime*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    if (owner == nullptr) throw std::logic_error("script runtime: a state without its runtime");
    return *owner;
}

} // namespace lua_detail
} // namespace wrn::sim
