/*
 * Emits register-machine instructions for parsed expressions, settling registers and jump targets
 * late. An ExpDesc first describes where a value is, and the discharge and exp2 methods turn it
 * into a register or a constant operand. Jumps with no target yet are chained through their own
 * offset fields, and those aimed at the next instruction wait in pendingJumps until emit()
 * resolves them. For a binary operator, infix() has to run after the left operand and before the
 * right one's code, and posfix() after both.
 */
#include "code.h"

#include <cstring>

namespace wrn::lua50 {

namespace {

// The opcode takes bits 0 to 5, C 6 to 14, B 15 to 23 and A 24 to 31. Operands are not masked, so
// a value too wide would spill into its neighbour.
Instruction makeABC(OpCode op, int a, int b, int c) {
    return static_cast<Instruction>(op) | static_cast<Instruction>(c) << 6 | static_cast<Instruction>(b) << 15 |
           static_cast<Instruction>(a) << 24;
}
// Bx is the 18 bits that B and C share in the other form, so setting it overwrites both.
Instruction makeABx(OpCode op, int a, int bx) {
    return static_cast<Instruction>(op) | static_cast<Instruction>(bx) << 6 | static_cast<Instruction>(a) << 24;
}
void setA(Instruction& i, int a) { i = (i & 0x00FFFFFFu) | static_cast<Instruction>(a) << 24; }
void setB(Instruction& i, int b) { i = (i & ~(0x1FFu << 15)) | static_cast<Instruction>(b) << 15; }
void setC(Instruction& i, int c) { i = (i & ~(0x1FFu << 6)) | static_cast<Instruction>(c) << 6; }
void setBx(Instruction& i, int bx) { i = (i & ~(0x3FFFFu << 6)) | static_cast<Instruction>(bx) << 6; }
// These are emitted with a jump right behind them, which is how controlPc() finds the condition of
// a jump.
bool isTestMode(OpCode op) { return op == OP_EQ || op == OP_LT || op == OP_LE || op == OP_TEST; }

} // namespace

// Jumps pending to "here" land on whatever instruction comes next.
void FuncState::dischargeJpc() {
    int list = pendingJumps;
    // Emptied before patching, so the list is taken exactly once.
    pendingJumps = kNoJump;
    patchListAux(list, pc(), kNoReg, pc(), 0);
}

int FuncState::emit(Instruction i) {
    // Has to come before the push, while pc() is still the index that the new instruction will
    // get.
    dischargeJpc();
    plan.code.push_back(i);
    plan.lines.push_back(lex.lastLine());
    return pc() - 1;
}

int FuncState::emitABC(OpCode op, int a, int b, int c) { return emit(makeABC(op, a, b, c)); }
int FuncState::emitABx(OpCode op, int a, int bx) { return emit(makeABx(op, a, bx)); }
void FuncState::fixLine(int line) { plan.lines.back() = line; }

int FuncState::addConstant(ProtoConstant c) {
    // A table holding exactly kMaxArgBx constants may still grow by one, since that index is the
    // largest Bx can hold.
    if (plan.constants.size() > static_cast<size_t>(kMaxArgBx)) {
        lex.syntaxError("constant table overflow");
    }
    plan.constants.push_back(std::move(c));
    return static_cast<int>(plan.constants.size()) - 1;
}

int FuncState::numberConstant(double n) {
    uint64_t bits;
    // Keyed by bit pattern rather than by value: 0 and -0 compare equal but need separate
    // constants, and a NaN would never equal itself.
    std::memcpy(&bits, &n, sizeof bits);
    auto found = numbers_.find(bits);
    if (found != numbers_.end()) {
        return found->second;
    }
    int index = addConstant(ProtoConstant::of(n));
    numbers_[bits] = index;
    return index;
}

int FuncState::stringConstant(const std::string& s) {
    auto found = strings_.find(s);
    if (found != strings_.end()) {
        return found->second;
    }
    int index = addConstant(ProtoConstant::of(s));
    strings_[s] = index;
    return index;
}

int FuncState::nilConstant() {
    if (nil_ < 0) {
        nil_ = addConstant(ProtoConstant::nil());
    }
    return nil_;
}

// maxstacksize is a high-water mark: it grows with the deepest use and does not shrink when
// registers are freed.
void FuncState::checkStack(int n) {
    int needed = freeReg + n;
    if (needed > plan.maxstacksize) {
        if (needed > kMaxRegisters) {
            lex.syntaxError("function or expression too complex");
        }
        plan.maxstacksize = needed;
    }
}

void FuncState::reserve(int n) {
    checkStack(n);
    freeReg += n;
}

// Ignores constant operands and the registers of active locals. A temporary is given back by
// lowering freeReg by one, so it should be among the topmost ones.
void FuncState::freeRegister(int reg) {
    if (reg < kFirstConstant && reg >= activeCount()) {
        --freeReg;
    }
}

void FuncState::freeExp(const ExpDesc& e) {
    if (e.kind == ExpKind::NonReloc) {
        freeRegister(e.info);
    }
}

void FuncState::loadNil(int from, int n) {
    if (pc() > lastTarget) { // no jump lands here, so the previous instruction always runs before this one
        if (pc() == 0 && from >= activeCount()) {
            return; // a fresh frame is nil already
        }
        if (pc() > 0) {
            Instruction& previous = at(pc() - 1);
            if (opOf(previous) == OP_LOADNIL) {
                int pfrom = argA(previous);
                int pto = argB(previous);
                // The new range must overlap or touch the old one: after a LOADNIL of 2 to 3, a
                // request for register 4 widens it to 2 to 4, while 5 would leave a gap.
                if (pfrom <= from && from <= pto + 1) {
                    if (from + n - 1 > pto) {
                        setB(previous, from + n - 1);
                    }
                    return;
                }
            }
        }
    }
    emitABC(OP_LOADNIL, from, from + n - 1, 0);
}

int FuncState::jump() {
    // Jumps waiting for this spot join the new jump's list instead of being patched to the JMP, so
    // they go straight to its final target.
    int pending = pendingJumps;
    pendingJumps = kNoJump;
    int j = emitABx(OP_JMP, 0, kNoJump + kMaxArgSBx);
    concatJumps(j, pending);
    return j;
}

// Marks this position as a place jumps may land, which stops loadNil() from merging into the
// instruction before it.
int FuncState::label() {
    lastTarget = pc();
    return pc();
}

// While a list is open this gives the next jump in it, with kNoJump at the end; once patched, it
// gives the real destination.
int FuncState::jumpTarget(int pc) {
    int offset = argSBx(at(pc));
    return offset == kNoJump ? kNoJump : pc + 1 + offset;
}

void FuncState::fixJump(int pc, int dest) {
    // Offsets count from the following instruction: a jump at 5 to 9 stores 3, plus the bias
    // kMaxArgSBx that keeps the field unsigned.
    int offset = dest - (pc + 1);
    if (offset > kMaxArgSBx || offset < -kMaxArgSBx) {
        lex.syntaxError("control structure too long");
    }
    setBx(at(pc), offset + kMaxArgSBx);
}

// An unconditional jump has no test before it and stands for itself.
int FuncState::controlPc(int pc) {
    if (pc >= 1 && isTestMode(opOf(at(pc - 1)))) {
        return pc - 1;
    }
    return pc;
}

// A list whose TESTs cannot give the value itself needs LOADBOOLs to make it.
bool FuncState::needValue(int list, int cond) {
    for (; list != kNoJump; list = jumpTarget(list)) {
        Instruction i = at(controlPc(list));
        if (opOf(i) != OP_TEST || argC(i) != cond) {
            return true;
        }
    }
    return false;
}

void FuncState::patchListAux(int list, int valueTarget, int reg, int defaultTarget, int cond) {
    while (list != kNoJump) {
        // Read first, because fixJump() overwrites the link to the rest of the list.
        int next = jumpTarget(list);
        Instruction& control = at(controlPc(list));
        if (opOf(control) == OP_TEST && (argC(control) == cond || reg == kNoReg)) {
            // A TEST whose C matches can copy the tested value into `reg` as it jumps. With no
            // register wanted, A is set to B, so the copy changes nothing.
            setA(control, reg == kNoReg ? argB(control) : reg);
            fixJump(list, valueTarget);
        } else {
            if (opOf(control) == OP_TEST) {
                setA(control, argB(control));
            }
            fixJump(list, defaultTarget);
        }
        list = next;
    }
}

void FuncState::patchList(int list, int target) {
    if (target == pc()) {
        patchToHere(list);
    } else {
        patchListAux(list, target, kNoReg, target, 0);
    }
}

void FuncState::patchToHere(int list) {
    // The list is only queued here; the next emit() gives it a target, unless a jump() comes first
    // and absorbs it.
    label();
    concatJumps(pendingJumps, list);
}

void FuncState::concatJumps(int& list, int other) {
    if (other == kNoJump) {
        return;
    }
    if (list == kNoJump) {
        list = other;
        return;
    }
    // The link goes on the last jump, so the cost is the length of `list`, not of `other`.
    int last = list;
    for (int next; (next = jumpTarget(last)) != kNoJump;) {
        last = next;
    }
    fixJump(last, other);
}

void FuncState::setReturns(ExpDesc& e, int results) {
    if (e.kind == ExpKind::Call) {
        // C holds the count plus one, so 2 results store 3. A call cut to one result becomes a
        // plain register value, the one in the call's A.
        setC(at(e.info), results + 1);
        if (results == 1) {
            e.kind = ExpKind::NonReloc;
            e.info = argA(at(e.info));
        }
    }
}

void FuncState::setOneReturn(ExpDesc& e) {
    if (e.kind == ExpKind::Call) {
        e.kind = ExpKind::NonReloc;
        e.info = argA(at(e.info));
    }
}

void FuncState::dischargeVars(ExpDesc& e) {
    switch (e.kind) {
    case ExpKind::Local:
        e.kind = ExpKind::NonReloc;
        break;
    case ExpKind::Upvalue:
        // A is left 0 here and in the cases below; a Relocable gets its register later, when
        // discharge2reg() fills it in.
        e.info = emitABC(OP_GETUPVAL, 0, e.info, 0);
        e.kind = ExpKind::Relocable;
        break;
    case ExpKind::Global:
        e.info = emitABx(OP_GETGLOBAL, 0, e.info);
        e.kind = ExpKind::Relocable;
        break;
    case ExpKind::Indexed:
        // The registers of key and table are released before the result is placed, so the result
        // may reuse one of them.
        freeRegister(e.aux);
        freeRegister(e.info);
        e.info = emitABC(OP_GETTABLE, 0, e.info, e.aux);
        e.kind = ExpKind::Relocable;
        break;
    case ExpKind::Call:
        setOneReturn(e);
        break;
    default:
        break;
    }
}

void FuncState::discharge2reg(ExpDesc& e, int reg) {
    dischargeVars(e);
    switch (e.kind) {
    case ExpKind::Nil:
        loadNil(reg, 1);
        break;
    case ExpKind::False:
    case ExpKind::True:
        emitABC(OP_LOADBOOL, reg, e.kind == ExpKind::True ? 1 : 0, 0);
        break;
    case ExpKind::Constant:
        emitABx(OP_LOADK, reg, e.info);
        break;
    case ExpKind::Relocable:
        setA(at(e.info), reg);
        break;
    case ExpKind::NonReloc:
        if (reg != e.info) {
            emitABC(OP_MOVE, reg, e.info, 0);
        }
        break;
    default:
        return; // Void or Jump: nothing to load
    }
    e.info = reg;
    e.kind = ExpKind::NonReloc;
}

void FuncState::discharge2anyreg(ExpDesc& e) {
    if (e.kind != ExpKind::NonReloc) {
        reserve(1);
        discharge2reg(e, freeReg - 1);
    }
}

// Puts the final value in `reg` whichever way control arrives: by falling through, or by a jump
// from the true or false list.
void FuncState::exp2reg(ExpDesc& e, int reg) {
    discharge2reg(e, reg);
    if (e.kind == ExpKind::Jump) {
        // A comparison jumps when it holds, so its own jump belongs to the true list.
        concatJumps(e.t, e.info);
    }
    if (e.hasJumps()) {
        int loadFalse = kNoJump;
        int loadTrue = kNoJump;
        if (needValue(e.t, 1) || needValue(e.f, 0)) {
            // A value already loaded must skip both LOADBOOLs. A comparison falls into the first
            // one: with LT at 0 and JMP at 1, false is loaded at 2, which skips 3, and the jump
            // goes to 3 for true.
            int skip = e.kind == ExpKind::Jump ? kNoJump : jump();
            loadFalse = label();
            emitABC(OP_LOADBOOL, reg, 0, 1);
            loadTrue = label();
            emitABC(OP_LOADBOOL, reg, 1, 0);
            patchToHere(skip);
        }
        int end = label();
        patchListAux(e.f, end, reg, loadFalse, 0);
        patchListAux(e.t, end, reg, loadTrue, 1);
    }
    e.f = e.t = kNoJump;
    e.info = reg;
    e.kind = ExpKind::NonReloc;
}

void FuncState::exp2nextreg(ExpDesc& e) {
    dischargeVars(e);
    // Freed before reserving, so a value in the top temporary gets the same register back and
    // needs no MOVE.
    freeExp(e);
    reserve(1);
    exp2reg(e, freeReg - 1);
}

int FuncState::exp2anyreg(ExpDesc& e) {
    dischargeVars(e);
    if (e.kind == ExpKind::NonReloc) {
        if (!e.hasJumps()) {
            return e.info;
        }
        if (e.info >= activeCount()) { // a temporary: the jumps' values can go there
            exp2reg(e, e.info);
            return e.info;
        }
    }
    // A local with pending jumps also comes here, since writing their values into its own register
    // would change the variable.
    exp2nextreg(e);
    return e.info;
}

void FuncState::exp2val(ExpDesc& e) {
    if (e.hasJumps()) {
        exp2anyreg(e);
    } else {
        dischargeVars(e);
    }
}

int FuncState::exp2rk(ExpDesc& e) {
    exp2val(e);
    // A new nil constant is made only if its index would still fit an operand; otherwise nil is
    // loaded into a register like other values.
    if (e.kind == ExpKind::Nil && (nil_ >= 0 || static_cast<int>(plan.constants.size()) <= kMaxRkConstant)) {
        e.info = nilConstant();
        e.kind = ExpKind::Constant;
        return e.info + kFirstConstant;
    }
    if (e.kind == ExpKind::Constant && e.info <= kMaxRkConstant) {
        return e.info + kFirstConstant;
    }
    return exp2anyreg(e);
}

void FuncState::storeVar(const ExpDesc& var, ExpDesc& e) {
    switch (var.kind) {
    case ExpKind::Local:
        freeExp(e);
        // Building the value directly in the variable's register lets a Relocable instruction
        // write there without a MOVE.
        exp2reg(e, var.info);
        return;
    case ExpKind::Upvalue:
        emitABC(OP_SETUPVAL, exp2anyreg(e), var.info, 0);
        break;
    case ExpKind::Global:
        emitABx(OP_SETGLOBAL, exp2anyreg(e), var.info);
        break;
    case ExpKind::Indexed:
        emitABC(OP_SETTABLE, var.info, var.aux, exp2rk(e));
        break;
    default:
        break;
    }
    freeExp(e);
}

void FuncState::self(ExpDesc& e, ExpDesc& key) {
    exp2anyreg(e);
    // The object's register is released first, so the function may take its place; SELF fills two
    // registers, the function and then the object as its first argument.
    freeExp(e);
    int func = freeReg;
    reserve(2);
    emitABC(OP_SELF, func, e.info, exp2rk(key));
    freeExp(key);
    e.info = func;
    e.kind = ExpKind::NonReloc;
}

// Emits no access yet: the same description becomes a GETTABLE in dischargeVars() or a SETTABLE in
// storeVar(). The table must already be in a register.
void FuncState::indexed(ExpDesc& t, ExpDesc& key) {
    t.aux = exp2rk(key);
    t.kind = ExpKind::Indexed;
}

int FuncState::condJump(OpCode op, int a, int b, int c) {
    emitABC(op, a, b, c);
    return jump();
}

// For comparisons, whose A is the outcome that takes the jump; the A of a TEST is a register
// instead.
void FuncState::invertJump(ExpDesc& e) {
    Instruction& control = at(controlPc(e.info));
    setA(control, argA(control) == 0 ? 1 : 0);
}

int FuncState::jumpOnCond(ExpDesc& e, int cond) {
    if (e.kind == ExpKind::Relocable && opOf(at(e.info)) == OP_NOT) {
        int operand = argB(at(e.info));
        // This relies on the NOT being the last instruction. Its operand was released when
        // codeNot() emitted it, so nothing is freed here.
        plan.code.pop_back(); // test the operand the other way instead
        plan.lines.pop_back();
        return condJump(OP_TEST, kNoReg, operand, cond == 0 ? 1 : 0);
    }
    discharge2anyreg(e);
    freeExp(e);
    return condJump(OP_TEST, kNoReg, e.info, cond);
}

// Leaves control falling through when the value is true; the jumps for false collect in e.f.
void FuncState::goIfTrue(ExpDesc& e) {
    int pc;
    dischargeVars(e);
    switch (e.kind) {
    case ExpKind::Constant:
    case ExpKind::True:
        pc = kNoJump;
        break;
    case ExpKind::False: // nil takes the TEST path, so that `nil and x' keeps nil rather than false
        pc = jump();
        break;
    case ExpKind::Jump:
        // The comparison jumped when it held; now it jumps when it fails and falls through
        // otherwise.
        invertJump(e);
        pc = e.info;
        break;
    default:
        pc = jumpOnCond(e, 0);
        break;
    }
    concatJumps(e.f, pc);
    patchToHere(e.t);
    e.t = kNoJump;
}

void FuncState::goIfFalse(ExpDesc& e) {
    int pc;
    dischargeVars(e);
    switch (e.kind) {
    case ExpKind::Nil:
    case ExpKind::False:
        pc = kNoJump;
        break;
    case ExpKind::True: // a constant takes the TEST path, so that `1 or x' keeps 1 rather than true
        pc = jump();
        break;
    // No inversion is needed, because a comparison already jumps when it holds.
    case ExpKind::Jump:
        pc = e.info;
        break;
    default:
        pc = jumpOnCond(e, 1);
        break;
    }
    concatJumps(e.t, pc);
    patchToHere(e.f);
    e.f = kNoJump;
}

void FuncState::codeNot(ExpDesc& e) {
    dischargeVars(e);
    switch (e.kind) {
    case ExpKind::Nil:
    case ExpKind::False:
        e.kind = ExpKind::True;
        break;
    case ExpKind::Constant:
    case ExpKind::True:
        e.kind = ExpKind::False;
        break;
    case ExpKind::Jump:
        invertJump(e);
        break;
    case ExpKind::Relocable:
    case ExpKind::NonReloc:
        discharge2anyreg(e);
        freeExp(e);
        e.info = emitABC(OP_NOT, 0, e.info, 0);
        e.kind = ExpKind::Relocable;
        break;
    default:
        break;
    }
    // A TEST moved to the other list no longer matches the condition looked for there, so
    // needValue() asks for LOADBOOLs and `not (a and b)` gives a boolean rather than an operand.
    std::swap(e.t, e.f);
}

void FuncState::prefix(int op, ExpDesc& e) {
    if (op == OprMinus) {
        exp2anyreg(e);
        freeExp(e);
        e.info = emitABC(OP_UNM, 0, e.info, 0);
        e.kind = ExpKind::Relocable;
    } else {
        codeNot(e);
    }
}

void FuncState::infix(int op, ExpDesc& v) {
    switch (op) {
    case OprAnd:
        goIfTrue(v);
        break;
    case OprOr:
        goIfFalse(v);
        break;
    case OprConcat:
        exp2nextreg(v); // the operands of CONCAT sit in consecutive registers
        break;
    default:
        // Settles the left operand before the right one emits code. The returned operand is
        // dropped because posfix() works it out again from v.
        exp2rk(v);
        break;
    }
}

void FuncState::posfix(int op, ExpDesc& e1, ExpDesc& e2) {
    switch (op) {
    case OprAnd:
        dischargeVars(e2);
        // infix() has already sent the left side's true jumps to the right operand, so only its
        // false jumps remain to be merged.
        concatJumps(e2.f, e1.f);
        e1 = e2;
        return;
    case OprOr:
        dischargeVars(e2);
        concatJumps(e2.t, e1.t);
        e1 = e2;
        return;
    case OprConcat:
        exp2val(e2);
        if (e2.kind == ExpKind::Relocable && opOf(at(e2.info)) == OP_CONCAT) {
            freeExp(e1); // one CONCAT over the whole right-leaning run
            // For a..b..c in registers 5, 6 and 7, the inner CONCAT covers 6 to 7; moving B to 5
            // makes it cover all three.
            setB(at(e2.info), e1.info);
            e1.kind = ExpKind::Relocable;
            e1.info = e2.info;
        } else {
            exp2nextreg(e2);
            freeExp(e2);
            freeExp(e1);
            e1.info = emitABC(OP_CONCAT, 0, e1.info, e2.info);
            e1.kind = ExpKind::Relocable;
        }
        return;
    default:
        break;
    }
    int o2 = exp2rk(e2);
    // A constant left as such by infix() is known to fit an operand, because exp2rk() loads those
    // with larger indexes into a register.
    int o1 = e1.kind == ExpKind::Constant ? e1.info + kFirstConstant : e1.info;
    if (e1.kind == ExpKind::Nil) {
        o1 = nilConstant() + kFirstConstant;
    }
    freeExp(e2);
    freeExp(e1);
    // Indexed by the operator itself, so the order here must follow the values of OprAdd to
    // OprPow.
    static const OpCode arith[] = {OP_ADD, OP_SUB, OP_MUL, OP_DIV, OP_POW};
    switch (op) {
    case OprAdd:
    case OprSub:
    case OprMul:
    case OprDiv:
    case OprPow:
        e1.info = emitABC(arith[op], 0, o1, o2);
        e1.kind = ExpKind::Relocable;
        return;
    case OprEq:
        e1.info = condJump(OP_EQ, 1, o1, o2);
        break;
    case OprNe:
        // A is 0, so the jump is taken when the operands are not equal.
        e1.info = condJump(OP_EQ, 0, o1, o2);
        break;
    case OprLt:
        e1.info = condJump(OP_LT, 1, o1, o2);
        break;
    case OprLe:
        e1.info = condJump(OP_LE, 1, o1, o2);
        break;
    case OprGt:
        // There is no greater-than instruction: a > b is tested as b < a, and a >= b below as b <=
        // a.
        e1.info = condJump(OP_LT, 1, o2, o1);
        break;
    case OprGe:
        e1.info = condJump(OP_LE, 1, o2, o1);
        break;
    default:
        break;
    }
    // info is now the index of the jump; exp2reg() makes a boolean of it, while goIfTrue() and
    // goIfFalse() use it as a branch.
    e1.kind = ExpKind::Jump;
}

} // namespace wrn::lua50
