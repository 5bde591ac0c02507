// Writes Lua 5.0 instructions by name and fields: OP in bits 0-5, C in 6-14, B in 15-23, A in 24-31, Bx in 6-23
// and sBx = Bx - 131071. Kept apart from the runtime's own decoder, so that tests check its layout.
#pragma once

#include <cstdint>

namespace wrn::test::lua50asm {

// Operands are shifted into place without a mask, so callers keep a within 0 to 255 and b and c
// within 0 to 511; a larger c would spill into B's bits. For example, gettable(1, 2, k(0)) gives 6
// | 250 << 6 | 2 << 15 | 1 << 24 = 0x01013E86.
constexpr uint32_t abc(uint32_t op, int a, int b, int c) {
    return op | static_cast<uint32_t>(c) << 6 | static_cast<uint32_t>(b) << 15 | static_cast<uint32_t>(a) << 24;
}
// Bx takes the 18 bits that abc splits between C and B, so it holds 0 to 262143.
constexpr uint32_t abx(uint32_t op, int a, int bx) {
    return op | static_cast<uint32_t>(bx) << 6 | static_cast<uint32_t>(a) << 24;
}
// The bias lets a signed distance fit the unsigned field: -1 is stored as 131070, 0 as 131071. An
// sbx below -131071 would turn negative and overwrite A's bits.
constexpr uint32_t asbx(uint32_t op, int a, int sbx) { return abx(op, a, sbx + 131071); }

// A B or C operand that names constant `index`.
constexpr int k(int index) { return 250 + index; }

constexpr uint32_t move(int a, int b) { return abc(0, a, b, 0); }
constexpr uint32_t loadk(int a, int bx) { return abx(1, a, bx); }
constexpr uint32_t loadbool(int a, int b, int c) { return abc(2, a, b, c); }
constexpr uint32_t loadnil(int a, int b) { return abc(3, a, b, 0); }
constexpr uint32_t getupval(int a, int b) { return abc(4, a, b, 0); }
constexpr uint32_t getglobal(int a, int bx) { return abx(5, a, bx); }
constexpr uint32_t gettable(int a, int b, int c) { return abc(6, a, b, c); }
constexpr uint32_t setglobal(int a, int bx) { return abx(7, a, bx); }
constexpr uint32_t setupval(int a, int b) { return abc(8, a, b, 0); }
constexpr uint32_t settable(int a, int b, int c) { return abc(9, a, b, c); }
constexpr uint32_t newtable(int a, int b, int c) { return abc(10, a, b, c); }
constexpr uint32_t self(int a, int b, int c) { return abc(11, a, b, c); }
constexpr uint32_t add(int a, int b, int c) { return abc(12, a, b, c); }
constexpr uint32_t sub(int a, int b, int c) { return abc(13, a, b, c); }
constexpr uint32_t mul(int a, int b, int c) { return abc(14, a, b, c); }
constexpr uint32_t div(int a, int b, int c) { return abc(15, a, b, c); }
constexpr uint32_t pow(int a, int b, int c) { return abc(16, a, b, c); }
constexpr uint32_t unm(int a, int b) { return abc(17, a, b, 0); }
constexpr uint32_t notOp(int a, int b) { return abc(18, a, b, 0); }
constexpr uint32_t concat(int a, int b, int c) { return abc(19, a, b, c); }
constexpr uint32_t jmp(int sbx) { return asbx(20, 0, sbx); }
constexpr uint32_t eq(int a, int b, int c) { return abc(21, a, b, c); }
constexpr uint32_t lt(int a, int b, int c) { return abc(22, a, b, c); }
constexpr uint32_t le(int a, int b, int c) { return abc(23, a, b, c); }
constexpr uint32_t test(int a, int b, int c) { return abc(24, a, b, c); }
// b is the argument count plus one and c the result count plus one, 0 meaning up to the stack top:
// call(0, 3, 2) passes two arguments and keeps one result.
constexpr uint32_t call(int a, int b, int c) { return abc(25, a, b, c); }
constexpr uint32_t tailcall(int a, int b) { return abc(26, a, b, 0); }
constexpr uint32_t ret(int a, int b) { return abc(27, a, b, 0); }
constexpr uint32_t forloop(int a, int sbx) { return asbx(28, a, sbx); }
constexpr uint32_t tforloop(int a, int c) { return abc(29, a, 0, c); }
constexpr uint32_t tforprep(int a, int sbx) { return asbx(30, a, sbx); }
constexpr uint32_t setlist(int a, int bx) { return abx(31, a, bx); }
constexpr uint32_t setlisto(int a, int bx) { return abx(32, a, bx); }
constexpr uint32_t closeOp(int a) { return abc(33, a, 0, 0); }
constexpr uint32_t closure(int a, int bx) { return abx(34, a, bx); }

} // namespace wrn::test::lua50asm
