// The math library of 5.0: mod is fmod, angles are radians, and the global __pow makes `^' work.
#include "lua50/lauxlib.h"
#include "lua50/lualib.h"
#include "state.h"

#include <cmath>

namespace {

constexpr lua_Number kPi = 3.14159265358979323846;
// The generator of the C library the game was built with: 32-bit linear congruential, 15 bits out.
constexpr uint32_t kRandMax = 32767;

// The wrapped function is a template argument, so each instance is a plain C function that fits
// luaL_reg without an upvalue. luaL_checknumber raises an error for a non-numeric argument before
// F runs.
template <double (*F)(double)> int mathUnary(lua_State* L) {
    lua_pushnumber(L, F(luaL_checknumber(L, 1)));
    return 1;
}

template <double (*F)(double, double)> int mathBinary(lua_State* L) {
    lua_pushnumber(L, F(luaL_checknumber(L, 1), luaL_checknumber(L, 2)));
    return 1;
}

// These wrappers give the templates a single double function to name, where std::sin and its kin
// are overload sets.
double degrees(double x) { return x * (180.0 / kPi); }
double radians(double x) { return x * (kPi / 180.0); }
double absolute(double x) { return std::fabs(x); }
double sine(double x) { return std::sin(x); }
double cosine(double x) { return std::cos(x); }
double tangent(double x) { return std::tan(x); }
double arcSine(double x) { return std::asin(x); }
double arcCosine(double x) { return std::acos(x); }
double arcTangent(double x) { return std::atan(x); }
double arcTangent2(double y, double x) { return std::atan2(y, x); }
double ceiling(double x) { return std::ceil(x); }
double flooring(double x) { return std::floor(x); }
double squareRoot(double x) { return std::sqrt(x); }
double power(double x, double y) { return std::pow(x, y); }
double exponential(double x) { return std::exp(x); }
double logarithm(double x) { return std::log(x); }
double logarithm10(double x) { return std::log10(x); }
// The result takes the sign of x: modulo(-5, 3) is -2, not 1.
double modulo(double x, double y) { return std::fmod(x, y); }

int mathFrexp(lua_State* L) {
    int e;
    // frexp fills e before the next push reads it; 8 gives 0.5 and 4, as 8 = 0.5 * 2^4.
    lua_pushnumber(L, std::frexp(luaL_checknumber(L, 1), &e));
    lua_pushnumber(L, e);
    return 2;
}

int mathLdexp(lua_State* L) {
    lua_pushnumber(L, std::ldexp(luaL_checknumber(L, 1), luaL_checkint(L, 2)));
    return 1;
}

template <bool Smallest> int mathExtreme(lua_State* L) {
    int n = lua_gettop(L);
    // Reading argument 1 first makes an empty argument list an error. The strict comparison below
    // keeps the earlier of two equal values, and a NaN is kept in first place but skipped later
    // on.
    lua_Number best = luaL_checknumber(L, 1);
    for (int i = 2; i <= n; ++i) {
        lua_Number d = luaL_checknumber(L, i);
        if (Smallest ? d < best : d > best) {
            best = d;
        }
    }
    lua_pushnumber(L, best);
    return 1;
}

uint32_t nextRandom(lua_State* L) {
    uint32_t& state = L->g->randomState;
    // Unsigned arithmetic wraps modulo 2^32, which the generator relies on. From state 1 this
    // gives 2745024, and bits 16 to 30 of that are 41.
    state = state * 214013u + 2531011u;
    return (state >> 16) & kRandMax;
}

int mathRandom(lua_State* L) {
    // The remainder turns a draw of 32767 into 0, so r stays below 1 and the results below can't
    // pass their upper bound. The draw comes before the argument checks, so a failing call
    // advances the sequence too.
    lua_Number r = static_cast<lua_Number>(nextRandom(L) % kRandMax) / kRandMax;
    switch (lua_gettop(L)) {
    case 0:
        lua_pushnumber(L, r);
        break;
    case 1: {
        int m = luaL_checkint(L, 1);
        luaL_argcheck(L, 1 <= m, 1, "interval is empty");
        lua_pushnumber(L, std::floor(r * m) + 1);
        break;
    }
    case 2: {
        int m = luaL_checkint(L, 1);
        int n = luaL_checkint(L, 2);
        luaL_argcheck(L, m <= n, 2, "interval is empty");
        // The width is computed in lua_Number, since n - m + 1 could overflow an int. For 3 and 5
        // the floor gives 0 to 2, so the result is 3 to 5.
        lua_pushnumber(L, std::floor(r * (static_cast<lua_Number>(n) - m + 1)) + m);
        break;
    }
    default:
        luaL_error(L, "wrong number of arguments");
    }
    return 1;
}

int mathRandomseed(lua_State* L) {
    // The seed replaces the whole state, so the same seed replays the same sequence; a negative
    // one wraps to unsigned.
    L->g->randomState = static_cast<uint32_t>(luaL_checkint(L, 1));
    return 0;
}

const luaL_reg kMathFunctions[] = {
    {"abs", mathUnary<absolute>},
    {"sin", mathUnary<sine>},
    {"cos", mathUnary<cosine>},
    {"tan", mathUnary<tangent>},
    {"asin", mathUnary<arcSine>},
    {"acos", mathUnary<arcCosine>},
    {"atan", mathUnary<arcTangent>},
    {"atan2", mathBinary<arcTangent2>},
    {"ceil", mathUnary<ceiling>},
    {"floor", mathUnary<flooring>},
    {"mod", mathBinary<modulo>},
    {"frexp", mathFrexp},
    {"ldexp", mathLdexp},
    {"sqrt", mathUnary<squareRoot>},
    {"min", mathExtreme<true>},
    {"max", mathExtreme<false>},
    {"log", mathUnary<logarithm>},
    {"log10", mathUnary<logarithm10>},
    {"exp", mathUnary<exponential>},
    {"deg", mathUnary<degrees>},
    {"rad", mathUnary<radians>},
    {"random", mathRandom},
    {"randomseed", mathRandomseed},
    {nullptr, nullptr},
};

} // namespace

int luaopen_math(lua_State* L) {
    // luaL_openlib leaves the library table on top of the stack; with a key and a value pushed
    // above it, the table is at -3.
    luaL_openlib(L, LUA_MATHLIBNAME, kMathFunctions, 0);
    lua_pushliteral(L, "pi");
    lua_pushnumber(L, kPi);
    lua_settable(L, -3);
    lua_pushliteral(L, "pow");
    lua_pushcfunction(L, mathBinary<power>);
    lua_settable(L, -3);
    // The machine's `^' calls the global __pow; it is the same function as math.pow.
    lua_pushliteral(L, "__pow");
    // The table is at -3 again, below "__pow" and "pow". The lookup replaces "pow" with the
    // function, and the settable pops the pair, leaving the table as the one result.
    lua_pushliteral(L, "pow");
    lua_gettable(L, -3);
    lua_settable(L, LUA_GLOBALSINDEX);
    return 1;
}
