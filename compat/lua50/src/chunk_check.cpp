/*
 * Examines a function prototype before it is run and returns the first problem as text, or an
 * empty string. The header is checked first, then the pseudo instructions behind each CLOSURE are
 * marked, and last each real instruction is checked for its operands, jump targets and neighbours.
 * The later steps lean on the earlier ones: instruction checks need the marks, and many look one
 * instruction ahead. treeProblem applies this to nested functions before the function that holds
 * them.
 */
#include "chunk_check.h"

#include "object.h"

#include <vector>

namespace wrn::lua50 {

namespace {

// Limits on the sizes a NEWTABLE may ask for, so that a few bits of code cannot demand a huge
// allocation.
constexpr int kMaxArrayHint = 1 << 24;
constexpr int kMaxHashHintLog = 24;

class CodeCheck {
public:
    // One flag for each instruction, set once markPseudo finds that it only describes an upvalue.
    explicit CodeCheck(const Proto* p) : p_(p), pseudo_(static_cast<size_t>(p->sizecode), false) {}

    std::string run() {
        std::string problem = header();
        if (problem.empty()) {
            // Has to finish before the loop: a jump may lead forward, and `target` must already
            // know which later instructions are pseudo ones.
            problem = markPseudo();
        }
        for (int pc = 0; problem.empty() && pc < p_->sizecode; ++pc) {
            if (!pseudo_[static_cast<size_t>(pc)]) {
                problem = instruction(pc);
            }
        }
        return problem;
    }

private:
    std::string header() const {
        if (p_->maxstacksize > kMaxFrameSize) {
            return "maxstacksize above 250";
        }
        if (p_->isVararg > 1) {
            return "vararg flag not 0 or 1";
        }
        // A vararg function needs one register more, for the table that precall stores right after
        // the parameters.
        if (p_->numparams + p_->isVararg > p_->maxstacksize) {
            return "parameters exceed maxstacksize";
        }
        if (p_->nups > kMaxUpvalues) {
            return "more than 32 upvalues";
        }
        // Line information may be left out completely; otherwise it needs one entry for each
        // instruction.
        if (p_->sizelineinfo != 0 && p_->sizelineinfo != p_->sizecode) {
            return "line list does not match the code";
        }
        for (int i = 0; i < p_->sizelocvars; ++i) {
            const LocVar& local = p_->locvars[i];
            if (local.startpc < 0 || local.startpc > local.endpc || local.endpc > p_->sizecode) {
                return "local range outside the code";
            }
        }
        // Tested before the line below indexes the last instruction.
        if (p_->sizecode == 0) {
            return "no code";
        }
        // With a RETURN at the end, execution cannot run off the code, and any instruction of
        // another kind has a successor.
        if (opOf(p_->code[p_->sizecode - 1]) != OP_RETURN) {
            return "last instruction is not a RETURN";
        }
        return {};
    }

    // The instructions that follow a CLOSURE describe its upvalues and never run.
    std::string markPseudo() {
        for (int pc = 0; pc < p_->sizecode; ++pc) {
            Instruction i = p_->code[pc];
            if (opOf(i) != OP_CLOSURE || pseudo_[static_cast<size_t>(pc)]) {
                continue;
            }
            int bx = argBx(i);
            if (bx >= p_->sizep) {
                return at(pc, "CLOSURE names a missing prototype");
            }
            // For a CLOSURE at 4 whose prototype has 2 upvalues, instructions 5 and 6 are marked,
            // so the code must hold at least 7 instructions.
            int nups = p_->p[bx]->nups;
            if (pc + nups >= p_->sizecode) {
                return at(pc, "CLOSURE upvalues run past the code");
            }
            for (int u = 1; u <= nups; ++u) {
                Instruction up = p_->code[pc + u];
                if (opOf(up) == OP_MOVE) {
                    // MOVE takes a register of the enclosing function and GETUPVAL one of its
                    // upvalues, so each is measured against this prototype and not the nested one.
                    if (argB(up) >= p_->maxstacksize) {
                        return at(pc + u, "upvalue register out of range");
                    }
                } else if (opOf(up) == OP_GETUPVAL) {
                    if (argB(up) >= p_->nups) {
                        return at(pc + u, "upvalue index out of range");
                    }
                } else {
                    return at(pc + u, "CLOSURE upvalue is not MOVE or GETUPVAL");
                }
                pseudo_[static_cast<size_t>(pc + u)] = true;
            }
        }
        return {};
    }

    static std::string at(int pc, const char* reason) { return std::string(reason) + " at " + std::to_string(pc); }

    bool reg(int r) const { return r >= 0 && r < p_->maxstacksize; }
    // Why an RK field names nothing, or null.
    const char* rkProblem(int field) const {
        if (isConstant(field)) {
            // Constants are numbered from kFirstConstant. With 3 constants, kFirstConstant + 2
            // passes and kFirstConstant + 3 does not.
            return field - kFirstConstant < p_->sizek ? nullptr : "constant out of range";
        }
        return reg(field) ? nullptr : "register out of range";
    }
    const char* rkProblem(int b, int c) const {
        const char* problem = rkProblem(b);
        return problem != nullptr ? problem : rkProblem(c);
    }
    // Landing on a pseudo instruction is refused like landing outside the code, as it would run
    // something that is only data for a CLOSURE.
    bool target(int to) const { return to >= 0 && to < p_->sizecode && !pseudo_[static_cast<size_t>(to)]; }
    // Whether the instruction leaves a variable number of results, whose end is known only from
    // the stack top. TAILCALL counts because a C function called that way returns all its results.
    bool opensTop(int pc) const {
        if (pc < 0) {
            return false;
        }
        Instruction i = p_->code[pc];
        return (opOf(i) == OP_CALL && argC(i) == 0) || opOf(i) == OP_TAILCALL;
    }
    // Whether the instruction takes its values up to the stack top instead of a count in its
    // operands.
    static bool readsTop(Instruction i) {
        switch (opOf(i)) {
        case OP_CALL:
        case OP_TAILCALL:
        case OP_RETURN:
            return argB(i) == 0;
        case OP_SETLISTO:
            return true;
        default:
            return false;
        }
    }
    bool followedByJump(int pc) const { return pc + 1 < p_->sizecode && opOf(p_->code[pc + 1]) == OP_JMP; }

    std::string instruction(int pc) const {
        Instruction i = p_->code[pc];
        int op = opOf(i);
        if (op >= kOpCount) {
            return at(pc, "unknown opcode");
        }
        // The two tests enforce the pairing in both directions: a reader needs an open call right
        // before it, and an open call needs a reader right after it.
        if (readsTop(i) && !opensTop(pc - 1)) {
            return at(pc, "open instruction without a preceding open call");
        }
        if (opensTop(pc) && (pc + 1 >= p_->sizecode || !readsTop(p_->code[pc + 1]))) {
            return at(pc, "open call not followed by an open instruction");
        }
        const char* reason = operands(pc, i);
        return reason == nullptr ? std::string() : at(pc, reason);
    }

    const char* operands(int pc, Instruction i) const {
        int a = argA(i);
        int b = argB(i);
        int c = argC(i);
        int bx = argBx(i);
        const char* badReg = "register out of range";
        const char* badK = "constant out of range";
        const char* badJump = "jump out of range";
        const char* noJump = "test not followed by a JMP";
        switch (opOf(i)) {
        case OP_MOVE:
        case OP_UNM:
        case OP_NOT:
            return reg(a) && reg(b) ? nullptr : badReg;
        case OP_LOADK:
            if (!reg(a)) {
                return badReg;
            }
            return bx < p_->sizek ? nullptr : badK;
        case OP_LOADBOOL:
            if (!reg(a)) {
                return badReg;
            }
            // A nonzero C skips the next instruction, so the one after it must be a real one.
            return c == 0 || target(pc + 2) ? nullptr : "LOADBOOL skips past the code";
        case OP_LOADNIL:
            // The range A to B is filled with nils, so it must not be reversed.
            return reg(a) && reg(b) && a <= b ? nullptr : badReg;
        case OP_GETUPVAL:
        case OP_SETUPVAL:
            if (!reg(a)) {
                return badReg;
            }
            return b < p_->nups ? nullptr : "upvalue index out of range";
        case OP_GETGLOBAL:
        case OP_SETGLOBAL:
            if (!reg(a)) {
                return badReg;
            }
            return bx < p_->sizek && p_->k[bx].tt == LUA_TSTRING ? nullptr : "global name is not a string constant";
        case OP_GETTABLE:
            if (!reg(a) || !reg(b)) {
                return badReg;
            }
            return rkProblem(c);
        case OP_SETTABLE:
        case OP_ADD:
        case OP_SUB:
        case OP_MUL:
        case OP_DIV:
        case OP_POW:
            if (!reg(a)) {
                return badReg;
            }
            return rkProblem(b, c);
        case OP_NEWTABLE:
            if (!reg(a)) {
                return badReg;
            }
            return tableHintsFit(b, c) ? nullptr : "table size hint too large";
        case OP_SELF:
            // Writes two registers, the method to A and the object to A + 1.
            if (!reg(a) || !reg(a + 1) || !reg(b)) {
                return badReg;
            }
            return rkProblem(c);
        case OP_CONCAT:
            // Joins registers B to C, so there must be at least two of them.
            return reg(a) && reg(b) && reg(c) && b < c ? nullptr : badReg;
        case OP_JMP:
            // The offset counts from the next instruction: at 10, an offset of -3 leads to 8.
            return target(pc + 1 + argSBx(i)) ? nullptr : badJump;
        case OP_EQ:
        case OP_LT:
        case OP_LE:
            if (const char* problem = rkProblem(b, c)) {
                return problem;
            }
            // The comparison either runs or skips the jump behind it. That JMP cannot be the last
            // instruction, so the skip lands inside the code.
            return followedByJump(pc) ? nullptr : noJump;
        case OP_TEST:
            if (!reg(a) || !reg(b)) {
                return badReg;
            }
            return followedByJump(pc) ? nullptr : noJump;
        case OP_CALL:
            // B counts the function with its arguments, and C is one more than the results. With A
            // = 2, B = 3 and C = 2, the arguments are in 3 and 4, and the result goes to 2. A
            // count of 0 is open and settled by the pairing test.
            if (!reg(a) || (b > 0 && !reg(a + b - 1)) || (c > 1 && !reg(a + c - 2))) {
                return badReg;
            }
            return nullptr;
        case OP_TAILCALL:
            if (!reg(a) || (b > 0 && !reg(a + b - 1))) {
                return badReg;
            }
            return c == 0 ? nullptr : "TAILCALL with C not 0";
        case OP_RETURN:
            if (b == 1) {
                // Nothing is returned, so A is not read and may lie one past the last register.
                return a <= p_->maxstacksize ? nullptr : badReg;
            }
            return reg(a) && (b < 2 || reg(a + b - 2)) ? nullptr : badReg;
        case OP_FORLOOP:
            if (!reg(a + 2)) {
                return badReg;
            }
            return target(pc + 1 + argSBx(i)) ? nullptr : badJump;
        case OP_TFORLOOP:
            if (!reg(a + c + 2)) {
                return badReg;
            }
            return followedByJump(pc) ? nullptr : noJump;
        case OP_TFORPREP:
            if (!reg(a + 2)) {
                return badReg;
            }
            return target(pc + 1 + argSBx(i)) ? nullptr : badJump;
        case OP_SETLIST:
            // Bx modulo the batch size is the number of values less one: a remainder of 2 stores
            // the three registers A + 1 to A + 3.
            return reg(a) && reg(a + bx % kFieldsPerFlush + 1) ? nullptr : badReg;
        case OP_SETLISTO:
        case OP_CLOSE:
        case OP_CLOSURE:
            // The prototype a CLOSURE names has been checked by markPseudo, so only its register
            // is left.
            return reg(a) ? nullptr : badReg;
        default:
            return "unknown opcode";
        }
    }

    // The array hint is a floating point byte: (B & 7) << (B >> 3).
    static bool tableHintsFit(int b, int c) {
        int mantissa = b & 7;
        int exponent = b >> 3;
        // The exponent is tested before the shift, which keeps the result within an int. B = 29
        // has mantissa 5 and exponent 3 and so asks for 40 slots; a mantissa of 0 asks for none,
        // whatever the exponent.
        if (mantissa != 0 && (exponent > 24 || (mantissa << exponent) > kMaxArrayHint)) {
            return false;
        }
        return c <= kMaxHashHintLog;
    }

    const Proto* p_;
    std::vector<bool> pseudo_;
};

} // namespace

// Checks this prototype alone; nested functions are left to the caller or to treeProblem.
std::string codeProblem(const Proto* p, int depth) {
    if (depth > kMaxNesting) {
        return "functions nested too deeply";
    }
    return CodeCheck(p).run();
}

std::string treeProblem(const Proto* p, int depth) {
    for (int i = 0; i < p->sizep; ++i) {
        // Nested functions go first, so their upvalue counts have been checked by the time the
        // outer function's CLOSURE instructions rely on them.
        std::string problem = treeProblem(p->p[i], depth + 1);
        if (!problem.empty()) {
            return problem;
        }
    }
    return codeProblem(p, depth);
}

} // namespace wrn::lua50
