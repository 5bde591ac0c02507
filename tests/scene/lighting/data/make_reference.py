#!/usr/bin/env python3
"""Writes maths_reference.inc and filters_reference.inc: inputs and result bits of the portable maths and the
bytes of the two picture filters.

Written from the algorithm's steps alone, apart from the C++: Python floats are IEEE doubles rounded after every
operation and never fused. Single-precision steps round each double result to a float, which for one operation
on float operands gives the float result exactly.

Run from this folder: python3 make_reference.py, then bash scripts/check_format --fix lays the tables out.
"""

import math
import random
import struct

NAN = struct.unpack("<d", struct.pack("<Q", 0x7FF8000000000000))[0]
INF = math.inf

TWO_PI = 6.283185307179586
BIG_ARG = 1000000.0
TWO_OVER_PI = 0.6366197723675814
RP1, RP2, RP3 = -1.5707963267341256, -6.077100506303966e-11, -2.0222662487111665e-21
S = [-0.16666666666666632, 0.00833333333332249, -0.0001984126982985795, 2.7557313707070068e-06,
     -2.5050760253406863e-08, 1.58969099521155e-10]
C = [0.0416666666666666, -0.001388888888887411, 2.480158728947673e-05, -2.7557314351390663e-07,
     2.087572321298175e-09, -1.1359647557788195e-11]
LG = [0.6666666666666735, 0.3999999999940942, 0.2857142874366239, 0.22222198432149784, 0.1818357216161805,
      0.15313837699209373, 0.14798198605116586]
LN2_HI, LN2_LO = 0.6931471803691238, 1.9082149292705877e-10
HALF_SQRT2 = 0.7071067811865476
INV_LN2 = 1.4426950408889634
EXP_MAX, EXP_MIN = 709.782712893384, -745.1332191019411
P = [0.16666666666666602, -0.0027777777777015593, 6.613756321437934e-05, -1.6533902205465252e-06,
     4.1381367970572385e-08]


def bits(v):
    return struct.unpack("<Q", struct.pack("<d", v))[0]


def from_bits(b):
    return struct.unpack("<d", struct.pack("<Q", b))[0]


def reduce(x):
    a = math.fmod(x, TWO_PI)
    if abs(x) > BIG_ARG:
        x = a
    t = x * TWO_OVER_PI + 0.5
    n = float(math.floor(t))
    r = ((x + n * RP1) + n * RP2) + n * RP3
    return r, r * r, int(n) & 3


def sin_k(r, z):
    u = z * S[5] + S[4]
    for s in (S[3], S[2], S[1], S[0]):
        u = z * u + s
    return r + (r * z) * u


def cos_k(z):
    u = z * C[5] + C[4]
    for c in (C[3], C[2], C[1], C[0]):
        u = z * u + c
    h = z * u
    hz = z * 0.5
    w = 1.0 - hz
    return w + (((1.0 - w) - hz) + z * h)


def sine(x):
    if math.isinf(x) or math.isnan(x):
        return NAN
    r, z, q = reduce(x)
    return [sin_k(r, z), cos_k(z), -sin_k(r, z), -cos_k(z)][q]


def cosine(x):
    if math.isinf(x) or math.isnan(x):
        return NAN
    r, z, q = reduce(x)
    return [cos_k(z), -sin_k(r, z), -cos_k(z), sin_k(r, z)][q]


def log_steps(x):
    m, e = math.frexp(x)
    k = e
    if m < HALF_SQRT2:
        m = m + m
        k = e - 1
    f = m - 1.0
    dk = float(k)
    s = f / (f + 2.0)
    z = s * s
    w = z * z
    t1 = w * ((LG[5] * w + LG[3]) * w + LG[1])
    t2 = z * (((w * LG[6] + LG[4]) * w + LG[2]) * w + LG[0])
    big_r = t1 + t2
    hfsq = f * (f * 0.5)
    return dk * LN2_HI - ((hfsq - (dk * LN2_LO + s * (hfsq + big_r))) - f)


def log(x):
    if not x >= 0:
        return NAN
    if x == 0:
        return -INF
    if x == INF:
        return INF
    return log_steps(x)


def exp(x):
    if math.isnan(x):
        return NAN
    if x > EXP_MAX:
        return INF
    if x < EXP_MIN:
        return 0.0
    kd = float(math.floor(x * INV_LN2 + 0.5))
    hi = x + kd * (-LN2_HI)
    lo = kd * LN2_LO
    r = hi - lo
    t = r * r
    u = t * P[4] + P[3]
    for p in (P[2], P[1], P[0]):
        u = t * u + p
    u = t * u
    c = r - u
    y = (hi - (lo - (r * c) / (2.0 - c))) + 1.0
    return math.ldexp(y, int(kd))


def power(base, exponent):
    if math.isnan(base) or base < 0 or math.isnan(exponent):
        return NAN
    if base == 1 or exponent == 0:
        return 1.0
    if base == 0:
        return 0.0 if exponent > 0 else INF
    lg = INF if base == INF else log_steps(base)
    c = lg * exponent
    if math.isnan(c):
        return NAN
    return exp(c)


def random_double(rng):
    """Any finite double: every exponent, both signs."""
    while True:
        v = from_bits(rng.getrandbits(64))
        if math.isfinite(v):
            return v


def maths_inputs(rng):
    one = [0.0, -0.0, 1.0, -1.0, 0.5, 2.0, 1e-310, -1e-310, 5e-324, 2.2250738585072014e-308, 1e6, 1000000.0000000001,
           -1e6, 1e300, -1e300, INF, -INF, NAN, math.pi, math.pi / 2, 1.5707963267948966, 2000000.5, 999999.5]
    one += [random_double(rng) for _ in range(300)]
    one += [rng.uniform(-10, 10) for _ in range(150)]
    one += [rng.choice((-1, 1)) * rng.uniform(1e6, 1e12) for _ in range(100)]
    one += [rng.choice((-1, 1)) * 10 ** rng.uniform(6, 300) for _ in range(50)]
    one += [from_bits(rng.getrandbits(52)) for _ in range(50)]  # subnormals
    near_limits = [EXP_MAX, EXP_MIN, 709.78, 709.79, -745.13, -745.14, -708.4, -708.39, -744.0, -740.0]
    for v in (EXP_MAX, EXP_MIN):
        for step in range(-3, 4):
            near_limits.append(from_bits(bits(v) + step))
    near_limits += [rng.uniform(700, 710) for _ in range(40)]
    near_limits += [rng.uniform(-746, -700) for _ in range(40)]
    near_limits += [rng.uniform(-50, 50) for _ in range(100)]
    bases = [0.0, -0.0, 1.0, -2.0, INF, NAN, 1e-300, 5e-324, 0.9999999999999999, 1.0000000000000002]
    bases += [rng.uniform(0, 1e-3) for _ in range(40)]
    bases += [1 + rng.uniform(-1e-6, 1e-6) for _ in range(40)]
    bases += [rng.uniform(0, 10) for _ in range(80)]
    bases += [abs(random_double(rng)) for _ in range(60)]
    exponents = [0.0, -0.0, 1.0, -1.0, 2.0, 0.5, 1 / 3, INF, -INF, NAN, 1e300, -1e300]
    exponents += [rng.uniform(-50, 50) for _ in range(60)]
    exponents += [random_double(rng) for _ in range(20)]
    rows = []
    for x in one:
        rows.append(("kSine", x, 0.0, sine(x)))
        rows.append(("kCosine", x, 0.0, cosine(x)))
        rows.append(("kLog", x, 0.0, log(x)))
        rows.append(("kExp", x, 0.0, exp(x)))
    for x in near_limits:
        rows.append(("kExp", x, 0.0, exp(x)))
    for b in bases:
        for e in rng.sample(exponents, 6) + [2.0, 0.5]:
            rows.append(("kPower", b, e, power(b, e)))
    return rows


# Single precision: every result rounded to the nearest float.
def f32(v):
    try:
        return struct.unpack("<f", struct.pack("<f", v))[0]
    except OverflowError:
        return math.copysign(INF, v)


def nearest(v, low=-32768, high=32767):
    """The nearest integer, ties to even, held to the entry's range; a NaN gives 0."""
    if math.isnan(v):
        return 0
    if v <= low:
        return low
    if v >= high:
        return high
    return round(v)


def bump_normals(heights, width, height, strength):
    k = f32(1020.0 / f32(strength))
    a = f32(1.0 / k)
    c = 0
    v = f32(8355840.0 * a)
    while v > 32767 and c < 30:
        v = f32(v * 0.5)
        c += 1
    xy_scale = f32(8355840.0 / 2 ** c)
    k2 = f32(k * k)
    xy, z = [], []
    for i in range(16384):
        s = f32(k2 + f32(64.0 * i))
        half_s = f32(0.5 * s)
        aa = f32(a * a)
        a = f32(a * f32(1.5 - f32(half_s * aa)))
        xy.append(nearest(f32(xy_scale * a)))
        z.append(nearest(f32(f32(k * 32640.0) * a)))
    out = []

    def u(x, y):
        return heights[(y % height) * width + (x % width)]

    for y in range(height):
        for x in range(width):
            p = u(x + 1, y - 1) - u(x - 1, y + 1)
            q = u(x - 1, y - 1) - u(x + 1, y + 1)
            gx, gy = q - p, q + p
            m = (gx * gx + gy * gy) >> 6

            def to16(g):
                w = (g << c) & 0xFFFF
                return w - 0x10000 if w >= 0x8000 else w

            b0 = min(max(((xy[m] * to16(gx)) >> 16) + 128, 0), 255)
            b1 = min(max(((xy[m] * to16(gy)) >> 16) + 128, 0), 255)
            b2 = ((z[m] >> 8) + 128) % 256
            out += [b0, b1, b2, 255]
    return out


def incidence_map(pixels, width, height, scale, bias):
    scale, bias = f32(scale), f32(bias)
    two_over = f32(2.0 / scale)
    f = nearest(f32(f32(two_over * f32(1.0 - bias)) * 255.0), -2**31, 2**31 - 1)
    s = f32(f32(two_over * two_over) * 65025.0)
    g = f32(f32(float(f)) * f32(float(f)))
    xy, z = [], []
    for i in range(16384):
        root = f32(math.sqrt(f32(s + f32(8.0 * i))))
        ell = f32(0.5 / root)
        xy.append(nearest(f32(ell * 130560.0)))
        z.append(nearest(f32(f32(ell * g) * f32(4.0156865))))
    out = []

    def px(x, y, ch):
        return pixels[(y * width + x) * 4 + ch]

    weights = (19, 38, 7)
    for y in range(height // 2):
        for x in range(width // 2):
            x0, y0 = 2 * x, 2 * y
            big_g = sum(w * (px(x0 + 1, y0, ch) + px(x0 + 1, y0 + 1, ch) - px(x0, y0, ch) - px(x0, y0 + 1, ch))
                        for ch, w in enumerate(weights))
            big_h = sum(w * (px(x0, y0 + 1, ch) + px(x0 + 1, y0 + 1, ch) - px(x0, y0, ch) - px(x0 + 1, y0, ch))
                        for ch, w in enumerate(weights))
            m = (big_g * big_g + big_h * big_h) >> 17
            out += [min(max(((big_g * xy[m]) >> 16) + 128, 0), 255),
                    min(max(((big_h * xy[m]) >> 16) + 128, 0), 255),
                    min(max((z[m] >> 2) - f + 383, 0), 255), 255]
    return out


def ramp(width, height):
    return [(x * 37 + y * 11 + (x * y) % 23) % 256 for y in range(height) for x in range(width)]


def byte_list(name, values):
    lines = [f"inline constexpr std::uint8_t {name}[] = {{"]
    for start in range(0, len(values), 24):
        lines.append("    " + ", ".join(str(v) for v in values[start:start + 24]) + ",")
    lines.append("};")
    return "\n".join(lines)


def main():
    rng = random.Random(20261218)
    with open("maths_reference.inc", "w") as out:
        write_maths(rng, out)
    with open("filters_reference.inc", "w") as out:
        write_filters(rng, out)


def write_maths(rng, out):
    def print(text=""):
        out.write(text + "\n")

    print("// Written by make_reference.py beside this file; do not edit by hand.")
    print("// Portable maths: function, argument bits, second argument bits (power), result bits.")
    print("inline constexpr MathsRow kMathsRows[] = {")
    for fn, a, b, r in maths_inputs(rng):
        print(f"    {{{fn}, 0x{bits(a):016X}, 0x{bits(b):016X}, 0x{bits(r):016X}}},")
    print("};")


def write_filters(rng, out):
    def print(text=""):
        out.write(text + "\n")

    print("// Written by make_reference.py beside this file; do not edit by hand.")
    print("// bumpNormals of the 13 x 9 ramp picture at strength 10, and at 0.37 and 250.")
    print(f"inline constexpr unsigned kRampWidth = 13;\ninline constexpr unsigned kRampHeight = 9;")
    heights = ramp(13, 9)
    print(byte_list("kRampHeights", heights))
    print(byte_list("kRampNormals10", bump_normals(heights, 13, 9, 10.0)))
    print(byte_list("kRampNormalsWeak", bump_normals(heights, 13, 9, 0.37)))
    print(byte_list("kRampNormalsStrong", bump_normals(heights, 13, 9, 250.0)))
    print()
    print("// incidenceMap of a random 8 x 8 picture at scale 20 and bias 1, and at scale 3.5 and bias 0.25.")
    light = [rng.randrange(256) for _ in range(8 * 8 * 4)]
    print(byte_list("kRandomLight", light))
    print(byte_list("kIncidence20", incidence_map(light, 8, 8, 20.0, 1.0)))
    print(byte_list("kIncidenceOther", incidence_map(light, 8, 8, 3.5, 0.25)))


if __name__ == "__main__":
    main()
