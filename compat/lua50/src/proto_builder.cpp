#include "lua50/wrn_proto.h"

#include "func.h"
#include "gc.h"
#include "memory.h"
#include "strings.h"

namespace wrn::lua50 {

namespace {

template <typename T> T* makeArray(lua_State* L, size_t count) {
    return count == 0 ? nullptr : reallocArray<T>(L, nullptr, 0, count);
}

// No collection runs while it builds (nothing here checks the threshold), so the unreachable parts are safe.
Proto* buildProto(lua_State* L, const ProtoPlan& plan, TString* parentSource) {
    Proto* p = newProto(L);
    p->source = plan.source.empty() && parentSource != nullptr ? parentSource
                                                               : newString(L, plan.source.data(), plan.source.size());
    p->lineDefined = plan.lineDefined;
    p->nups = static_cast<uint8_t>(plan.nups);
    p->numparams = static_cast<uint8_t>(plan.numparams);
    p->isVararg = plan.vararg ? 1 : 0;
    p->maxstacksize = static_cast<uint8_t>(plan.maxstacksize);

    p->code = makeArray<Instruction>(L, plan.code.size());
    p->sizecode = static_cast<int>(plan.code.size());
    for (size_t i = 0; i < plan.code.size(); ++i) {
        p->code[i] = plan.code[i];
    }
    p->lineinfo = makeArray<int>(L, plan.lines.size());
    p->sizelineinfo = static_cast<int>(plan.lines.size());
    for (size_t i = 0; i < plan.lines.size(); ++i) {
        p->lineinfo[i] = plan.lines[i];
    }
    // Every array is whole before it is filled, so that a memory error part way leaves a prototype the collector
    // can free.
    p->k = makeArray<Value>(L, plan.constants.size());
    p->sizek = static_cast<int>(plan.constants.size());
    for (int i = 0; i < p->sizek; ++i) {
        setNil(&p->k[i]);
    }
    for (size_t i = 0; i < plan.constants.size(); ++i) {
        const ProtoConstant& c = plan.constants[i];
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
    p->locvars = makeArray<LocVar>(L, plan.locals.size());
    p->sizelocvars = static_cast<int>(plan.locals.size());
    for (int i = 0; i < p->sizelocvars; ++i) {
        p->locvars[i] = {nullptr, 0, 0};
    }
    for (size_t i = 0; i < plan.locals.size(); ++i) {
        const ProtoLocal& local = plan.locals[i];
        p->locvars[i] = {newString(L, local.name.data(), local.name.size()), local.startpc, local.endpc};
    }
    p->upvalueNames = makeArray<TString*>(L, plan.upvalueNames.size());
    p->sizeupvalues = static_cast<int>(plan.upvalueNames.size());
    for (int i = 0; i < p->sizeupvalues; ++i) {
        p->upvalueNames[i] = nullptr;
    }
    for (size_t i = 0; i < plan.upvalueNames.size(); ++i) {
        p->upvalueNames[i] = newString(L, plan.upvalueNames[i].data(), plan.upvalueNames[i].size());
    }
    p->p = makeArray<Proto*>(L, plan.protos.size());
    p->sizep = static_cast<int>(plan.protos.size());
    for (int i = 0; i < p->sizep; ++i) {
        p->p[i] = nullptr;
    }
    for (size_t i = 0; i < plan.protos.size(); ++i) {
        p->p[i] = buildProto(L, plan.protos[i], p->source);
    }
    return p;
}

} // namespace

void pushPrototype(lua_State* L, const ProtoPlan& plan) {
    Proto* p = buildProto(L, plan, nullptr);
    LClosure* c = newLClosure(L, 0, asTable(&L->globals));
    c->p = p;
    setObject(L->top, c);
    ++L->top;
    checkGC(L);
}

} // namespace wrn::lua50
