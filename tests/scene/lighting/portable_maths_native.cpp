#include "scene/lighting/maths_rows.h"

#include <cstdio>
#include <iterator>

// The reference rows through the portable maths built at -O3 for this machine's own instruction set: no choice of
// instructions may change a bit.
int main() {
    using namespace wrn::scene::portable::test;
    int mismatches = 0;
    for (const MathsRow& row : kMathsRows) {
        const std::uint64_t got = resultBits(row);
        if (got == row.result) continue;
        ++mismatches;
        std::printf("function %d of 0x%016llx, 0x%016llx gave 0x%016llx, expected 0x%016llx\n", int(row.function),
                    static_cast<unsigned long long>(row.argument), static_cast<unsigned long long>(row.second),
                    static_cast<unsigned long long>(got), static_cast<unsigned long long>(row.result));
    }
    std::printf("%zu rows, %d differ\n", std::size(kMathsRows), mismatches);
    return mismatches == 0 ? 0 : 1;
}
