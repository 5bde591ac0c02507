#pragma once

#include "formats/code/luascript.h"
#include "sim/script/script_call.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct lua_State;

namespace wrn::sim {

class CodeSource;

using GameStateValue = std::variant<bool, std::int32_t, std::uint32_t, float, std::string>;

// The one Lua state of a lot: a sandbox with the script API registered, the install's global scripts run and its
// object scripts stored as functions, which the Lua primitive runs by name. A run never throws: it answers whether
// the script ran to its end and leaves its result and any failure's reason in its call.
class LuaRuntime {
public:
    LuaRuntime();
    ~LuaRuntime();
    LuaRuntime(const LuaRuntime&) = delete;
    LuaRuntime& operator=(const LuaRuntime&) = delete;

    // Runs the global scripts in order and stores the object scripts, a later one replacing an earlier and a
    // global of its name. What fails goes into `problems`; the rest still loads.
    bool load(const std::vector<luascript::Script>& globalScripts, const std::vector<luascript::Script>& objectScripts,
              CodeSource* source);
    bool hasScript(const std::string& name);
    bool run(const std::string& name, ScriptCall& call);
    // Compiles the text under the name the first time; later texts under that name are not looked at.
    bool runSource(std::string_view name, std::string_view text, ScriptCall& call);
    // Runs the chunk compiled under the name before; nothing when there is none, for the caller to compile with
    // runSource.
    std::optional<bool> runCompiled(std::string_view name, ScriptCall& call);

    lua_State* state() const { return state_; }

    std::map<std::string, GameStateValue> gameStateProperties;
    std::uint32_t installedPacks = 0; // bit n: the pack with game number n
    std::vector<std::string> problems;
    std::uint64_t errorCount = 0; // runs that ended with a game error, counted by the Lua primitive
    std::string lastError;

private:
    bool callTop(ScriptCall& call);
    bool compileAndCall(std::string_view name, std::string_view text, ScriptCall& call);
    void loadGlobalScript(const luascript::Script& script, ScriptCall& loading);
    void loadObjectScript(const luascript::Script& script);

    lua_State* state_;
    std::vector<std::uint8_t> chunkBuffer_; // kept across the chunks of a load
};

namespace lua_detail {
// The runtime that owns the state.
LuaRuntime& runtime(lua_State* L);
} // namespace lua_detail

} // namespace wrn::sim
