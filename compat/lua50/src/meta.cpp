/*
 * Runs table access, equality, ordering and concatenation, trying the raw operation first and
 * turning to a handler from the metatable when that does not settle it. Handlers are found by
 * fastTM, which remembers absence for the early events, or by objectTM, which starts from the
 * object and does not cache. Handlers that return a value run through callTM; setTable pushes its
 * own call, with three arguments and no result. Running a handler can move the stack, so operands
 * are copied beforehand and slots are found again from offsets afterwards.
 */
#include "meta.h"

#include "calls.h"
#include "memory.h"
#include "strings.h"
#include "table.h"
#include "values.h"

namespace wrn::lua50 {

namespace {

// Longest chain of __index or __newindex tables followed before "loop in gettable"/"loop in settable".
constexpr int kMaxTagLoop = 100;

bool isText(const Value* v) { return v->tt == LUA_TSTRING || v->tt == LUA_TNUMBER; }

} // namespace

Table* metatableOf(const Value* v) {
    switch (v->tt) {
    case LUA_TTABLE:
        return asTable(v)->metatable;
    case LUA_TUSERDATA:
        return asUdata(v)->metatable;
    default:
        return nullptr;
    }
}

// A set bit answers nil without a lookup, so a store into mt has to clear absentTags before a new
// handler can be seen. Events after kTmEq get no bit and are looked up afresh. A null mt counts as
// having no handlers.
const Value* fastTM(lua_State* L, Table* mt, TagMethod event) {
    if (mt == nullptr || (mt->absentTags & (1u << event)) != 0) {
        return &kNilValue;
    }
    const Value* tm = tableGetString(mt, L->g->tmNames[event]);
    if (isNil(tm) && event <= kTmEq) {
        mt->absentTags |= static_cast<uint8_t>(1u << event);
    }
    return tm;
}

const Value* objectTM(lua_State* L, const Value* o, TagMethod event) {
    Table* mt = metatableOf(o);
    if (mt == nullptr) {
        return &kNilValue;
    }
    return tableGetString(mt, L->g->tmNames[event]);
}

Value callTM(lua_State* L, const Value* f, const Value* p1, const Value* p2) {
    // Copied first: the operands may sit on the stack that checkStack moves.
    Value args[3] = {*f, *p1, *p2};
    checkStack(L, 3);
    L->top[0] = args[0];
    L->top[1] = args[1];
    L->top[2] = args[2];
    L->top += 3;
    call(L, L->top - 3, 1);
    // The result leaves the stack here, so the stack no longer keeps it alive for the collector; a
    // caller that keeps it must store it at once.
    --L->top;
    return *L->top;
}

// result is written after the handler has run, so it must not point into the stack, which the call
// can move.
void getTable(lua_State* L, const Value* origin, const Value* keyAt, Value* result) {
    Value t = *origin;
    Value key = *keyAt;
    for (int loop = 0; loop < kMaxTagLoop; ++loop) {
        Value tm;
        if (t.tt == LUA_TTABLE) {
            Table* h = asTable(&t);
            const Value* v = tableGet(h, &key);
            if (!isNil(v)) {
                *result = *v;
                return;
            }
            const Value* handler = fastTM(L, h->metatable, kTmIndex);
            if (isNil(handler)) {
                setNil(result);
                return;
            }
            tm = *handler;
        } else {
            const Value* handler = objectTM(L, &t, kTmIndex);
            if (isNil(handler)) {
                typeError(L, loop == 0 ? origin : &t, "index");
            }
            tm = *handler;
        }
        if (tm.tt == LUA_TFUNCTION) {
            *result = callTM(L, &tm, &t, &key);
            return;
        }
        // A handler that is not a function is indexed in turn with the same key, so defaults can
        // be chained through several tables.
        t = tm;
    }
    runError(L, "loop in gettable");
}

void setTable(lua_State* L, const Value* origin, const Value* keyAt, const Value* valAt) {
    Value t = *origin;
    Value key = *keyAt;
    Value val = *valAt;
    for (int loop = 0; loop < kMaxTagLoop; ++loop) {
        Value tm;
        if (t.tt == LUA_TTABLE) {
            Table* h = asTable(&t);
            const Value* old = tableGet(h, &key);
            // A key that already has a value is overwritten directly; __newindex is asked about
            // absent keys alone.
            const Value* handler = isNil(old) ? fastTM(L, h->metatable, kTmNewIndex) : &kNilValue;
            if (isNil(handler)) {
                *tableSet(L, h, &key) = val;
                return;
            }
            tm = *handler;
        } else {
            const Value* handler = objectTM(L, &t, kTmNewIndex);
            if (isNil(handler)) {
                typeError(L, loop == 0 ? origin : &t, "index");
            }
            tm = *handler;
        }
        if (tm.tt == LUA_TFUNCTION) {
            checkStack(L, 4);
            L->top[0] = tm;
            L->top[1] = t;
            L->top[2] = key;
            L->top[3] = val;
            L->top += 4;
            call(L, L->top - 4, 0);
            return;
        }
        t = tm;
    }
    runError(L, "loop in settable");
}

bool equalValues(lua_State* L, const Value* a, const Value* b) {
    if (a->tt != b->tt) {
        return false;
    }
    if (rawEqual(a, b)) {
        return true;
    }
    if (a->tt != LUA_TTABLE && a->tt != LUA_TUSERDATA) {
        return false;
    }
    const Value* tm1 = fastTM(L, metatableOf(a), kTmEq);
    if (isNil(tm1)) {
        return false;
    }
    const Value* tm2 = fastTM(L, metatableOf(b), kTmEq);
    // Both operands must name the same handler. tm1 is not nil here, so a missing tm2 fails this
    // test too.
    if (!rawEqual(tm1, tm2)) {
        return false;
    }
    Value f = *tm1;
    Value result = callTM(L, &f, a, b);
    return !isFalse(&result);
}

bool lessThan(lua_State* L, const Value* a, const Value* b) {
    if (a->tt == b->tt) {
        if (a->tt == LUA_TNUMBER) {
            return a->n < b->n;
        }
        if (a->tt == LUA_TSTRING) {
            return compareStrings(asString(a), asString(b)) < 0;
        }
        const Value* tm1 = objectTM(L, a, kTmLt);
        if (!isNil(tm1)) {
            const Value* tm2 = objectTM(L, b, kTmLt);
            if (rawEqual(tm1, tm2)) {
                Value f = *tm1;
                Value result = callTM(L, &f, a, b);
                return !isFalse(&result);
            }
        }
    }
    orderError(L, a, b);
}

// Works from the right. Each round joins the n rightmost values into the lowest of their slots,
// then lowers total and last by n - 1. Four texts go in one round; in "a" .. "b" .. t the handler
// first gets "b" and t, and its result then meets "a".
void concatValues(lua_State* L, int total, ptrdiff_t last) {
    while (total > 1) {
        Value* top = restoreStack(L, last);
        int n = 2;
        if (!isText(top - 1) || !isText(top)) {
            const Value* tm = objectTM(L, top - 1, kTmConcat);
            if (isNil(tm)) {
                tm = objectTM(L, top, kTmConcat);
            }
            if (isNil(tm)) {
                typeError(L, isText(top - 1) ? top : top - 1, "concatenate");
            }
            Value f = *tm;
            Value a = top[-1];
            Value b = *top;
            Value result = callTM(L, &f, &a, &b);
            // The handler may have moved the stack, so the old top is stale.
            top = restoreStack(L, last);
            top[-1] = result;
        } else {
            // Numbers are converted in their own slots, where the new strings stay reachable while
            // further ones are made.
            toStringInPlace(L, top);
            toStringInPlace(L, top - 1);
            size_t len = asString(top)->len + asString(top - 1)->len;
            while (n < total && isText(top - n)) {
                toStringInPlace(L, top - n);
                size_t more = asString(top - n)->len;
                if (more > (size_t(-1) >> 2) - len) {
                    runError(L, "string size overflow");
                }
                len += more;
                ++n;
            }
            char* buffer = reserveBuffer(L, len);
            size_t at = 0;
            for (int i = n - 1; i >= 0; --i) {
                TString* s = asString(top - i);
                std::memcpy(buffer + at, s->data(), s->len);
                at += s->len;
            }
            setObject(top - n + 1, newString(L, buffer, len));
        }
        total -= n - 1;
        last -= static_cast<ptrdiff_t>((n - 1) * sizeof(Value));
    }
}

} // namespace wrn::lua50
