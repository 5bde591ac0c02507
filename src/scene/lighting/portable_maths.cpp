/*
 * Computes sine, cosine, logarithm, exponential and power for doubles from fixed polynomials and
 * basic steps. sine and cosine share reduce, which splits the angle into a quadrant and a small
 * rest, and the quadrant then picks the kernel and its sign. power chains logSteps and expSteps.
 * The public functions sort out special inputs first, since logSteps and reduce rely on finite
 * ones.
 */
#include "scene/lighting/portable_maths.h"

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <limits>

// Every line is one rounded double operation in the order written; the layer is built without contraction, so
// no multiply-add is fused, and nothing here may call the system's own sin, cos, log, exp or pow.
namespace wrn::scene::portable {
namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kBigArg = 1000000;
constexpr double kTwoOverPi = 0.6366197723675814;
// These three add up to minus a quarter turn, -pi/2. Splitting it lets reduce subtract more digits
// than one double holds.
constexpr double kP1 = -1.5707963267341256;
constexpr double kP2 = -6.077100506303966e-11;
constexpr double kP3 = -2.0222662487111665e-21;

constexpr double kS1 = -0.16666666666666632;
constexpr double kS2 = 0.00833333333332249;
constexpr double kS3 = -0.0001984126982985795;
constexpr double kS4 = 2.7557313707070068e-06;
constexpr double kS5 = -2.5050760253406863e-08;
constexpr double kS6 = 1.58969099521155e-10;

constexpr double kC1 = 0.0416666666666666;
constexpr double kC2 = -0.001388888888887411;
constexpr double kC3 = 2.480158728947673e-05;
constexpr double kC4 = -2.7557314351390663e-07;
constexpr double kC5 = 2.087572321298175e-09;
constexpr double kC6 = -1.1359647557788195e-11;

constexpr double kLg1 = 0.6666666666666735;
constexpr double kLg2 = 0.3999999999940942;
constexpr double kLg3 = 0.2857142874366239;
constexpr double kLg4 = 0.22222198432149784;
constexpr double kLg5 = 0.1818357216161805;
constexpr double kLg6 = 0.15313837699209373;
constexpr double kLg7 = 0.14798198605116586;

// ln 2 in a high and a low part, again to keep digits when a multiple of it is taken away.
constexpr double kLn2Hi = 0.6931471803691238;
constexpr double kLn2Lo = 1.9082149292705877e-10;
constexpr double kHalfSqrt2 = 0.7071067811865476;
constexpr double kInvLn2 = 1.4426950408889634;
constexpr double kExpMax = 709.782712893384;
constexpr double kExpMin = -745.1332191019411;

constexpr double kE1 = 0.16666666666666602;
constexpr double kE2 = -0.0027777777777015593;
constexpr double kE3 = 6.613756321437934e-05;
constexpr double kE4 = -1.6533902205465252e-06;
constexpr double kE5 = 4.1381367970572385e-08;

constexpr double kInf = std::numeric_limits<double>::infinity();

// The default quiet NaN, built from its bits so no library or operation picks another payload or sign.
double notANumber() { return std::bit_cast<double>(std::uint64_t{0x7FF8000000000000}); }

// The library calls used here may report range errors through errno; callers never see them.
class KeepErrno {
public:
    KeepErrno() : saved_(errno) {}
    ~KeepErrno() { errno = saved_; }
    KeepErrno(const KeepErrno&) = delete;
    KeepErrno& operator=(const KeepErrno&) = delete;

private:
    int saved_;
};

struct Reduced {
    double r = 0;
    double z = 0;
    std::int64_t quadrant = 0;
};

// Brings x to within about an eighth of a turn of zero. For x = 2, n = floor(1.77) = 1 and r = 2 -
// 1.5708 = 0.4292, so sine answers cos(0.4292) = 0.909.
Reduced reduce(double x) {
    const double a = std::fmod(x, kTwoPi);
    // Large angles first lose their whole turns, which keeps n small enough for the split
    // constants to work.
    if (std::fabs(x) > kBigArg) x = a;
    const double t = x * kTwoOverPi + 0.5;
    const double n = std::floor(t);
    Reduced out;
    // The largest part goes first, so that the small ones correct what is left after the
    // cancellation.
    out.r = ((x + n * kP1) + n * kP2) + n * kP3;
    out.z = out.r * out.r;
    // The mask works for negative n as well: -1 & 3 is 3, the last quadrant.
    out.quadrant = static_cast<std::int64_t>(n) & 3;
    return out;
}

double sinKernel(double r, double z) {
    double u = z * kS6 + kS5;
    u = z * u + kS4;
    u = z * u + kS3;
    u = z * u + kS2;
    u = z * u + kS1;
    return r + (r * z) * u;
}

double cosKernel(double z) {
    double u = z * kC6 + kC5;
    u = z * u + kC4;
    u = z * u + kC3;
    u = z * u + kC2;
    u = z * u + kC1;
    const double h = z * u;
    const double hz = z * 0.5;
    const double w = 1 - hz;
    // (1 - w) - hz recovers what rounding lost when w was formed; simplifying it away would cost
    // the last digits.
    return w + (((1 - w) - hz) + z * h);
}

// The logarithm of a finite x above 0.
double logSteps(double x) {
    int e = 0;
    double m = std::frexp(x, &e);
    int k = e;
    // frexp gives m from 0.5 up to 1. Doubling the lower ones keeps m around 1 and f small: 8
    // comes as 0.5 * 2^4, turns into 1 * 2^3, and yields 3 ln 2.
    if (m < kHalfSqrt2) {
        m = m + m;
        k = e - 1;
    }
    const double f = m - 1;
    const double dk = k;
    const double s = f / (f + 2);
    const double z = s * s;
    const double w = z * z;
    const double t1 = w * ((kLg6 * w + kLg4) * w + kLg2);
    const double t2 = z * (((w * kLg7 + kLg5) * w + kLg3) * w + kLg1);
    const double big = t1 + t2;
    const double hfsq = f * (f * 0.5);
    return dk * kLn2Hi - ((hfsq - (dk * kLn2Lo + s * (hfsq + big))) - f);
}

double expSteps(double x) {
    // NaN passes both range tests below, and casting it to an integer would be undefined, so it
    // leaves here.
    if (std::isnan(x)) return notANumber();
    if (x > kExpMax) return kInf;
    if (x < kExpMin) return 0;
    // The nearest whole power of two: x = 1 gives floor(1.94) = 1, a rest of 0.3069, and finally
    // 1.359 * 2 = 2.718.
    const double kd = std::floor(x * kInvLn2 + 0.5);
    const auto k = static_cast<std::int32_t>(kd);
    const double hi = x + kd * (-kLn2Hi);
    const double lo = kd * kLn2Lo;
    const double r = hi - lo;
    const double t = r * r;
    double u = t * kE5 + kE4;
    u = t * u + kE3;
    u = t * u + kE2;
    u = t * u + kE1;
    u = t * u;
    const double c = r - u;
    const double y = (hi - (lo - (r * c) / (2 - c))) + 1;
    return std::ldexp(y, k);
}

} // namespace

double sine(double x) {
    if (!std::isfinite(x)) return notANumber();
    // This has to be a named local: a temporary would restore errno before the steps below have
    // run.
    const KeepErrno keep;
    const Reduced v = reduce(x);
    switch (v.quadrant) {
    case 0:
        return sinKernel(v.r, v.z);
    case 1:
        return cosKernel(v.z);
    case 2:
        return -sinKernel(v.r, v.z);
    default:
        return -cosKernel(v.z);
    }
}

// Same reduction as sine, one quadrant ahead: quadrant 0 here uses the kernel that sine uses in
// quadrant 1.
double cosine(double x) {
    if (!std::isfinite(x)) return notANumber();
    const KeepErrno keep;
    const Reduced v = reduce(x);
    switch (v.quadrant) {
    case 0:
        return cosKernel(v.z);
    case 1:
        return -sinKernel(v.r, v.z);
    case 2:
        return -cosKernel(v.z);
    default:
        return sinKernel(v.r, v.z);
    }
}

double log(double x) {
    // The negated test catches NaN along with negative numbers; -0 passes and gives minus infinity
    // below.
    if (!(x >= 0)) return notANumber();
    if (x == 0) return -kInf;
    if (x == kInf) return kInf;
    const KeepErrno keep;
    return logSteps(x);
}

double exp(double x) {
    const KeepErrno keep;
    return expSteps(x);
}

double power(double base, double exponent) {
    // A negative base gives NaN even for whole exponents, so power(-2, 2) is NaN. This test also
    // comes before the next, so power(1, NaN) is NaN and not 1.
    if (std::isnan(base) || base < 0 || std::isnan(exponent)) return notANumber();
    // Must come before the zero test, so that power(0, 0) is 1.
    if (base == 1 || exponent == 0) return 1;
    if (base == 0) return exponent > 0 ? 0 : kInf;
    const KeepErrno keep;
    // logSteps takes finite values only, so an infinite base is handled here. For power(4, 0.5), l
    // is 1.386, c is 0.693 and the result is about 2.
    const double l = base == kInf ? kInf : logSteps(base);
    const double c = l * exponent;
    if (std::isnan(c)) return notANumber();
    return expSteps(c);
}

} // namespace wrn::scene::portable
