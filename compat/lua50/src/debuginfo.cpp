#include "debuginfo.h"

#include "calls.h"
#include "meta.h"
#include "values.h"

#include <cstdio>

namespace wrn::lua50 {

void chunkId(char* out, const char* source, size_t size) {
    if (*source == '=') {
        std::snprintf(out, size, "%s", source + 1);
        return;
    }
    if (*source == '@') {
        const char* file = source + 1;
        size_t len = std::strlen(file);
        if (len < size) {
            std::snprintf(out, size, "%s", file);
        } else {
            std::snprintf(out, size, "...%s", file + len - (size - 4)); // keeps the end of a long path
        }
        return;
    }
    const char* prefix = "[string \"";
    const char* cut = "...\"]";
    size_t room = size - std::strlen(prefix) - std::strlen(cut) - 1;
    size_t len = std::strcspn(source, "\n\r");
    if (len < std::strlen(source) || len > room) {
        if (len > room) {
            len = room;
        }
        std::snprintf(out, size, "%s%.*s%s", prefix, static_cast<int>(len), source, cut);
    } else {
        std::snprintf(out, size, "%s%s\"]", prefix, source);
    }
}

int currentPc(const CallInfo* ci) {
    const Proto* p = asLClosure(ci->func)->p;
    return static_cast<int>(ci->savedpc - p->code) - 1;
}

int currentLine(const CallInfo* ci) {
    const Proto* p = asLClosure(ci->func)->p;
    int pc = currentPc(ci);
    if (pc < 0 || pc >= p->sizelineinfo) {
        return -1;
    }
    return p->lineinfo[pc];
}

namespace {

const char* localName(const Proto* p, int reg, int pc) {
    int active = 0;
    for (int i = 0; i < p->sizelocvars && p->locvars[i].startpc <= pc; ++i) {
        if (pc < p->locvars[i].endpc) {
            if (active == reg) {
                return p->locvars[i].name->data();
            }
            ++active;
        }
    }
    return nullptr;
}

const char* constantString(const Proto* p, int field) {
    if (isConstant(field)) {
        const Value* k = &p->k[field - kFirstConstant];
        if (k->tt == LUA_TSTRING) {
            return stringText(k);
        }
    }
    return nullptr;
}

// Whether instruction i may have written register reg.
bool changes(Instruction i, int reg) {
    int a = argA(i);
    switch (opOf(i)) {
    case OP_LOADNIL:
        return a <= reg && reg <= argB(i);
    case OP_SELF:
        return reg == a || reg == a + 1;
    case OP_CALL:
    case OP_TAILCALL:
        return reg >= a;
    case OP_TFORLOOP:
        return reg >= a + 2;
    case OP_TFORPREP:
        return reg == a || reg == a + 1;
    case OP_SETGLOBAL:
    case OP_SETUPVAL:
    case OP_SETTABLE:
    case OP_JMP:
    case OP_EQ:
    case OP_LT:
    case OP_LE:
    case OP_RETURN:
    case OP_SETLIST:
    case OP_SETLISTO:
    case OP_CLOSE:
        return false;
    default:
        return reg == a;
    }
}

} // namespace

const char* objectName(const Proto* p, int pc, int reg, const char** name) {
    *name = localName(p, reg, pc);
    if (*name != nullptr) {
        return "local";
    }
    // The last instruction before pc that wrote the register tells where its value came from. The scan runs forward
    // so that a CLOSURE's pseudo-instructions, which look like MOVE and GETUPVAL, are stepped over.
    int writer = -1;
    for (int at = 0; at < pc; ++at) {
        Instruction i = p->code[at];
        if (changes(i, reg)) {
            writer = at;
        }
        if (opOf(i) == OP_CLOSURE && argBx(i) < p->sizep) {
            at += p->p[argBx(i)]->nups;
        }
    }
    if (writer >= 0) {
        int at = writer;
        Instruction i = p->code[at];
        switch (opOf(i)) {
        case OP_GETGLOBAL: {
            const Value* k = &p->k[argBx(i)];
            if (k->tt == LUA_TSTRING) {
                *name = stringText(k);
                return "global";
            }
            return nullptr;
        }
        case OP_MOVE:
            if (argB(i) < argA(i)) {
                return objectName(p, at, argB(i), name);
            }
            return nullptr;
        case OP_GETTABLE:
            *name = constantString(p, argC(i));
            return *name != nullptr ? "field" : nullptr;
        case OP_SELF:
            if (reg != argA(i)) {
                return nullptr;
            }
            *name = constantString(p, argC(i));
            return *name != nullptr ? "method" : nullptr;
        default:
            return nullptr;
        }
    }
    return nullptr;
}

void addPosition(lua_State* L) {
    CallInfo* ci = L->ci;
    if (!isLuaFrame(ci)) {
        return;
    }
    int line = currentLine(ci);
    if (line < 0) {
        return;
    }
    char id[LUA_IDSIZE];
    chunkId(id, asLClosure(ci->func)->p->source->data(), sizeof id);
    const char* message = lua_tostring(L, -1);
    pushFString(L, "%s:%d: %s", id, line, message != nullptr ? message : "");
    L->top[-2] = L->top[-1];
    --L->top;
}

} // namespace wrn::lua50
