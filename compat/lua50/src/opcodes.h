// The 5.0 instruction set: a 32-bit word with OP in bits 0-5, C in 6-14, B in 15-23, A in 24-31; Bx is B and C
// together and sBx is Bx - 131071.
#pragma once

#include <cstdint>

namespace wrn::lua50 {

using Instruction = uint32_t;

enum OpCode : uint8_t {
    OP_MOVE,
    OP_LOADK,
    OP_LOADBOOL,
    OP_LOADNIL,
    OP_GETUPVAL,
    OP_GETGLOBAL,
    OP_GETTABLE,
    OP_SETGLOBAL,
    OP_SETUPVAL,
    OP_SETTABLE,
    OP_NEWTABLE,
    OP_SELF,
    OP_ADD,
    OP_SUB,
    OP_MUL,
    OP_DIV,
    OP_POW,
    OP_UNM,
    OP_NOT,
    OP_CONCAT,
    OP_JMP,
    OP_EQ,
    OP_LT,
    OP_LE,
    OP_TEST,
    OP_CALL,
    OP_TAILCALL,
    OP_RETURN,
    OP_FORLOOP,
    OP_TFORLOOP,
    OP_TFORPREP,
    OP_SETLIST,
    OP_SETLISTO,
    OP_CLOSE,
    OP_CLOSURE,
    kOpCount
};

constexpr int kMaxArgBx = (1 << 18) - 1;
constexpr int kMaxArgSBx = kMaxArgBx >> 1;
// A B or C field from here up names constant (field - kFirstConstant).
constexpr int kFirstConstant = 250;
// Items a SETLIST stores at most.
constexpr int kFieldsPerFlush = 32;

inline OpCode opOf(Instruction i) { return static_cast<OpCode>(i & 0x3F); }
inline int argA(Instruction i) { return static_cast<int>(i >> 24); }
inline int argB(Instruction i) { return static_cast<int>((i >> 15) & 0x1FF); }
inline int argC(Instruction i) { return static_cast<int>((i >> 6) & 0x1FF); }
inline int argBx(Instruction i) { return static_cast<int>((i >> 6) & 0x3FFFF); }
inline int argSBx(Instruction i) { return argBx(i) - kMaxArgSBx; }
inline bool isConstant(int field) { return field >= kFirstConstant; }

} // namespace wrn::lua50
