/*
 * Compares the portable sine, cosine, log, exp and power with expected results by bit pattern, so
 * one unit in the last place or a zero of the wrong sign fails. Chosen cases pin exact values, the
 * single NaN for invalid operands and an untouched errno; the shared reference rows then go
 * through test::resultBits. The expected values are what these functions must repeat, not the
 * nearest double: power(10, 2) has to give 100.00000000000004.
 */
#include "scene/lighting/portable_maths.h"

#include "scene/lighting/maths_rows.h"

#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <cstdint>
#include <limits>

namespace wrn::scene::portable {
namespace {

using test::kMathsRows;
using test::MathsRow;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr std::uint64_t kDefaultNaN = 0x7FF8000000000000;

// With ==, 0 would equal -0.0 and a NaN would not even equal itself; the bits settle both.
std::uint64_t bitsOf(double v) { return std::bit_cast<std::uint64_t>(v); }

TEST(PortableMaths, GivesTheKnownValuesExactly) {
    struct Case {
        const char* name;
        double got;
        double expected;
    };
    const Case cases[] = {
        {"sine(0)", sine(0), 0},
        {"cosine(0)", cosine(0), 1},
        {"sine(1)", sine(1), 0.8414709848078965},
        {"cosine(pi / 2)", cosine(1.5707963267948966), 6.123233995736757e-17},
        {"sine(2000000.5)", sine(2000000.5), -0.21347280592348866},
        {"sine(999999.5)", sine(999999.5), -0.756251087561678},
        {"log(1)", log(1), 0},
        {"log(2)", log(2), 0.6931471805599453},
        {"log(0)", log(0), -kInf},
        {"log(+inf)", log(kInf), kInf},
        {"exp(0)", exp(0), 1},
        {"exp(1)", exp(1), 2.7182818284590455},
        {"exp(710)", exp(710), kInf},
        {"exp(-746)", exp(-746), 0},
        {"power(2, 10)", power(2, 10), 1024},
        {"power(10, 2)", power(10, 2), 100.00000000000004},
        {"power(0, -1)", power(0, -1), kInf},
        {"power(0, 0)", power(0, 0), 1},
        {"power(-0.0, 2)", power(-0.0, 2), 0},
        {"power(1, 1e308)", power(1, 1e308), 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bitsOf(c.got), bitsOf(c.expected)) << c.name << " gave " << c.got;
}

TEST(PortableMaths, GivesTheDefaultQuietNaNForEveryResultThatIsNoNumber) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Sign and lowest payload bit are set, so a function that merely passes its operand on doesn't
    // give kDefaultNaN.
    const double negativeNaN = std::bit_cast<double>(std::uint64_t{0xFFF8000000000001});
    struct Case {
        const char* name;
        double got;
    };
    // Stricter than C's pow, which gives 4 for (-2, 2) and 1 for (nan, 0) and (1, nan).
    const Case cases[] = {
        {"power(-2, 2)", power(-2, 2)},
        {"power(-8, 1/3)", power(-8, 1.0 / 3)},
        {"power(nan, 0)", power(nan, 0)},
        {"power(1, nan)", power(1, nan)},
        {"power(-nan, 2)", power(negativeNaN, 2)},
        {"log(-1)", log(-1)},
        {"log(-nan)", log(negativeNaN)},
        {"sine(+inf)", sine(kInf)},
        {"sine(-inf)", sine(-kInf)},
        {"cosine(-inf)", cosine(-kInf)},
        {"sine(nan)", sine(negativeNaN)},
        {"exp(-nan)", exp(negativeNaN)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bitsOf(c.got), kDefaultNaN) << c.name;
}

TEST(PortableMaths, LeavesErrnoAsItWas) {
    // Straddles the ends of exp's range, where a C library may report ERANGE: 710 overflows and
    // -746 gives 0.
    const double arguments[] = {-746, -745, -744.5, 709.7, 710, 0, -1, 5e-324, 1e300, kInf, -kInf};
    for (const double x : arguments) {
        errno = 12345;
        (void)sine(x);
        (void)cosine(x);
        (void)log(x);
        (void)exp(x);
        (void)power(x, 3);
        (void)power(2, x);
        EXPECT_EQ(errno, 12345) << x;
    }
}

TEST(PortableMaths, MatchesTheReferenceTableBitForBit) {
    int mismatches = 0;
    for (const MathsRow& row : kMathsRows) {
        const std::uint64_t got = test::resultBits(row);
        if (got == row.result) continue;
        // Prints the first 20 differing rows but counts them all, so 50 mismatches give 20
        // messages and a final count of 50.
        if (++mismatches <= 20)
            ADD_FAILURE() << "function " << row.function << " of 0x" << std::hex << row.argument << ", 0x" << row.second
                          << " gave 0x" << got << ", expected 0x" << row.result;
    }
    EXPECT_EQ(mismatches, 0);
}

} // namespace
} // namespace wrn::scene::portable
