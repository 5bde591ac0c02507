/*
 * Pins the generator to known numbers: the state a new Vm begins with, the first three draws with
 * the state after each, and the scaling of a draw to a range.
 */
#include <gtest/gtest.h>

#include "sim/vm/sim_random.h"
#include "sim/vm/vm.h"
#include "support/memory_code_source.h"

namespace wrn::test {
namespace {

TEST(SimRandom, NewVmStartsAtItsSeed) {
    MemoryCodeSource code;
    sim::Vm vm{code, sim::Limits{}, nullptr};
    EXPECT_EQ(vm.random.state, 20786u);
}

// Worked out by hand from x = state * 1103515245 + 12345 over 64 bits.
TEST(SimRandom, DrawsBitsSixteenToFortySeven) {
    sim::SimRandom random;
    EXPECT_EQ(random.next(), 350001035u);
    EXPECT_EQ(random.state, 2542534275u);
    EXPECT_EQ(random.next(), 4031990393u);
    EXPECT_EQ(random.state, 1249474560u);
    EXPECT_EQ(random.next(), 2285602888u);
    EXPECT_EQ(random.state, 2286438457u);
}

// Taking the product down by 32 bits maps a draw onto 0 to n - 1: 350001035 * 1000 is
// 350001035000, which divided by 2^32 gives 81.
TEST(SimRandom, BelowScalesTheDraw) {
    struct Case {
        std::uint32_t n;
        std::uint32_t expected; // (350001035 * n) >> 32, the first draw's
    };
    for (Case c : {Case{1000, 81}, Case{7, 0}, Case{65536, 0x14DC}, Case{0, 0}}) {
        sim::SimRandom random;
        EXPECT_EQ(random.below(c.n), c.expected) << c.n;
    }
}

} // namespace
} // namespace wrn::test
