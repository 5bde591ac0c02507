// Interned strings.
#pragma once

#include "state.h"

namespace wrn::lua50 {

TString* newString(lua_State* L, const char* text, size_t len);
inline TString* newString(lua_State* L, const char* text) { return newString(L, text, std::strlen(text)); }

void resizeStrings(lua_State* L, uint32_t size);
void freeString(lua_State* L, TString* s);

// Byte order, shorter prefix first.
int compareStrings(const TString* a, const TString* b);

uint64_t mixBits(uint64_t x);

} // namespace wrn::lua50
