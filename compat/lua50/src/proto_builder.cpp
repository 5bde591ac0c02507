#include "lua50/wrn_proto.h"

#include "func.h"
#include "gc.h"
#include "memory.h"
#include "strings.h"

namespace wrn::lua50 {

namespace {

template <typename T>
T* makeArray(lua_State* L, size_t count) {
    return count == 0 ? nullptr : reallocArray<T>(L, nullptr, 0, count);
}

// No collection runs while it builds (nothing here checks the threshold), so the unreachable parts are safe.
Proto* buildProto(lua_State* L, const ProtoSpec& spec, TString* parentSource) {
    Proto* p = newProto(L);
    p->source = spec.source.empty() && parentSource != nullptr ? parentSource
                                                                : newString(L, spec.source.data(), spec.source.size());
    p->lineDefined = spec.lineDefined;
    p->nups = static_cast<uint8_t>(spec.nups);
    p->numparams = static_cast<uint8_t>(spec.numparams);
    p->isVararg = spec.vararg ? 1 : 0;
    p->maxstacksize = static_cast<uint8_t>(spec.maxstacksize);

    p->code = makeArray<Instruction>(L, spec.code.size());
    p->sizecode = static_cast<int>(spec.code.size());
    for (size_t i = 0; i < spec.code.size(); ++i) {
        p->code[i] = spec.code[i];
    }
    p->lineinfo = makeArray<int>(L, spec.lines.size());
    p->sizelineinfo = static_cast<int>(spec.lines.size());
    for (size_t i = 0; i < spec.lines.size(); ++i) {
        p->lineinfo[i] = spec.lines[i];
    }
    // Every array is whole before it is filled, so that a memory error part way leaves a prototype the collector
    // can free.
    p->k = makeArray<Value>(L, spec.constants.size());
    p->sizek = static_cast<int>(spec.constants.size());
    for (int i = 0; i < p->sizek; ++i) {
        setNil(&p->k[i]);
    }
    for (size_t i = 0; i < spec.constants.size(); ++i) {
        const ProtoConstant& c = spec.constants[i];
        Value* v = &p->k[i];
        switch (c.kind) {
        case ProtoConstant::Kind::Nil:
            setNil(v);
            break;
        case ProtoConstant::Kind::Number:
            setNumber(v, c.number);
            break;
        case ProtoConstant::Kind::String:
            setObject(v, newString(L, c.text.data(), c.text.size()));
            break;
        }
    }
    p->locvars = makeArray<LocVar>(L, spec.locals.size());
    p->sizelocvars = static_cast<int>(spec.locals.size());
    for (int i = 0; i < p->sizelocvars; ++i) {
        p->locvars[i] = {nullptr, 0, 0};
    }
    for (size_t i = 0; i < spec.locals.size(); ++i) {
        const ProtoLocal& local = spec.locals[i];
        p->locvars[i] = {newString(L, local.name.data(), local.name.size()), local.startpc, local.endpc};
    }
    p->upvalueNames = makeArray<TString*>(L, spec.upvalueNames.size());
    p->sizeupvalues = static_cast<int>(spec.upvalueNames.size());
    for (int i = 0; i < p->sizeupvalues; ++i) {
        p->upvalueNames[i] = nullptr;
    }
    for (size_t i = 0; i < spec.upvalueNames.size(); ++i) {
        p->upvalueNames[i] = newString(L, spec.upvalueNames[i].data(), spec.upvalueNames[i].size());
    }
    p->p = makeArray<Proto*>(L, spec.protos.size());
    p->sizep = static_cast<int>(spec.protos.size());
    for (int i = 0; i < p->sizep; ++i) {
        p->p[i] = nullptr;
    }
    for (size_t i = 0; i < spec.protos.size(); ++i) {
        p->p[i] = buildProto(L, spec.protos[i], p->source);
    }
    return p;
}

}  // namespace

void pushPrototype(lua_State* L, const ProtoSpec& spec) {
    Proto* p = buildProto(L, spec, nullptr);
    LClosure* c = newLClosure(L, 0, asTable(&L->globals));
    c->p = p;
    setObject(L->top, c);
    ++L->top;
    checkGC(L);
}

}  // namespace wrn::lua50
