// Parts of the string library kept in their own files.
#pragma once

#include "lua50/lua.h"

namespace wrn::lua50 {

int stringFormat(lua_State* L);

} // namespace wrn::lua50
