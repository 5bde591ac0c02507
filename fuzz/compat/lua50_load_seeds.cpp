/*
 * Assembles Lua 5.0 bytecode by hand and hands it to the sink as binary chunks. `plan` fills the
 * fields that the seeds share, callers set what differs, and `lua50Chunk` turns the finished plan
 * into bytes.
 */
#include "seed_sink.h"
#include "support/lua50_asm.h"
#include "support/lua50_chunk.h"

#include <string>

using namespace wrn::test::lua50asm;

namespace {

wrn::lua50::ProtoPlan plan(std::vector<uint32_t> code, std::vector<wrn::lua50::ProtoConstant> k = {}) {
    wrn::lua50::ProtoPlan p;
    p.source = "=seed";
    p.code = std::move(code);
    p.constants = std::move(k);
    p.maxstacksize = 8;
    // One line entry per instruction; the count comes from `p.code` because `code` has been moved
    // from.
    p.lines.assign(p.code.size(), 1);
    return p;
}

} // namespace

// Small checked chunks with loops, lists, closures and every constant type, from the runtime's chunk writer.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    using wrn::lua50::ProtoConstant;
    seeds.add("smallest.luac", test::lua50Chunk(plan({ret(0, 1)})));
    seeds.add(
        "constants.luac",
        test::lua50Chunk(plan({loadk(0, 0), loadk(1, 1), loadk(2, 2), getglobal(3, 1), ret(0, 4)},
                              {ProtoConstant::of(1.5), ProtoConstant::of(std::string("g")), ProtoConstant::nil()})));
    // Subtracting the step first lets `forloop` add it back: register 0 goes 1, 0, then 1 to 10.
    // `jmp(1)` skips the `add` to reach the test, and register 3 ends at 1 + 55 = 56.
    seeds.add("loop.luac", test::lua50Chunk(plan({loadk(0, 0), loadk(1, 1), loadk(2, 0), loadk(3, 0), sub(0, 0, 2),
                                                  jmp(1), add(3, 3, 0), forloop(0, -2), ret(3, 2), ret(0, 1)},
                                                 {ProtoConstant::of(1.0), ProtoConstant::of(10.0)})));
    seeds.add("list.luac", test::lua50Chunk(plan({newtable(0, 3, 0), loadk(1, 0), loadk(2, 0), setlist(0, 1),
                                                  call(0, 1, 0), setlisto(0, 0), ret(0, 2)},
                                                 {ProtoConstant::of(2.0)})));
    wrn::lua50::ProtoPlan inner =
        plan({getupval(0, 0), eq(1, 0, 250), jmp(1), setupval(0, 0), ret(0, 2)}, {ProtoConstant::nil()});
    inner.source.clear();
    inner.nups = 1;
    inner.upvalueNames = {"x"};
    // The `move` after `closure` isn't run as a move: it names register 0 as the captured
    // variable, one such line per upvalue, matching `inner.nups`.
    wrn::lua50::ProtoPlan outer =
        plan({loadnil(0, 1), closure(1, 0), move(0, 0), tailcall(1, 1), ret(1, 0), ret(0, 1)});
    outer.locals = {{"x", 1, 6}};
    outer.protos = {inner};
    seeds.add("closure.luac", test::lua50Chunk(outer));
}
