#pragma once

#include "sim/core/object_type.h"
#include "sim/core/sim_object.h"
#include "sim/vm/vm.h"

#include <string>
#include <vector>

namespace wrn::test {

// Stand-ins for the interpreter's reset entries that write each call into a log ("reset 3", "restart main 3",
// "reset zora 5", "finish 3"); a multi-tile part is a type whose definition word 10 is set.
inline void installRecordingResets(sim::VmHooks& hooks, std::vector<std::string>& log) {
    auto id = [](const sim::SimObject& object) { return std::to_string(object.id); };
    hooks.resetObject = [&log, id](sim::SimObject& object, const sim::ObjectType&, sim::CodeSource&) {
        log.push_back("reset " + id(object));
    };
    hooks.restartMain = [&log, id](sim::SimObject& object, const sim::ObjectType&, sim::CodeSource&) {
        log.push_back("restart main " + id(object));
    };
    hooks.resetZora = [&log, id](sim::World&, sim::SimObject& zora, const sim::ObjectType&, sim::CodeSource&,
                                 sim::SimRandom&) { log.push_back("reset zora " + id(zora)); };
    hooks.finishSingleTileReset = [&log, id](sim::SimObject& object, const sim::ObjectType&) {
        log.push_back("finish " + id(object));
    };
    hooks.isMultiTilePart = [](const sim::ObjectType& type) { return sim::isMultiTile(type.definition); };
}

} // namespace wrn::test
