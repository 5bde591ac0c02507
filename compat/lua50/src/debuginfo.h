// What error messages and the debug interface learn from a running Lua function.
#pragma once

#include "func.h"

namespace wrn::lua50 {

// The short name of a source: "=name" gives name, "@file" the file, other text [string "TEXT"].
void chunkId(char* out, const char* source, size_t size);

// The instruction a Lua frame runs (or ran last), and its source line (-1 when unknown).
int currentPc(const CallInfo* ci);
int currentLine(const CallInfo* ci);
inline bool isLuaFrame(const CallInfo* ci) { return isLuaFunction(ci->func); }

// How register `reg` got its value before instruction `pc`: "global", "local", "field", "method" or null.
const char* objectName(const Proto* p, int pc, int reg, const char** name);

// Prefixes the message on the top with "CHUNKID:LINE: " when a Lua function with line information is running.
void addPosition(lua_State* L);

} // namespace wrn::lua50
