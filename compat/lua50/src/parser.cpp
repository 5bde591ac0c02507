// The 5.0 grammar over the lexer, emitting code as it reads (one pass, no syntax tree).
#include "code.h"
#include "debuginfo.h"
#include "lua50/wrn_compile.h"

namespace wrn::lua50 {

namespace {

// Caps the recursion of chunk, subExpression, restAssign and table items, so that deeply nested
// source ends in a syntax error before it can exhaust the C++ stack.
constexpr int kMaxSyntaxLevels = 200;

// An operator is taken when its left value exceeds the limit in force, and right becomes the limit
// for its second operand. With right below left it groups to the right: a ^ b ^ c reads the second
// ^ inside the first (10 > 9), while in a - b - c the test 6 > 6 fails, giving (a - b) - c.
struct Priority {
    int left;
    int right;
};
// Indexed by BinOp.
constexpr Priority kPriority[] = {{6, 6}, {6, 6}, {7, 7}, {7, 7}, {10, 9}, {5, 4}, {3, 3},
                                  {3, 3}, {3, 3}, {3, 3}, {3, 3}, {3, 3},  {2, 2}, {1, 1}};
// Lies between * (7) and ^ (10), so -x^2 negates the power, while -x * y multiplies the negated x.
constexpr int kUnaryPriority = 8;

int binaryOp(int token) {
    switch (token) {
    case '+':
        return OprAdd;
    case '-':
        return OprSub;
    case '*':
        return OprMul;
    case '/':
        return OprDiv;
    case '^':
        return OprPow;
    case TK_CONCAT:
        return OprConcat;
    case TK_NE:
        return OprNe;
    case TK_EQ:
        return OprEq;
    case '<':
        return OprLt;
    case TK_LE:
        return OprLe;
    case '>':
        return OprGt;
    case TK_GE:
        return OprGe;
    case TK_AND:
        return OprAnd;
    case TK_OR:
        return OprOr;
    default:
        return OprNone;
    }
}

// Left-hand sides of one assignment, innermost last.
struct Assignee {
    // The nodes live in the frames of expressionStatement and restAssign, so the list lasts just
    // as long as the recursion that builds it.
    Assignee* previous;
    ExpDesc v;
};

// Progress of one table constructor. The newest list item is held back in pending because a call
// may expand to several values if it turns out to be the last. listItems counts the whole list,
// toStore those read since the last SETLIST.
struct Constructor {
    ExpDesc table;
    ExpDesc pending; // the last list item, not yet in its register
    int hashItems = 0;
    int listItems = 0;
    int toStore = 0;
};

// Packs a size into a few bits, rounding up: the low three bits hold the value after halving, the
// bits above them the number of halvings. 17 becomes 9, then 5 with e = 2, so the result is 21 and
// stands for 5 * 4 = 20. Sizes below 8 stay as they are.
int fbEncode(int x) {
    int e = 0;
    while (x >= 8) {
        x = (x + 1) >> 1;
        ++e;
    }
    return (e << 3) | x;
}

// The smallest l with 2^l at least x: 1 gives 0, 5 and 8 both give 3.
int ceilLog2(int x) {
    int l = 0;
    while ((1 << l) < x) {
        ++l;
    }
    return l;
}

// Recursive descent with one token in hand. Methods for grammar rules read from lex_ and emit into
// the function fs_ points to. An expression comes back as an ExpDesc, which may not have a
// register yet, so the caller decides whether it becomes a register, a constant operand, a jump or
// an open call. Locals occupy the lowest registers in order of declaration and temporaries are
// stacked above them, which is why freeReg has to return to activeCount after a statement.
class Parser {
public:
    Parser(std::string_view text, const std::string& chunkName) : lex_(text, shortName(chunkName)) {}

    ProtoPlan mainFunction(const std::string& chunkName) {
        ProtoPlan plan;
        plan.source = chunkName;
        FuncState fs(lex_, nullptr, plan);
        fs_ = &fs;
        lex_.next();
        chunk();
        // chunk stops at a token that closes a block, so a stray "end" at the outer level arrives
        // here and is reported.
        if (lex_.token() != TK_EOS) {
            lex_.syntaxError("`<eof>' expected");
        }
        closeFunction();
        return plan;
    }

private:
    static std::string shortName(const std::string& name) {
        char id[LUA_IDSIZE];
        chunkId(id, name.c_str(), sizeof id);
        return id;
    }

    // ---- helpers over tokens

    [[noreturn]] void errorExpected(int token) { lex_.syntaxError("`" + Lexer::tokenText(token) + "' expected"); }

    bool testNext(int token) {
        if (lex_.token() != token) {
            return false;
        }
        lex_.next();
        return true;
    }

    void check(int token) {
        if (lex_.token() != token) {
            errorExpected(token);
        }
    }

    void checkNext(int token) {
        check(token);
        lex_.next();
    }

    void checkMatch(int what, int who, int where) {
        if (testNext(what)) {
            return;
        }
        if (where == lex_.line()) {
            errorExpected(what);
        }
        lex_.syntaxError("`" + Lexer::tokenText(what) + "' expected (to close `" + Lexer::tokenText(who) +
                         "' at line " + std::to_string(where) + ")");
    }

    std::string checkName() {
        if (lex_.token() != TK_NAME) {
            lex_.syntaxError("<name> expected");
        }
        // Copied before next() replaces the current token.
        std::string name = lex_.current().text;
        lex_.next();
        return name;
    }

    ExpDesc stringExp(const std::string& s) { return ExpDesc(ExpKind::Constant, fs_->stringConstant(s)); }

    void enterLevel() {
        if (++levels_ > kMaxSyntaxLevels) {
            lex_.syntaxError("chunk has too many syntax levels");
        }
    }
    void leaveLevel() { --levels_; }

    static bool blockFollows(int token) {
        return token == TK_ELSE || token == TK_ELSEIF || token == TK_END || token == TK_UNTIL || token == TK_EOS;
    }

    // ---- variables

    void newLocal(const std::string& name, int n) {
        // n is the number of names from the same declaration that are still pending and so not yet
        // in activeCount.
        if (fs_->activeCount() + n + 1 > kMaxLocals) {
            lex_.syntaxError("too many local variables (limit=" + std::to_string(kMaxLocals) + ")");
        }
        fs_->pendingLocals.push_back(name);
    }

    // Makes the n oldest pending names visible from the current instruction on. Until then
    // findLocal does not see them, so in "local x = x" the right side still means the outer x. The
    // position in activeLocals is the local's register, so the values must already be, or be about
    // to be, placed in that order.
    void activateLocals(int n) {
        for (int i = 0; i < n; ++i) {
            fs_->plan.locals.push_back({fs_->pendingLocals[static_cast<size_t>(i)], fs_->pc(), 0});
            fs_->activeLocals.push_back(static_cast<int>(fs_->plan.locals.size()) - 1);
        }
        fs_->pendingLocals.erase(fs_->pendingLocals.begin(), fs_->pendingLocals.begin() + n);
    }

    void removeLocals(int toLevel) {
        while (fs_->activeCount() > toLevel) {
            fs_->plan.locals[static_cast<size_t>(fs_->activeLocals.back())].endpc = fs_->pc();
            fs_->activeLocals.pop_back();
        }
    }

    static int findLocal(FuncState* fs, const std::string& name) {
        // Searched from the newest back, so an inner local hides an outer one of the same name.
        for (int i = fs->activeCount() - 1; i >= 0; --i) {
            if (fs->plan.locals[static_cast<size_t>(fs->activeLocals[static_cast<size_t>(i)])].name == name) {
                return i;
            }
        }
        return -1;
    }

    // Finds the block that declared the local and marks it, so that leaving it emits OP_CLOSE.
    // activeLocals is the count at entry: a block entered with 2 locals owns level 2 and up, while
    // level 1 belongs further out. Reaching null means that the local sits at the function's own
    // level, outside its blocks.
    static void markCaptured(FuncState* fs, int level) {
        Block* b = fs->block;
        while (b != nullptr && b->activeLocals > level) {
            b = b->previous;
        }
        if (b != nullptr) {
            b->capturedLocal = true;
        }
    }

    int upvalueIndex(FuncState* fs, const std::string& name, const ExpDesc& v) {
        for (size_t i = 0; i < fs->upvalues.size(); ++i) {
            // A pair of kind and index names one variable of the parent function, so repeated uses
            // share an entry.
            if (fs->upvalues[i].kind == v.kind && fs->upvalues[i].index == v.info) {
                return static_cast<int>(i);
            }
        }
        if (static_cast<int>(fs->upvalues.size()) + 1 > kMaxUpvalues) {
            lex_.syntaxError("too many upvalues (limit=" + std::to_string(kMaxUpvalues) + ")");
        }
        fs->upvalues.push_back({v.kind, v.info});
        fs->plan.upvalueNames.push_back(name);
        return static_cast<int>(fs->upvalues.size()) - 1;
    }

    // Global when no enclosing function has the name as a local.
    void findVariable(FuncState* fs, const std::string& name, ExpDesc& v, bool base) {
        // Searches outwards through the enclosing functions; base is true just for the function
        // where the name was used, so a local found further out is marked as captured. On the way
        // back each function in between gets its own upvalue. With x local in h, g inside h and f
        // inside g, g records a Local of h and f records an Upvalue of g.
        if (fs == nullptr) {
            v = ExpDesc(ExpKind::Global, 0);
            return;
        }
        int level = findLocal(fs, name);
        if (level >= 0) {
            v = ExpDesc(ExpKind::Local, level);
            if (!base) {
                markCaptured(fs, level);
            }
            return;
        }
        findVariable(fs->parent, name, v, false);
        if (v.kind == ExpKind::Global) {
            return;
        }
        v = ExpDesc(ExpKind::Upvalue, upvalueIndex(fs, name, v));
    }

    void singleVariable(ExpDesc& v) {
        std::string name = checkName();
        findVariable(fs_, name, v, true);
        if (v.kind == ExpKind::Global) {
            // The search ends without knowing the user's constants, so the name is entered here,
            // in the current function.
            v.info = fs_->stringConstant(name);
        }
    }

    void adjustAssign(int nvars, int nexps, ExpDesc& e) {
        int extra = nvars - nexps;
        // The call already counts as one expression, hence the extra result: "local a, b, c = f()"
        // has 3 - 1 + 1 = 3 to fetch. Its first register was left reserved by callArguments, so
        // two more are taken. Surplus expressions before it can make the number negative, and then
        // no results are asked for.
        if (e.kind == ExpKind::Call) {
            ++extra;
            if (extra < 0) {
                extra = 0;
            }
            fs_->setReturns(e, extra);
            if (extra > 1) {
                fs_->reserve(extra - 1);
            }
        } else {
            if (e.kind != ExpKind::Void) {
                fs_->exp2nextreg(e);
            }
            // Variables without a value get nil, in one instruction for the whole run of
            // registers.
            if (extra > 0) {
                int reg = fs_->freeReg;
                fs_->reserve(extra);
                fs_->loadNil(reg, extra);
            }
        }
    }

    // ---- blocks and functions

    void enterBlock(Block& b, bool breakable) {
        b.breakable = breakable;
        b.activeLocals = fs_->activeCount();
        b.previous = fs_->block;
        fs_->block = &b;
    }

    void leaveBlock() {
        Block* b = fs_->block;
        fs_->block = b->previous;
        removeLocals(b->activeLocals);
        if (b->capturedLocal) {
            fs_->emitABC(OP_CLOSE, b->activeLocals, 0, 0);
        }
        fs_->freeReg = fs_->activeCount();
        // Breaks land after the OP_CLOSE above, since breakStatement emits one of its own where it
        // is needed.
        fs_->patchToHere(b->breaks);
    }

    void closeFunction() {
        removeLocals(0);
        // Emitted even after an explicit return, so the code cannot run off its end. The operand
        // is the number of values plus one, so 1 returns none.
        fs_->emitABC(OP_RETURN, 0, 1, 0);
        fs_->plan.nups = static_cast<int>(fs_->upvalues.size());
        fs_ = fs_->parent;
    }

    // Compiles a nested function into its own plan and leaves in e the instruction that creates
    // the closure, whose target register is still open. self is declared before the parameters, so
    // it takes the first register.
    void body(ExpDesc& e, bool needSelf, int line) {
        FuncState* parent = fs_;
        parent->plan.protos.emplace_back();
        int index = static_cast<int>(parent->plan.protos.size()) - 1;
        ProtoPlan plan;
        plan.lineDefined = line;
        FuncState fs(lex_, parent, plan);
        fs_ = &fs;
        checkNext('(');
        if (needSelf) {
            newLocal("self", 0);
            activateLocals(1);
        }
        parameters();
        checkNext(')');
        chunk();
        checkMatch(TK_END, TK_FUNCTION, line);
        closeFunction();
        std::vector<UpvalueRef> upvalues = std::move(fs.upvalues);
        parent->plan.protos[static_cast<size_t>(index)] = std::move(plan);
        e = ExpDesc(ExpKind::Relocable, parent->emitABx(OP_CLOSURE, 0, index));
        // One instruction per upvalue must follow OP_CLOSURE directly, in upvalue order. They are
        // not run as ordinary code but tell where to capture from: OP_MOVE names a register of the
        // parent, OP_GETUPVAL one of the parent's upvalues.
        for (const UpvalueRef& u : upvalues) {
            parent->emitABC(u.kind == ExpKind::Local ? OP_MOVE : OP_GETUPVAL, 0, u.index, 0);
        }
    }

    // Names, optionally ending in `...', which makes the local `arg'.
    void parameters() {
        int n = 0;
        bool vararg = false;
        if (lex_.token() != ')') {
            do {
                if (lex_.token() == TK_DOTS) {
                    lex_.next();
                    vararg = true;
                } else if (lex_.token() == TK_NAME) {
                    newLocal(checkName(), n++);
                } else {
                    lex_.syntaxError("<name> expected");
                }
            } while (!vararg && testNext(','));
        }
        activateLocals(n);
        // Taken at this point so that self is counted and arg is not: "function t:m(a, ...)" has
        // two parameters, with arg in register 2.
        fs_->plan.numparams = fs_->activeCount();
        fs_->plan.vararg = vararg;
        if (vararg) {
            newLocal("arg", 0);
            activateLocals(1);
        }
        fs_->reserve(fs_->activeCount());
    }

    // ---- statements

    void chunk() {
        bool last = false;
        enterLevel();
        // A return or break must end its block. The loop stops after one, and the caller then
        // reports whatever stands where the closing token should be.
        while (!last && !blockFollows(lex_.token())) {
            last = statement();
            testNext(';');
            // Drops the temporaries of the statement; the next one relies on the first free
            // register lying just above the locals.
            fs_->freeReg = fs_->activeCount();
        }
        leaveLevel();
    }

    void block() {
        Block b;
        enterBlock(b, false);
        chunk();
        leaveBlock();
    }

    bool statement() {
        int line = lex_.line();
        switch (lex_.token()) {
        case TK_IF:
            ifStatement(line);
            return false;
        case TK_WHILE:
            whileStatement(line);
            return false;
        case TK_DO:
            lex_.next();
            block();
            checkMatch(TK_END, TK_DO, line);
            return false;
        case TK_FOR:
            forStatement(line);
            return false;
        case TK_REPEAT:
            repeatStatement(line);
            return false;
        case TK_FUNCTION:
            functionStatement(line);
            return false;
        case TK_LOCAL:
            lex_.next();
            if (testNext(TK_FUNCTION)) {
                localFunction(line);
            } else {
                localStatement();
            }
            return false;
        case TK_RETURN:
            returnStatement();
            return true;
        case TK_BREAK:
            breakStatement();
            return true;
        default:
            expressionStatement();
            return false;
        }
    }

    int condition() {
        ExpDesc v;
        expression(v);
        // nil fails a condition just as false does, so it is handled as the same constant.
        if (v.kind == ExpKind::Nil) {
            v.kind = ExpKind::False;
        }
        fs_->goIfTrue(v);
        // The list of jumps taken when the condition is false; the caller has to patch it.
        return v.f;
    }

    int testThenBlock() {
        lex_.next(); // `if' or `elseif'
        int falseJumps = condition();
        checkNext(TK_THEN);
        block();
        return falseJumps;
    }

    void ifStatement(int line) {
        int escapes = kNoJump;
        int falseJumps = testThenBlock();
        while (lex_.token() == TK_ELSEIF) {
            // The jump over the remaining branches ends the branch just read. It has to be emitted
            // before falseJumps is patched, so that a false condition lands behind it.
            fs_->concatJumps(escapes, fs_->jump());
            fs_->patchToHere(falseJumps);
            falseJumps = testThenBlock();
        }
        if (lex_.token() == TK_ELSE) {
            fs_->concatJumps(escapes, fs_->jump());
            fs_->patchToHere(falseJumps);
            lex_.next();
            block();
        } else {
            // Without an else, a false last condition simply goes to the end of the statement.
            fs_->concatJumps(escapes, falseJumps);
        }
        fs_->patchToHere(escapes);
        checkMatch(TK_END, TK_IF, line);
    }

    void whileStatement(int line) {
        lex_.next();
        int start = fs_->label();
        int exits = condition();
        checkNext(TK_DO);
        Block b;
        enterBlock(b, true);
        // The body gets a block of its own inside the breakable one, so its captured locals are
        // closed before the jump back and each round has fresh ones.
        block();
        fs_->patchList(fs_->jump(), start);
        checkMatch(TK_END, TK_WHILE, line);
        leaveBlock();
        fs_->patchToHere(exits);
    }

    // The body's locals end before `until', so the condition cannot see them.
    void repeatStatement(int line) {
        lex_.next();
        int start = fs_->label();
        Block b;
        enterBlock(b, true);
        block();
        checkMatch(TK_UNTIL, TK_REPEAT, line);
        int falseJumps = condition();
        fs_->patchList(falseJumps, start);
        leaveBlock();
    }

    void breakStatement() {
        lex_.next();
        Block* b = fs_->block;
        bool captured = false;
        while (b != nullptr && !b->breakable) {
            // The break jumps past the OP_CLOSE of the blocks it leaves, so a capture in one of
            // them has to be closed here, from the loop's first register up.
            captured |= b->capturedLocal;
            b = b->previous;
        }
        if (b == nullptr) {
            lex_.syntaxError("no loop to break");
        }
        if (captured || b->capturedLocal) {
            fs_->emitABC(OP_CLOSE, b->activeLocals, 0, 0);
        }
        fs_->concatJumps(b->breaks, fs_->jump());
    }

    void expressionToNextReg() {
        ExpDesc e;
        expression(e);
        fs_->exp2nextreg(e);
    }

    // The visible variable is the counter itself: one variable for the whole loop.
    void numericFor(const std::string& name) {
        // The loop uses three neighbouring registers from base: the counter, the limit and the
        // step. Their names are activated after the expressions are read, so "for i = i, 10"
        // starts from the outer i.
        int base = fs_->freeReg;
        newLocal(name, 0);
        newLocal("(for limit)", 1);
        newLocal("(for step)", 2);
        checkNext('=');
        expressionToNextReg();
        checkNext(',');
        expressionToNextReg();
        if (testNext(',')) {
            expressionToNextReg();
        } else {
            fs_->emitABx(OP_LOADK, fs_->freeReg, fs_->numberConstant(1));
            fs_->reserve(1);
        }
        activateLocals(3);
        // OP_FORLOOP adds the step before it tests, so the step is taken off once in advance: from
        // 1 by 1 the counter is set to 0 and the first test sees 1. Entering through the test also
        // lets the body run zero times.
        fs_->emitABC(OP_SUB, base, base, base + 2);
        int prep = fs_->jump();
        checkNext(TK_DO);
        int bodyStart = fs_->label();
        block();
        fs_->patchToHere(prep);
        int loop = fs_->emitABx(OP_FORLOOP, base, 0);
        setJumpTo(loop, bodyStart);
    }

    void setJumpTo(int pc, int target) {
        Instruction& i = fs_->at(pc);
        // Offsets count from the instruction after the jump: from 10 to 3 is -8, stored as 131063.
        // The mask below keeps the opcode and A and replaces the rest.
        int offset = target - (pc + 1);
        if (offset < -kMaxArgSBx || offset > kMaxArgSBx) {
            lex_.syntaxError("control structure too long");
        }
        i = (i & 0xFF00003Fu) | static_cast<Instruction>(offset + kMaxArgSBx) << 6;
    }

    void genericFor(const std::string& first) {
        int base = fs_->freeReg;
        newLocal("(for generator)", 0);
        newLocal("(for state)", 1);
        newLocal(first, 2);
        int nvars = 1;
        while (testNext(',')) {
            newLocal(checkName(), ++nvars + 1);
        }
        checkNext(TK_IN);
        ExpDesc e;
        int nexps = expressionList(e);
        // The list is fitted to generator, state and initial control value. The third lands in the
        // first named variable, which doubles as the control variable.
        adjustAssign(3, nexps, e);
        if (nvars > 1) {
            fs_->reserve(nvars - 1);
        }
        fs_->checkStack(3); // room for the iterator's call
        activateLocals(nvars + 2);
        int prep = fs_->emitABx(OP_TFORPREP, base, 0);
        checkNext(TK_DO);
        int bodyStart = fs_->label();
        block();
        setJumpTo(prep, fs_->label());
        // The loop is entered through this instruction, so the iterator is called before the first
        // run of the body. It is followed by the jump back, which is skipped when the iterator
        // returns nil.
        fs_->emitABC(OP_TFORLOOP, base, 0, nvars - 1);
        setJumpTo(fs_->jump(), bodyStart);
    }

    void forStatement(int line) {
        Block b;
        enterBlock(b, true);
        lex_.next();
        std::string name = checkName();
        if (lex_.token() == '=') {
            numericFor(name);
        } else if (lex_.token() == ',' || lex_.token() == TK_IN) {
            genericFor(name);
        } else {
            lex_.syntaxError("`=' or `in' expected");
        }
        checkMatch(TK_END, TK_FOR, line);
        leaveBlock();
    }

    bool functionName(ExpDesc& v) {
        singleVariable(v);
        bool method = false;
        while (lex_.token() == '.') {
            field(v);
        }
        if (lex_.token() == ':') {
            method = true;
            field(v);
        }
        return method;
    }

    void functionStatement(int line) {
        lex_.next();
        ExpDesc v;
        ExpDesc b;
        bool method = functionName(v);
        body(b, method, line);
        fs_->storeVar(v, b);
        // Reading the body has moved the current line to its end; the store is put back on the
        // line of the function keyword.
        fs_->fixLine(line);
    }

    void localFunction(int line) {
        // The local will take the next free register. It is activated before the body is read, so
        // the function can call itself by name.
        ExpDesc v(ExpKind::Local, fs_->freeReg);
        newLocal(checkName(), 0);
        fs_->reserve(1);
        activateLocals(1);
        ExpDesc b;
        body(b, false, line);
        fs_->storeVar(v, b);
        // For debug information the local starts only here, once its register holds the closure.
        fs_->plan.locals[static_cast<size_t>(fs_->activeLocals.back())].startpc = fs_->pc();
    }

    void localStatement() {
        int nvars = 0;
        do {
            newLocal(checkName(), nvars++);
        } while (testNext(','));
        ExpDesc e;
        int nexps = 0;
        if (testNext('=')) {
            nexps = expressionList(e);
        }
        adjustAssign(nvars, nexps, e);
        activateLocals(nvars);
    }

    void returnStatement() {
        lex_.next();
        ExpDesc e;
        int first = 0;
        int count = 0;
        if (!blockFollows(lex_.token()) && lex_.token() != ';') {
            count = expressionList(e);
            if (e.kind == ExpKind::Call) {
                fs_->setMultiReturn(e);
                // A lone call can reuse the caller's frame, so its opcode is changed in place to
                // OP_TAILCALL.
                if (count == 1) {
                    Instruction& call = fs_->at(e.info);
                    call = (call & ~0x3Fu) | OP_TAILCALL;
                }
                first = fs_->activeCount();
                count = kMultRet;
            } else if (count == 1) {
                // A single value may be returned from wherever it already is; several must lie
                // side by side, starting just above the locals.
                first = fs_->exp2anyreg(e);
            } else {
                fs_->exp2nextreg(e);
                first = fs_->activeCount();
            }
        }
        fs_->emitABC(OP_RETURN, first, count + 1, 0);
    }

    // A local assigned here that an earlier target uses as table or key is copied first.
    void checkConflict(Assignee* list, const ExpDesc& v) {
        int extra = fs_->freeReg;
        bool conflict = false;
        for (; list != nullptr; list = list->previous) {
            if (list->v.kind == ExpKind::Indexed) {
                if (list->v.info == v.info) {
                    conflict = true;
                    list->v.info = extra;
                }
                if (list->v.aux == v.info) {
                    conflict = true;
                    list->v.aux = extra;
                }
            }
        }
        if (conflict) {
            fs_->emitABC(OP_MOVE, fs_->freeReg, v.info, 0);
            fs_->reserve(1);
        }
    }

    // Recurses once per target, reads the values at the innermost level and stores while
    // returning, so the last target is written first. With equal counts the last value goes
    // straight to its target: "a, b = 1, 2" stores 2 from its constant and 1 from a register.
    void restAssign(Assignee* lh, int nvars) {
        // Relies on the order of ExpKind: the kinds from Local to Indexed are the ones that can be
        // assigned to.
        if (lh->v.kind < ExpKind::Local || lh->v.kind > ExpKind::Indexed) {
            lex_.syntaxError("syntax error");
        }
        if (testNext(',')) {
            Assignee next{lh, {}};
            primaryExpression(next.v);
            if (next.v.kind == ExpKind::Local) {
                checkConflict(lh, next.v);
            }
            enterLevel();
            restAssign(&next, nvars + 1);
            leaveLevel();
        } else {
            checkNext('=');
            ExpDesc e;
            int nexps = expressionList(e);
            if (nexps != nvars) {
                adjustAssign(nvars, nexps, e);
                if (nexps > nvars) {
                    // Surplus values occupy the top registers and are dropped, so "a = 1, 2"
                    // stores 1.
                    fs_->freeReg -= nexps - nvars;
                }
            } else {
                fs_->setOneReturn(e);
                fs_->storeVar(lh->v, e);
                return;
            }
        }
        // Takes the topmost value; storing it frees its register, so the next outer target finds
        // its own value on top.
        ExpDesc top(ExpKind::NonReloc, fs_->freeReg - 1);
        fs_->storeVar(lh->v, top);
    }

    void expressionStatement() {
        Assignee v{nullptr, {}};
        primaryExpression(v.v);
        if (v.v.kind == ExpKind::Call) {
            Instruction& call = fs_->at(v.v.info);
            // C holds the wanted results plus one; callArguments set it to 2, and 1 asks for none.
            call = (call & ~(0x1FFu << 6)) | (1u << 6); // no results wanted
        } else {
            restAssign(&v, 1);
        }
    }

    // ---- expressions

    int expressionList(ExpDesc& e) {
        int n = 1;
        expression(e);
        while (testNext(',')) {
            fs_->exp2nextreg(e);
            expression(e);
            ++n;
        }
        return n;
    }

    void field(ExpDesc& v) {
        fs_->exp2anyreg(v);
        lex_.next(); // `.' or `:'
        ExpDesc key = stringExp(checkName());
        fs_->indexed(v, key);
    }

    void index(ExpDesc& v) {
        lex_.next(); // `['
        expression(v);
        fs_->exp2val(v);
        checkNext(']');
    }

    void callArguments(ExpDesc& f) {
        ExpDesc args;
        int line = lex_.line();
        switch (lex_.token()) {
        case '(':
            // A parenthesis on a new line could begin another statement, so it is refused rather
            // than read as a call.
            if (line != lex_.lastLine()) {
                lex_.syntaxError("ambiguous syntax (function call x new statement)");
            }
            lex_.next();
            if (lex_.token() == ')') {
                args.kind = ExpKind::Void;
            } else {
                expressionList(args);
                fs_->setMultiReturn(args);
            }
            checkMatch(')', '(', line);
            break;
        case '{':
            constructor(args);
            break;
        case TK_STRING:
            args = stringExp(lex_.current().text);
            lex_.next();
            break;
        default:
            lex_.syntaxError("function arguments expected");
        }
        int base = f.info;
        int nparams;
        if (args.kind == ExpKind::Call) {
            nparams = kMultRet;
        } else {
            if (args.kind != ExpKind::Void) {
                fs_->exp2nextreg(args);
            }
            // The arguments fill the registers above the function. With base 3, f(a, b) uses 4 and
            // 5, freeReg is 6 and the count is 2. After a colon call the object lies there too and
            // is counted.
            nparams = fs_->freeReg - (base + 1);
        }
        f = ExpDesc(ExpKind::Call, fs_->emitABC(OP_CALL, base, nparams + 1, 2));
        fs_->fixLine(line);
        // The call uses up function and arguments and leaves one result at base, until the caller
        // asks for another number.
        fs_->freeReg = base + 1;
    }

    void prefixExpression(ExpDesc& v) {
        switch (lex_.token()) {
        case '(': {
            int line = lex_.line();
            lex_.next();
            expression(v);
            checkMatch(')', '(', line);
            // Makes the contents a plain value, so (f()) gives exactly one result and (a) cannot
            // be assigned to.
            fs_->dischargeVars(v);
            return;
        }
        case TK_NAME:
            singleVariable(v);
            return;
        default:
            lex_.syntaxError("unexpected symbol");
        }
    }

    void primaryExpression(ExpDesc& v) {
        prefixExpression(v);
        for (;;) {
            switch (lex_.token()) {
            case '.':
                field(v);
                break;
            case '[': {
                fs_->exp2anyreg(v);
                ExpDesc key;
                index(key);
                fs_->indexed(v, key);
                break;
            }
            case ':': {
                lex_.next();
                ExpDesc key = stringExp(checkName());
                fs_->self(v, key);
                callArguments(v);
                break;
            }
            case '(':
            case TK_STRING:
            case '{':
                // The function has to be in the newest register because its arguments must follow
                // it directly.
                fs_->exp2nextreg(v);
                callArguments(v);
                break;
            default:
                return;
            }
        }
    }

    void simpleExpression(ExpDesc& v) {
        switch (lex_.token()) {
        case TK_NUMBER:
            v = ExpDesc(ExpKind::Constant, fs_->numberConstant(lex_.current().number));
            break;
        case TK_STRING:
            v = stringExp(lex_.current().text);
            break;
        case TK_NIL:
            v = ExpDesc(ExpKind::Nil, 0);
            break;
        case TK_TRUE:
            v = ExpDesc(ExpKind::True, 0);
            break;
        case TK_FALSE:
            v = ExpDesc(ExpKind::False, 0);
            break;
        case '{':
            constructor(v);
            return;
        case TK_FUNCTION: {
            int line = lex_.line();
            lex_.next();
            body(v, false, line);
            return;
        }
        default:
            primaryExpression(v);
            return;
        }
        lex_.next();
    }

    // Reads operators that bind tighter than limit and returns the first one it leaves for its
    // caller. In 1 + 2 * 3, the call for the right side of + has limit 6, so it takes * with 7 and
    // hands the whole product back.
    int subExpression(ExpDesc& v, int limit) {
        enterLevel();
        if (lex_.token() == TK_NOT || lex_.token() == '-') {
            int op = lex_.token() == TK_NOT ? OprNot : OprMinus;
            lex_.next();
            subExpression(v, kUnaryPriority);
            fs_->prefix(op, v);
        } else {
            simpleExpression(v);
        }
        int op = binaryOp(lex_.token());
        while (op != OprNone && kPriority[op].left > limit) {
            lex_.next();
            // Has to run before the second operand is read, as "and" and "or" must place their
            // jump over its code here.
            fs_->infix(op, v);
            ExpDesc v2;
            int nextOp = subExpression(v2, kPriority[op].right);
            fs_->posfix(op, v, v2);
            op = nextOp;
        }
        leaveLevel();
        return op;
    }

    void expression(ExpDesc& v) { subExpression(v, -1); }

    // ---- table constructors

    void flushPending(Constructor& cc) {
        if (cc.pending.kind == ExpKind::Void) {
            return;
        }
        fs_->exp2nextreg(cc.pending);
        cc.pending.kind = ExpKind::Void;
        if (cc.toStore == kFieldsPerFlush) {
            fs_->emitABx(OP_SETLIST, cc.table.info, cc.listItems - 1);
            cc.toStore = 0;
            fs_->freeReg = cc.table.info + 1;
        }
    }

    void lastListItems(Constructor& cc) {
        if (cc.toStore == 0) {
            return;
        }
        if (cc.pending.kind == ExpKind::Call) {
            fs_->setMultiReturn(cc.pending);
            fs_->emitABx(OP_SETLISTO, cc.table.info, cc.listItems - 1);
        } else {
            if (cc.pending.kind != ExpKind::Void) {
                fs_->exp2nextreg(cc.pending);
            }
            // The operand is the index of the last item less one. Of 50 items, 32 were stored
            // earlier with operand 31; the other 18 go with 49.
            fs_->emitABx(OP_SETLIST, cc.table.info, cc.listItems - 1);
        }
        fs_->freeReg = cc.table.info + 1;
    }

    void recordField(Constructor& cc) {
        // Remembered so that the registers of key and value are released after the store; a long
        // run of fields then needs no more than one.
        int reg = fs_->freeReg;
        ExpDesc key;
        if (lex_.token() == TK_NAME) {
            key = stringExp(checkName());
        } else {
            index(key);
        }
        ++cc.hashItems;
        checkNext('=');
        int rkKey = fs_->exp2rk(key);
        ExpDesc value;
        expression(value);
        fs_->emitABC(OP_SETTABLE, cc.table.info, rkKey, fs_->exp2rk(value));
        fs_->freeReg = reg;
    }

    void constructor(ExpDesc& t) {
        int line = lex_.line();
        // The sizes are unknown until the closing brace, so they are left at 0 and filled in
        // through pc at the end.
        int pc = fs_->emitABC(OP_NEWTABLE, 0, 0, 0);
        Constructor cc;
        cc.table = ExpDesc(ExpKind::Relocable, pc);
        t = ExpDesc(ExpKind::Relocable, pc);
        fs_->exp2nextreg(t);
        cc.table = t;
        checkNext('{');
        do {
            flushPending(cc);
            if (lex_.token() == '}') {
                break;
            }
            enterLevel();
            // A name needs one more token of lookahead: {x = 1} sets a field, {x} lists the value
            // of x.
            if (lex_.token() == '[' || (lex_.token() == TK_NAME && lex_.peek() == '=')) {
                recordField(cc);
            } else {
                expression(cc.pending);
                ++cc.listItems;
                ++cc.toStore;
            }
            leaveLevel();
        } while (testNext(',') || testNext(';'));
        checkMatch('}', '{', line);
        lastListItems(cc);
        Instruction& newTable = fs_->at(pc);
        // 0 means no hash part, otherwise the hint is the logarithm plus one: 1 item gives 1, 3 or
        // 4 items give 3.
        int hashHint = cc.hashItems == 0 ? 0 : ceilLog2(cc.hashItems) + 1;
        newTable = (newTable & 0xFF00003Fu) | static_cast<Instruction>(fbEncode(cc.listItems)) << 15 |
                   static_cast<Instruction>(hashHint) << 6;
    }

    Lexer lex_;
    // The innermost function being compiled. It lives in a frame of mainFunction or body, and
    // closeFunction steps back to its parent.
    FuncState* fs_ = nullptr;
    int levels_ = 0;
};

} // namespace

// Needs no lua_State: the plan is plain C++ data, turned into a runtime function later. A syntax
// error leaves as an exception, which luaL_loadbuffer turns into a status.
ProtoPlan compileSource(std::string_view text, const std::string& chunkName) {
    Parser parser(text, chunkName);
    return parser.mainFunction(chunkName);
}

} // namespace wrn::lua50
