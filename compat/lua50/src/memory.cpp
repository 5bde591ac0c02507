/*
 * Resizes blocks through wrn_lua_realloc and keeps totalbytes in step, adding the new size and
 * taking off the old once the call has succeeded. wrn_lua_cappedrealloc reads that same total to
 * refuse growth past wrn_lua_memorycap.
 */
#include "memory.h"

#include "calls.h"
#include "lua50/wrn_lua.h"

#include <cstdlib>

namespace wrn::lua50 {

void* reallocBlock(lua_State* L, void* block, size_t oldSize, size_t newSize) {
    if (newSize == 0) {
        if (block != nullptr) {
            wrn_lua_realloc(L, block, oldSize, 0);
            L->g->totalbytes -= oldSize;
        }
        return nullptr;
    }
    void* result = wrn_lua_realloc(L, block, oldSize, newSize);
    if (result == nullptr) {
        throwError(L, LUA_ERRMEM);
    }
    L->g->totalbytes += newSize;
    L->g->totalbytes -= oldSize;
    return result;
}

char* reserveBuffer(lua_State* L, size_t needed) {
    ByteBuffer& buffer = L->g->buffer;
    if (needed > buffer.size || buffer.data == nullptr) {
        size_t size = needed < 64 ? 64 : needed;
        buffer.data = static_cast<char*>(reallocBlock(L, buffer.data, buffer.size, size));
        buffer.size = size;
    }
    return buffer.data;
}

} // namespace wrn::lua50

size_t wrn_lua_totalbytes(lua_State* L) { return L->g->totalbytes; }

void* wrn_lua_cappedrealloc(lua_State* L, void* block, size_t oldSize, size_t newSize) {
    if (newSize == 0) {
        std::free(block);
        return nullptr;
    }
    if (newSize > oldSize) {
        size_t total = L != nullptr ? wrn_lua_totalbytes(L) : 0;
        // total still counts the old block, so that is taken off: growing a block from 100 to 300
        // in a state of 1000 tests 1200.
        if (total - oldSize + newSize > wrn_lua_memorycap) {
            return nullptr;
        }
    }
    return std::realloc(block, newSize);
}
