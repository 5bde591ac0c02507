#pragma once

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "sim/core/code_source.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/vm/vm.h"

namespace wrn::test {

// Stand-ins for object reset, creation and interaction links, installed as the Vm's hooks. Each records its call in
// `calls` ("reset 3", "finish 3", "restart 3", "reset zora 3", "stamp 3", "value 3"); a reset empties the object's
// thread and pushes its type's main tree (object function 1) when that exists; made parts are the master's parts from
// the code source, lead first; a Zora forgets the object and answers that its stack used it when it is in `usedBy`.
class FakeObjectServices {
public:
    std::vector<std::string> calls;
    std::set<std::int16_t> usedBy;
    std::vector<std::int16_t> forgetting; // the Zora asked to forget, in order
    std::vector<std::int16_t> forgottenObjects;
    const sim::SimRandom* zoraRandom = nullptr; // the random generator the last Zora reset was given

    void install(sim::Vm& vm) {
        sim::VmHooks& hooks = vm.hooks;
        hooks.resetObject = [this](sim::SimObject& object, const sim::ObjectType& type, sim::CodeSource& code) {
            note("reset", object);
            object.thread.frames.clear();
            pushMainTree(object, type, code);
        };
        hooks.finishSingleTileReset = [this](sim::SimObject& object, const sim::ObjectType&) {
            note("finish", object);
        };
        hooks.restartMain = [this](sim::SimObject& object, const sim::ObjectType&, sim::CodeSource&) {
            note("restart", object);
        };
        hooks.resetZora = [this](sim::World&, sim::SimObject& zora, const sim::ObjectType&, sim::CodeSource&,
                                 sim::SimRandom& random) {
            note("reset zora", zora);
            zoraRandom = &random;
        };
        hooks.isMultiTilePart = [](const sim::ObjectType& type) { return sim::isMultiTile(type.definition); };
        hooks.stampBirth = [this](sim::SimObject& object, std::span<const std::int16_t>) { note("stamp", object); };
        hooks.giveValue = [this](sim::SimObject& object) { note("value", object); };
        hooks.makeParts = [](sim::World& world, sim::CodeSource& code, const sim::ObjectType& master,
                             std::span<const std::int16_t>) {
            std::vector<sim::SimObject*> parts;
            for (const sim::ObjectType* type : code.multiTileParts(master)) {
                sim::SimObject* part = world.create(type->group, type->definition, type->containerSlotCount);
                part->objectData[sim::object_data::kGroup] = parts.empty() ? part->id : parts.front()->id;
                parts.push_back(part);
            }
            return parts;
        };
        hooks.forgetObject = [this](sim::SimObject& zora, std::int16_t id) {
            forgetting.push_back(zora.id);
            forgottenObjects.push_back(id);
            return usedBy.count(zora.id) > 0;
        };
    }

    void note(const char* what, const sim::SimObject& object) {
        calls.push_back(std::string(what) + " " + std::to_string(object.id));
    }

private:
    static void pushMainTree(sim::SimObject& object, const sim::ObjectType& type, sim::CodeSource& code) {
        const std::vector<objf::Function>* functions = code.objectFunctions(type);
        if (!functions || functions->size() < 2 || (*functions)[1].actionTree == 0) return;
        std::uint16_t id = (*functions)[1].actionTree;
        std::uint32_t group = id >= 8192   ? code.semiGlobalGroup(type.group)
                              : id >= 4096 ? type.group
                                           : sim::kGlobalGroup;
        std::shared_ptr<const bhav::Behavior> tree = code.behavior(group, id);
        if (!tree) return;
        sim::Frame frame;
        frame.params.assign(std::max<std::size_t>(tree->argumentCount, 4), 0);
        frame.locals.assign(tree->localCount, 0);
        frame.tree = std::move(tree);
        frame.group = group;
        frame.codeGroup = type.group;
        frame.treeId = id;
        frame.interactionObject = object.id;
        object.thread.frames.push_back(std::move(frame));
        object.thread.codeGroup = type.group;
    }
};

} // namespace wrn::test
