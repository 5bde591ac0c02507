/*
 * Runs Lua bytecode. execute takes the frame in L->ci and loops over its instructions, handling
 * common cases such as number arithmetic and plain table reads inline and passing the rest to
 * helpers that may call metamethods. Lua-to-Lua calls and returns stay in the same C++ call: they
 * change L->ci and jump back to reload the cached frame state. Helpers may move the stack, so
 * positions that must outlive a call are kept as offsets or computed again from base. The
 * arithmetic and comparison helpers copy their operands before calling a handler for the same
 * reason.
 */
#include "vm.h"

#include "calls.h"
#include "debuginfo.h"
#include "func.h"
#include "gc.h"
#include "meta.h"
#include "strings.h"
#include "table.h"
#include "values.h"
#include "work_charge.h"

#include <cmath>

namespace wrn::lua50 {

namespace {

// Blames the first operand that does not convert to a number: for "10" + {} that is the table, for
// {} + {} the left one.
[[noreturn]] void arithError(lua_State* L, const Value* p1, const Value* p2) {
    lua_Number n;
    typeError(L, toNumber(p1, &n) ? p2 : p1, "perform arithmetic on");
}

// The first result of the global `__pow' of the thread's globals, called with the two numbers.
Value callGlobalPow(lua_State* L, lua_Number a, lua_Number b) {
    // A raw read that ignores any metatable on the globals, repeated for each power, so a replaced
    // `__pow' takes effect at once.
    Value f = *tableGetString(asTable(&L->globals), newString(L, "__pow"));
    if (f.tt != LUA_TFUNCTION) {
        runError(L, "`__pow' (`^' operator) is not a function");
    }
    Value x;
    Value y;
    setNumber(&x, a);
    setNumber(&y, b);
    return callTM(L, &f, &x, &y);
}

// Strings that convert count as numbers, so "10" + 1 gives 11 and no handler is looked up.
// Otherwise the left operand's handler is tried before the right one's, and it gets the operands
// in their original order.
Value arith(lua_State* L, const Value* rb, const Value* rc, TagMethod event) {
    lua_Number b;
    lua_Number c;
    if (toNumber(rb, &b) && toNumber(rc, &c)) {
        Value result;
        switch (event) {
        case kTmAdd:
            setNumber(&result, b + c);
            return result;
        case kTmSub:
            setNumber(&result, b - c);
            return result;
        case kTmMul:
            setNumber(&result, b * c);
            return result;
        case kTmDiv:
            setNumber(&result, b / c);
            return result;
        // Reached for kTmPow: even two plain numbers are raised by the global function.
        default:
            return callGlobalPow(L, b, c);
        }
    }
    const Value* tm = objectTM(L, rb, event);
    if (isNil(tm)) {
        tm = objectTM(L, rc, event);
    }
    if (isNil(tm)) {
        arithError(L, rb, rc);
    }
    // rb and rc may point into the stack, which the call can move, so the handler and operands are
    // copied first.
    Value f = *tm;
    Value x = *rb;
    Value y = *rc;
    return callTM(L, &f, &x, &y);
}

// False means no usable handler was found and *result was not written. Both operands must give the
// same handler; two different ones count as none.
bool callOrderTM(lua_State* L, const Value* a, const Value* b, TagMethod event, bool* result) {
    const Value* tm1 = objectTM(L, a, event);
    if (isNil(tm1)) {
        return false;
    }
    const Value* tm2 = objectTM(L, b, event);
    if (!rawEqual(tm1, tm2)) {
        return false;
    }
    Value f = *tm1;
    Value x = *a;
    Value y = *b;
    Value r = callTM(L, &f, &x, &y);
    *result = !isFalse(&r);
    return true;
}

// Converts a numeric string in a loop slot in place; false when the slot holds no number.
bool forNumber(Value* v) {
    lua_Number n;
    if (v->tt == LUA_TNUMBER) {
        return true;
    }
    if (!toNumber(v, &n)) {
        return false;
    }
    setNumber(v, n);
    return true;
}

} // namespace

void countHook(lua_State* L) {
    // Refilled before the early return, so counting goes on even while hooks are barred or unset.
    L->hookcount = L->basehookcount;
    if (!L->allowhook || L->hook == nullptr) {
        return;
    }
    CallInfo* ci = L->ci;
    // Both tops are saved as offsets because checkStack and the hook may move the stack.
    ptrdiff_t top = saveStack(L, L->top);
    ptrdiff_t ciTop = saveStack(L, ci->top);
    checkStack(L, LUA_MINSTACK);
    ci->top = L->top + LUA_MINSTACK;
    lua_Debug ar;
    ar.event = LUA_HOOKCOUNT;
    ar.i_ci = static_cast<int>(ci - L->base_ci);
    // Instructions run by the hook still count down, but this stops them from calling the hook
    // again.
    L->allowhook = false;
    L->hook(L, &ar);
    L->allowhook = true;
    // Goes through L->ci rather than the local ci, since the call-info array may have moved during
    // the hook.
    L->ci->top = restoreStack(L, ciTop);
    L->top = restoreStack(L, top);
}

// Numbers and strings compare directly. Other values of equal type try `__le' first, then `__lt'
// with the operands swapped and the answer negated: a <= b becomes not (b < a). Operands of
// different types go straight to the error.
bool lessEqual(lua_State* L, const Value* a, const Value* b) {
    if (a->tt == b->tt) {
        if (a->tt == LUA_TNUMBER) {
            return a->n <= b->n;
        }
        if (a->tt == LUA_TSTRING) {
            return compareStrings(asString(a), asString(b)) <= 0;
        }
        bool result;
        if (callOrderTM(L, a, b, kTmLe, &result)) {
            return result;
        }
        if (callOrderTM(L, b, a, kTmLt, &result)) {
            return !result;
        }
    }
    orderError(L, a, b);
}

// L->ci must be a Lua function's frame with savedpc set to the instruction to start from. If that
// function calls another Lua function, frames goes from 1 to 2, back to 1 when the callee returns,
// and to 0 when the first one does, which ends the run.
void execute(lua_State* L) {
    int frames = 1; // Lua frames this run owns; it returns when the first of them does
reentry:
    // All cached locals are rebuilt here from L, for a new callee, a tail-called function or a
    // caller being resumed. savedpc tells where to go on, so it must be stored before control
    // leaves a frame.
    CallInfo* ci = L->ci;
    LClosure* cl = asLClosure(ci->func);
    Proto* proto = cl->p;
    const Value* k = proto->k;
    const Instruction* pc = ci->savedpc;
    Value* base = L->base;

    uint8_t hookmask = L->hookmask; // a C function or metamethod may change it: read again after each

// Anything that can call a metamethod, a hook or raise may move the stack and the call-info array.
#define PROTECT(x)                                                                                                     \
    do {                                                                                                               \
        ci->savedpc = pc;                                                                                              \
        x;                                                                                                             \
        ci = L->ci;                                                                                                    \
        base = L->base;                                                                                                \
        hookmask = L->hookmask;                                                                                        \
    } while (0)
// These read base at the moment they are expanded, so use them again after a PROTECT instead of
// keeping a pointer from before it.
#define RA() (base + argA(i))
#define RB() (base + argB(i))
// An operand from kFirstConstant up picks a constant: kFirstConstant + 3 means k[3], while plain 3
// means base[3].
#define RKB() (isConstant(argB(i)) ? k + argB(i) - kFirstConstant : base + argB(i))
#define RKC() (isConstant(argC(i)) ? k + argC(i) - kFirstConstant : base + argC(i))

    for (;;) {
        // pc already points at the next instruction, so jump offsets count from there and ++pc
        // skips one instruction.
        const Instruction i = *pc++;
        if ((hookmask & LUA_MASKCOUNT) != 0 && --L->hookcount == 0) {
            PROTECT(countHook(L));
        }
        switch (opOf(i)) {
        case OP_MOVE:
            *RA() = *RB();
            break;
        case OP_LOADK:
            *RA() = k[argBx(i)];
            break;
        case OP_LOADBOOL:
            setBoolean(RA(), argB(i));
            if (argC(i) != 0) {
                ++pc;
            }
            break;
        case OP_LOADNIL:
            // Both ends are included: A = 2 and B = 4 clear registers 2, 3 and 4.
            for (Value* v = RA(); v <= RB(); ++v) {
                setNil(v);
            }
            break;
        // v points to where the variable lives now, a stack slot or its closed copy, so closures
        // that share the upvalue see each other's writes.
        case OP_GETUPVAL:
            *RA() = *cl->upvals()[argB(i)]->v;
            break;
        case OP_GETGLOBAL: {
            const Value* name = &k[argBx(i)];
            // The raw result is final when it is not nil or the table has no metatable. Otherwise
            // getTable must run, as an `__index' handler may supply the value.
            const Value* hit = name->tt == LUA_TSTRING ? tableGetString(cl->env, asString(name)) : &kNilValue;
            if (name->tt == LUA_TSTRING && (!isNil(hit) || cl->env->metatable == nullptr)) {
                *RA() = *hit;
                break;
            }
            Value env;
            setObject(&env, cl->env);
            // Received in a local and stored through RA() afterwards, because getTable may move
            // the stack and leave a register pointer stale.
            Value result;
            PROTECT(getTable(L, &env, &k[argBx(i)], &result));
            *RA() = result;
            break;
        }
        case OP_GETTABLE: {
            const Value* t = RB();
            if (t->tt == LUA_TTABLE) {
                const Value* hit = tableGet(asTable(t), RKC());
                if (!isNil(hit) || asTable(t)->metatable == nullptr) {
                    *RA() = *hit;
                    break;
                }
            }
            Value result;
            PROTECT(getTable(L, RB(), RKC(), &result));
            *RA() = result;
            break;
        }
        case OP_SETGLOBAL: {
            Value env;
            setObject(&env, cl->env);
            PROTECT(setTable(L, &env, &k[argBx(i)], RA()));
            break;
        }
        case OP_SETUPVAL:
            *cl->upvals()[argB(i)]->v = *RA();
            break;
        case OP_SETTABLE: {
            const Value* t = RA();
            // Without a metatable no `__newindex' can apply, so the slot is written directly. It
            // lies inside the table and not on the stack, so it survives PROTECT, while RKC() is
            // read with the fresh base.
            if (t->tt == LUA_TTABLE && asTable(t)->metatable == nullptr) {
                Value* slot;
                PROTECT(slot = tableSet(L, asTable(RA()), RKB()));
                *slot = *RKC();
                break;
            }
            PROTECT(setTable(L, RA(), RKB(), RKC()));
            break;
        }
        case OP_NEWTABLE: {
            // B packs the array hint as its low three bits shifted left by the remaining bits: 29
            // is 5 << 3, or 40 slots. C is one more than the log2 of the hash size: 4 asks for 8
            // nodes and 0 for no hash part.
            int b = argB(i);
            int c = argC(i);
            // Only hints: sizes beyond what any table here reaches are cut down.
            int narray = (b & 7) << (b >> 3 > 24 ? 24 : b >> 3);
            int lnhash = c == 0 ? -1 : (c - 1 > 24 ? 24 : c - 1);
            // The capped shift alone can still give 7 << 24, so the product is cut as well.
            narray = narray > (1 << 24) ? 1 << 24 : narray;
            // The room is cleared at once, so it is charged first: a loop of huge hints stops at its count hook.
            size_t slots = size_t(narray) + (lnhash < 0 ? 0 : size_t(1) << lnhash);
            PROTECT(charge(L, Work{.bytes = slots * sizeof(Value)}));
            PROTECT(setObject(RA(), newTable(L, narray, lnhash)));
            // Runs after the table is in its register, where the collector can reach it.
            PROTECT(checkGC(L));
            break;
        }
        case OP_SELF: {
            // Copied first because A and B may name the same register, which the method then
            // overwrites. The object also goes to A + 1 as the call's first argument.
            Value object = *RB();
            base[argA(i) + 1] = object;
            if (object.tt == LUA_TTABLE) {
                // The method is usually one __index table away.
                Table* t = asTable(&object);
                const Value* hit = tableGet(t, RKC());
                if (isNil(hit) && t->metatable != nullptr) {
                    const Value* handler = fastTM(L, t->metatable, kTmIndex);
                    if (handler->tt == LUA_TTABLE) {
                        const Value* inherited = tableGet(asTable(handler), RKC());
                        // A nil from the handler table is final only if that table has no
                        // metatable of its own. A nil hit still takes the slow path below, which
                        // also serves handlers that are functions.
                        if (!isNil(inherited) || asTable(handler)->metatable == nullptr) {
                            hit = inherited;
                        }
                    }
                }
                if (!isNil(hit) || t->metatable == nullptr) {
                    *RA() = *hit;
                    break;
                }
            }
            Value result;
            PROTECT(getTable(L, RB(), RKC(), &result)); // from its slot, which names it in an error
            *RA() = result;
            break;
        }
        case OP_ADD:
        case OP_SUB:
        case OP_MUL:
        case OP_DIV: {
            const Value* rb = RKB();
            const Value* rc = RKC();
            if (rb->tt == LUA_TNUMBER && rc->tt == LUA_TNUMBER) {
                lua_Number b = rb->n;
                lua_Number c = rc->n;
                lua_Number r = opOf(i) == OP_ADD   ? b + c
                               : opOf(i) == OP_SUB ? b - c
                               : opOf(i) == OP_MUL ? b * c
                                                   : b / c;
                setNumber(RA(), r);
            } else {
                // Indexed by distance from OP_ADD, so the four opcodes must stay consecutive and
                // in this order.
                static constexpr TagMethod events[] = {kTmAdd, kTmSub, kTmMul, kTmDiv};
                Value result;
                PROTECT(result = arith(L, rb, rc, events[opOf(i) - OP_ADD]));
                *RA() = result;
            }
            break;
        }
        case OP_POW: {
            Value result;
            PROTECT(result = arith(L, RKB(), RKC(), kTmPow));
            *RA() = result;
            break;
        }
        case OP_UNM: {
            const Value* rb = RB();
            lua_Number n;
            if (toNumber(rb, &n)) {
                setNumber(RA(), -n);
            } else {
                const Value* tm = objectTM(L, rb, kTmUnm);
                if (isNil(tm)) {
                    PROTECT(arithError(L, rb, rb));
                }
                Value f = *tm;
                // The handler gets the single operand twice, copied because the call may move the
                // stack.
                Value x = *rb;
                Value result;
                PROTECT(result = callTM(L, &f, &x, &x));
                *RA() = result;
            }
            break;
        }
        case OP_NOT:
            setBoolean(RA(), isFalse(RB()));
            break;
        case OP_CONCAT: {
            int b = argB(i);
            int c = argC(i);
            // Joins registers B to C, so B = 2 and C = 4 join three values. The last one is passed
            // as an offset since the stack may move, and the result is left in register B.
            PROTECT(concatValues(L, c - b + 1, saveStack(L, base + c)));
            // A `__concat' handler may return something other than a string, which has no length
            // to charge for.
            if (base[b].tt == LUA_TSTRING) {
                PROTECT(charge(L, Work{.bytes = asString(base + b)->len}));
            }
            base[argA(i)] = base[b];
            PROTECT(checkGC(L));
            break;
        }
        case OP_JMP:
            pc += argSBx(i);
            break;
        // A holds the outcome that lets the next instruction run; the opposite outcome skips it.
        // The other two comparisons work alike.
        case OP_EQ: {
            bool equal;
            PROTECT(equal = equalValues(L, RKB(), RKC()));
            if (equal != (argA(i) != 0)) {
                ++pc;
            }
            break;
        }
        case OP_LT: {
            bool less;
            PROTECT(less = lessThan(L, RKB(), RKC()));
            if (less != (argA(i) != 0)) {
                ++pc;
            }
            break;
        }
        case OP_LE: {
            bool lessOrEqual;
            PROTECT(lessOrEqual = lessEqual(L, RKB(), RKC()));
            if (lessOrEqual != (argA(i) != 0)) {
                ++pc;
            }
            break;
        }
        case OP_TEST: {
            const Value* rb = RB();
            // C = 0 copies a false value, as `and' needs, and C = 1 copies a true one, as `or'
            // needs. If the value is not copied, the next instruction is skipped.
            if (isFalse(rb) != (argC(i) != 0)) {
                *RA() = *rb;
            } else {
                ++pc;
            }
            break;
        }
        case OP_CALL: {
            Value* ra = RA();
            int b = argB(i);
            int nresults = argC(i) - 1;
            // B counts the function and its arguments, so 3 means two arguments. With 0 the
            // arguments run up to the L->top left by an earlier instruction with an open result
            // count.
            if (b != 0) {
                L->top = ra + b;
            }
            ci->savedpc = pc;
            if (precall(L, ra, nresults) == CallKind::Lua) {
                ++frames;
                goto reentry;
            }
            // A C function ran; its results are in place.
            ci = L->ci;
            // With a fixed result count the top returns to the frame's limit. With -1 it stays
            // put, as it marks the end of the results for the next instruction.
            if (nresults >= 0) {
                L->top = ci->top;
            }
            base = L->base;
            hookmask = L->hookmask;
            break;
        }
        case OP_TAILCALL: {
            Value* ra = RA();
            int b = argB(i);
            if (b != 0) {
                L->top = ra + b;
            }
            ci->savedpc = pc;
            // Captured locals must leave the frame before the called function takes over its
            // slots.
            if (L->openupval != nullptr) {
                closeUpvalues(L, base);
            }
            // The new frame replaces the current one, so frames does not change.
            if (tailcall(L, ra) == CallKind::Lua) {
                goto reentry;
            }
            ci = L->ci;
            base = L->base; // a C function ran: the RETURN A 0 that follows hands its results on
            break;
        }
        case OP_RETURN: {
            Value* ra = RA();
            int b = argB(i);
            // B is one more than the number of results: 1 returns none, 3 returns two, and 0
            // returns everything up to L->top.
            if (b != 0) {
                L->top = ra + b - 1;
            }
            if (L->openupval != nullptr) {
                closeUpvalues(L, base);
            }
            // Read before finishCall, which leaves this frame.
            int wanted = ci->nresults;
            finishCall(L, ra, wanted);
            if (--frames == 0) {
                return;
            }
            // An open count (-1) keeps L->top at the end of the results, which the caller's next
            // instruction reads.
            if (wanted >= 0) {
                L->top = L->ci->top;
            }
            goto reentry;
        }
        case OP_FORLOOP: {
            Value* ra = RA();
            // A numeric string is refused here, while the limit and step are converted in their
            // slots, so later passes find numbers there.
            if (ra->tt != LUA_TNUMBER) {
                PROTECT(runError(L, "`for' initial value must be a number"));
            }
            if (!forNumber(ra + 1)) {
                PROTECT(runError(L, "`for' limit must be a number"));
            }
            if (!forNumber(ra + 2)) {
                PROTECT(runError(L, "`for' step must be a number"));
            }
            lua_Number step = ra[2].n;
            // The step is added before the test, so the slot must start one step below the first
            // value: for 1 to 3 it holds 0, the body sees 1, 2 and 3, and 4 ends the loop without
            // being stored. A zero step uses the downward test.
            lua_Number index = ra->n + step;
            lua_Number limit = ra[1].n;
            if (step > 0 ? index <= limit : index >= limit) {
                setNumber(ra, index);
                pc += argSBx(i);
            }
            break;
        }
        case OP_TFORLOOP: {
            // A holds the iterator, A + 1 its state and A + 2 the first variable, which is also
            // the control value. With C = 1 there are two variables, in A + 2 and A + 3, and the
            // call is built at A + 4 to A + 6.
            int vars = argC(i) + 1;
            ptrdiff_t ra = saveStack(L, RA());
            // The call sits just above the loop variables, which may reach past the frame's registers.
            Value* callBase = RA() + 2 + vars;
            // Room for the function and two arguments, plus as many slots again as there are
            // results.
            ptrdiff_t needed = (callBase + 3 + vars) - L->top;
            if (needed > 0) {
                PROTECT(checkStack(L, static_cast<int>(needed)));
            }
            Value* a = restoreStack(L, ra);
            callBase = a + 2 + vars;
            // The call works on copies, because it overwrites its own slots with the results and
            // the iterator and state are needed on the next pass.
            callBase[0] = a[0];
            callBase[1] = a[1];
            callBase[2] = a[2];
            L->top = callBase + 3;
            PROTECT(call(L, callBase, vars));
            L->top = L->ci->top;
            a = restoreStack(L, ra);
            callBase = a + 2 + vars;
            for (int v = 0; v < vars; ++v) {
                a[2 + v] = callBase[v];
            }
            // A nil first result ends the loop by skipping the next instruction.
            if (isNil(a + 2)) {
                ++pc;
            }
            break;
        }
        case OP_TFORPREP: {
            Value* ra = RA();
            // Lets a bare table stand where an iterator is expected: the table becomes the state
            // and the global `next' the iterator.
            if (ra->tt == LUA_TTABLE) {
                ra[1] = *ra;
                PROTECT(*RA() = *tableGetString(asTable(&L->globals), newString(L, "next")));
            }
            pc += argSBx(i);
            break;
        }
        case OP_SETLIST:
        case OP_SETLISTO: {
            Value* ra = RA();
            if (ra->tt != LUA_TTABLE) {
                PROTECT(typeError(L, ra, "index"));
            }
            int bx = argBx(i);
            // bx is the zero-based position of the batch's last item. If kFieldsPerFlush were 32,
            // bx = 34 would give n = 3 and first = 32, filling keys 33 to 35. The open form
            // instead takes all values between the table and L->top.
            int n = opOf(i) == OP_SETLIST ? (bx % kFieldsPerFlush) + 1 : static_cast<int>(L->top - ra) - 1;
            int first = bx - bx % kFieldsPerFlush;
            Table* t = asTable(ra);
            for (int item = 1; item <= n; ++item) {
                Value* slot;
                // Each store may rebuild the table, so a slot is good only for the write right
                // after it.
                PROTECT(slot = tableSetInt(L, t, first + item));
                *slot = base[argA(i) + item];
            }
            L->top = ci->top;
            break;
        }
        case OP_CLOSE:
            closeUpvalues(L, RA());
            break;
        case OP_CLOSURE: {
            Proto* p = proto->p[argBx(i)];
            LClosure* made;
            PROTECT(made = newLClosure(L, p->nups, cl->env));
            made->p = p;
            // One pseudo instruction per upvalue follows OP_CLOSURE. Advancing pc here consumes
            // them, so they are never run as code.
            for (int j = 0; j < p->nups; ++j, ++pc) {
                Instruction pseudo = *pc;
                if (opOf(pseudo) == OP_GETUPVAL) {
                    // The variable belongs to an outer function, so the new closure shares the
                    // enclosing closure's upvalue; otherwise it is a register of this frame and
                    // findUpval supplies the upvalue.
                    made->upvals()[j] = cl->upvals()[argB(pseudo)];
                } else {
                    PROTECT(made->upvals()[j] = findUpval(L, base + argB(pseudo)));
                }
            }
            setObject(RA(), made);
            PROTECT(checkGC(L));
            break;
        }
        default:
            PROTECT(runError(L, "bad instruction"));
        }
    }
#undef PROTECT
#undef RA
#undef RB
#undef RKB
#undef RKC
}

} // namespace wrn::lua50
