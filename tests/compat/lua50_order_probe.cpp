// Prints the traversal order of a table keyed by strings, numbers, tables and light userdata, for the test that
// compares two runs.
#include "compat/lua50_order_table.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

void* wrn_lua_realloc(lua_State* L, void* block, size_t oldSize, size_t newSize) {
    return wrn_lua_cappedrealloc(L, block, oldSize, newSize);
}

// The argument asks for that many blocks of the C library to be taken first, so that the state's objects land at
// other addresses than in a run without it (the sanitizers' allocator does not randomise them).
int main(int argc, char** argv) {
    std::vector<void*> spacers;
    int count = argc > 1 ? std::atoi(argv[1]) : 0;
    for (int i = 0; i < count; ++i) {
        spacers.push_back(std::malloc(16 + static_cast<size_t>(i % 16) * 16));
    }
    lua_State* L = lua_open();
    std::vector<char> lightKeys(100);
    std::printf("address %p %p\n", wrn::test::pushMixedKeyTable(L, lightKeys.data()),
                static_cast<void*>(lightKeys.data()));
    for (const std::string& key : wrn::test::traversalOrder(L, -1, lightKeys.data())) {
        std::printf("%s\n", key.c_str());
    }
    lua_close(L);
    for (void* spacer : spacers) {
        std::free(spacer);
    }
    return 0;
}
