#pragma once

#include "sim/script/script_guard.h"

#include <cstdint>
#include <string>
#include <vector>

struct lua_State;

namespace wrn::sim {

struct ScriptFunctionInfo {
    std::string name; // "Name", "Class:method" or "nSpace.Function"
    bool supported = false;
};

// Every name scripts can call, in registration order: the global functions, the unsupported global names, then
// each class's methods, unsupported names and, for a class, its "new".
std::vector<ScriptFunctionInfo> scriptFunctions();

namespace lua_detail {

// One function of the vocabulary. A row without a function is registered as an unsupported name until its
// family is built; a row with `sameAs` is the very function of that earlier row of its table.
struct ScriptMethod {
    const char* name;
    ApiFunction function = nullptr;
    const char* sameAs = nullptr;
};

struct ScriptConstant {
    const char* name;
    std::int32_t value;
};

// One global table scripts see: a namespace of functions called with ".", or a class whose instances are
// userdata with methods called with ":", made with "new".
struct ScriptClass {
    enum class Kind { nameSpace, classOf };
    std::string name;
    Kind kind;
    ApiFunction constructor; // none makes "new" an unsupported name
    std::vector<ScriptMethod> methods;
    std::vector<std::string> unsupportedNames;
    std::vector<ScriptConstant> constants;
    ApiFunction collect; // the instances' "__gc"; only token handles have one

    bool isClass() const { return kind == Kind::classOf; }
    const char* separator() const { return isClass() ? ":" : "."; }
};

const std::vector<ScriptMethod>& globalFunctions();
const std::vector<std::string>& unsupportedGlobals();
const std::vector<ScriptClass>& scriptClasses();

// Registers the vocabulary into the state's globals and registry. May raise the library's memory error.
void registerScriptApi(lua_State* L);

} // namespace lua_detail
} // namespace wrn::sim
