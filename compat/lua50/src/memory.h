// Every byte of a state goes through these, which keep the state's total and raise the memory error.
#pragma once

#include "state.h"

namespace wrn::lua50 {

void* reallocBlock(lua_State* L, void* block, size_t oldSize, size_t newSize);
inline void freeBlock(lua_State* L, void* block, size_t size) { reallocBlock(L, block, size, 0); }

template <typename T> T* reallocArray(lua_State* L, T* block, size_t oldCount, size_t newCount) {
    return static_cast<T*>(reallocBlock(L, block, oldCount * sizeof(T), newCount * sizeof(T)));
}

// Makes room for `needed` bytes in the state's shared buffer and returns it.
char* reserveBuffer(lua_State* L, size_t needed);

} // namespace wrn::lua50
