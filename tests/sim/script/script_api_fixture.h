// A running lot for the script API's tests: a runtime, a World, a code source and a fresh call per run.
#pragma once

#include "sim/core/world.h"
#include "sim/neighborhood/saved_neighborhood.h"
#include "sim/script/lua_runtime.h"
#include "sim/script/lua_runtime_fixture.h"
#include "support/memory_code_source.h"
#include "support/object_definition_builder.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace wrn::sim::test_lua {

inline constexpr std::uint32_t kGroup = 0x7F001234;

struct ScriptLot {
    LuaRuntime runtime;
    World world;
    test::MemoryCodeSource code;
    ScriptCall call;
    bool withWorld = true;
    bool withCode = true;
    std::function<void(ScriptCall&)> prepare; // fills each fresh call further

    static ObjectType typeOf(objd::ObjectDefinition definition, std::uint32_t group = kGroup) {
        ObjectType type;
        type.group = group;
        type.definition = std::move(definition);
        return type;
    }

    // An object of a type the code source knows, under the GUID.
    SimObject& add(std::uint32_t guid, std::initializer_list<std::pair<std::size_t, std::uint16_t>> words = {},
                   std::size_t slots = 0, std::string name = "fixture") {
        objd::ObjectDefinition definition = test::definitionOf(words, 80, std::move(name));
        definition.words[test::objd_word::kGuidLow] = static_cast<std::uint16_t>(guid);
        definition.words[test::objd_word::kGuidHigh] = static_cast<std::uint16_t>(guid >> 16);
        if (!code.objectType(guid)) code.addType(typeOf(definition));
        return *world.create(kGroup, definition, slots);
    }
    SimObject& addPerson(std::uint32_t guid) { return add(guid, {{test::objd_word::kKind, 2}}); }

    void setNeighborhood(SavedNeighborhood saved) {
        world.setNeighborhood(std::make_shared<const SavedNeighborhood>(std::move(saved)));
    }

    bool run(std::string_view text) {
        call = {};
        call.world = withWorld ? &world : nullptr;
        call.codeSource = withCode ? &code : nullptr;
        if (prepare) prepare(call);
        return runText(runtime, text, call);
    }
    double number(const char* name) { return globalNumber(runtime.state(), name); }
    std::string text(const char* name) { return globalString(runtime.state(), name); }
};

// A new shared token.
inline std::shared_ptr<InventoryToken> tokenOf(std::uint32_t guid, std::uint16_t flags = 0, std::uint16_t category = 0,
                                               std::vector<std::int16_t> properties = {}) {
    auto made = std::make_shared<InventoryToken>();
    made->guid = guid;
    made->flags = flags;
    made->category = category;
    made->properties = std::move(properties);
    return made;
}

// The game error a failing snippet recorded and the text it raised, caught inside the script.
struct Failure {
    std::int16_t code;
    std::string message;
    bool operator==(const Failure&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Failure& failure) {
    return out << failure.code << " \"" << failure.message << "\"";
}

inline const Failure kRanToItsEnd{0, "(ran to its end)"};

inline Failure failureOf(ScriptLot& lot, std::string_view snippet) {
    std::string text = "local ok, e = pcall(function() " + std::string(snippet) +
                       " end)\nif ok then Caught = '(ran to its end)' else Caught = e end";
    if (!lot.run(text)) return {-2, "(the run failed: " + lot.call.message + ")"};
    return {lot.call.errorCode, lot.text("Caught")};
}

// What an expression gives as text, with code 0, or how it failed.
inline Failure answerOf(ScriptLot& lot, std::string_view expression) {
    Failure failure = failureOf(lot, "Answer = tostring(" + std::string(expression) + ")");
    return failure == kRanToItsEnd ? Failure{lot.call.errorCode, lot.text("Answer")} : failure;
}

} // namespace wrn::sim::test_lua
