// The code generator under the parser: expression descriptors, registers, constants and jump lists of one
// function being compiled.
#pragma once

#include "lex.h"
#include "lua50/wrn_proto.h"
#include "opcodes.h"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace wrn::lua50 {

constexpr int kNoJump = -1;
constexpr int kNoReg = 255;
constexpr int kMultRet = -1;
constexpr int kMaxLocals = 200;
constexpr int kMaxUpvalues = 32;
constexpr int kMaxRegisters = 250;
constexpr int kMaxRkConstant = 511 - kFirstConstant;

enum class ExpKind {
    Void,
    Nil,
    True,
    False,
    Constant,  // info: constant index
    Local,     // info: register
    Upvalue,   // info: upvalue index
    Global,    // info: constant index of the name
    Indexed,   // info: table register, aux: key as RK
    Jump,      // info: pc of the comparison's JMP
    Relocable, // info: pc of an instruction whose A is still to be set
    NonReloc,  // info: register holding the value
    Call       // info: pc of the CALL
};

enum BinOp {
    OprAdd,
    OprSub,
    OprMul,
    OprDiv,
    OprPow,
    OprConcat,
    OprNe,
    OprEq,
    OprLt,
    OprLe,
    OprGt,
    OprGe,
    OprAnd,
    OprOr,
    OprNone
};
enum UnOp { OprMinus, OprNot };

struct ExpDesc {
    ExpKind kind = ExpKind::Void;
    int info = 0;
    int aux = 0;
    int t = kNoJump; // jumps taken when the expression is true
    int f = kNoJump; // jumps taken when it is false

    ExpDesc() = default;
    ExpDesc(ExpKind k, int i) : kind(k), info(i) {}
    bool hasJumps() const { return t != f; }
};

struct Block {
    Block* previous = nullptr;
    int breaks = kNoJump;
    int activeLocals = 0;
    bool capturedLocal = false;
    bool breakable = false;
};

struct UpvalueRef {
    ExpKind kind; // Local or Upvalue of the enclosing function
    int index;
};

class FuncState {
public:
    FuncState(Lexer& lexer, FuncState* parent, ProtoPlan& plan) : lex(lexer), parent(parent), plan(plan) {}

    Lexer& lex;
    FuncState* parent;
    ProtoPlan& plan;
    Block* block = nullptr;
    std::vector<int> activeLocals;          // indices into plan.locals
    std::vector<std::string> pendingLocals; // declared, not yet in scope
    std::vector<UpvalueRef> upvalues;
    int freeReg = 0;
    int pendingJumps = kNoJump; // jumps to the next instruction emitted
    int lastTarget = -1;

    int pc() const { return static_cast<int>(plan.code.size()); }
    int activeCount() const { return static_cast<int>(activeLocals.size()); }

    int emit(Instruction i);
    int emitABC(OpCode op, int a, int b, int c);
    int emitABx(OpCode op, int a, int bx);
    void fixLine(int line);
    Instruction& at(int pc) { return plan.code[static_cast<size_t>(pc)]; }

    int numberConstant(double n);
    int stringConstant(const std::string& s);
    int nilConstant();

    void reserve(int n);
    void checkStack(int n);
    void freeRegister(int reg);
    void freeExp(const ExpDesc& e);
    void loadNil(int from, int n);

    int jump();
    int label();
    void patchList(int list, int target);
    void patchToHere(int list);
    void concatJumps(int& list, int other);

    void dischargeVars(ExpDesc& e);
    void exp2nextreg(ExpDesc& e);
    int exp2anyreg(ExpDesc& e);
    void exp2val(ExpDesc& e);
    int exp2rk(ExpDesc& e);
    void storeVar(const ExpDesc& var, ExpDesc& e);
    void setReturns(ExpDesc& e, int results);
    void setOneReturn(ExpDesc& e);
    void setMultiReturn(ExpDesc& e) { setReturns(e, kMultRet); }
    void self(ExpDesc& e, ExpDesc& key);
    void indexed(ExpDesc& t, ExpDesc& key);
    void goIfTrue(ExpDesc& e);
    void goIfFalse(ExpDesc& e);
    void prefix(int op, ExpDesc& e);
    void infix(int op, ExpDesc& v);
    void posfix(int op, ExpDesc& e1, ExpDesc& e2);

private:
    void dischargeJpc();
    int jumpTarget(int pc);
    void fixJump(int pc, int dest);
    int controlPc(int pc);
    bool needValue(int list, int cond);
    void patchListAux(int list, int valueTarget, int reg, int defaultTarget, int cond);
    void discharge2reg(ExpDesc& e, int reg);
    void discharge2anyreg(ExpDesc& e);
    void exp2reg(ExpDesc& e, int reg);
    int condJump(OpCode op, int a, int b, int c);
    int jumpOnCond(ExpDesc& e, int cond);
    void invertJump(ExpDesc& e);
    void codeNot(ExpDesc& e);
    int addConstant(ProtoConstant c);

    std::unordered_map<std::string, int> strings_;
    std::map<uint64_t, int> numbers_;
    int nil_ = -1;
};

} // namespace wrn::lua50
