/*
 * Condenses the code behind an object type into four 32-bit numbers and compares them with those
 * kept in a type table entry. The init and main trees are each walked through their calls to sum
 * tree versions, and two words of the definition join them. The four are packed into two 64-bit
 * words, which are cut into 16-bit halves for the comparison.
 */
#include "sim/loading/type_signature.h"

#include <algorithm>
#include <bitset>
#include <memory>
#include <vector>

namespace wrn::sim {
namespace {

constexpr std::uint32_t kTreeIds = 32768;
constexpr std::uint16_t kFirstCall = 256; // a signed opcode from here up calls the tree of that id

std::uint32_t functionSignature(CodeSource& code, const ObjectType& type, const std::vector<objf::Function>* functions,
                                std::size_t index) {
    if (!functions || index >= functions->size()) return 0;
    return treeSignature(code, type.group, (*functions)[index].actionTree);
}

} // namespace

std::uint32_t treeSignature(CodeSource& code, std::uint32_t group, std::uint16_t tree) {
    if (tree == 0) return 0;
    std::bitset<kTreeIds> visited;
    std::vector<std::uint16_t> pending{tree};
    std::uint32_t sum = 0;
    std::uint32_t ownVersion = 0;
    while (!pending.empty()) {
        std::uint16_t id = pending.back();
        pending.pop_back();
        // Trees may call each other in circles or share a callee; skipping those already counted
        // ends the walk and keeps each version in the sum once.
        if (id >= kTreeIds || visited[id]) continue;
        visited[id] = true;
        std::shared_ptr<const bhav::Behavior> behavior = code.behavior(groupOfTree(code, group, id), id);
        // A tree the code source can't give adds nothing, and the walk goes on with the others.
        if (!behavior) continue;
        sum += behavior->treeVersion;
        if (id == tree) ownVersion = behavior->treeVersion;
        for (const bhav::Instruction& instruction : behavior->instructions) {
            // Read as signed, opcodes from 32768 up turn negative and count as no call, which
            // keeps the pushed ids inside the bitset.
            auto called = static_cast<std::int16_t>(instruction.opcode);
            if (called >= kFirstCall && !visited[static_cast<std::uint16_t>(called)])
                pending.push_back(static_cast<std::uint16_t>(called));
        }
    }
    // A tree of version 3 that calls one of version 5 signs as 8 + (3 << 16) = 196616.
    return sum + (ownVersion << 16);
}

SavedTypeValues savedTypeValues(CodeSource& code, const ObjectType& type) {
    const std::vector<objf::Function>* functions = code.objectFunctions(type);
    std::uint64_t init = functionSignature(code, type, functions, 0);
    std::uint64_t main = functionSignature(code, type, functions, 1);
    std::uint64_t attributes = definitionWord(type.definition, kAttributeCountWord);
    std::uint64_t arrays = definitionWord(type.definition, kArrayCountWord);
    return {init | main << 32, attributes | arrays << 32};
}

std::array<std::int16_t, 8> typeValueHalves(const SavedTypeValues& values) {
    std::array<std::int16_t, 8> halves{};
    // Half 5, for example, is the second word shifted right by 16: the upper part of the attribute
    // count.
    for (std::size_t half = 0; half < halves.size(); ++half)
        halves[half] = static_cast<std::int16_t>(values[half / 4] >> (half % 4 * 16));
    return halves;
}

bool typeChangedSinceSave(CodeSource& code, const ObjectType& type, const objt::Entry& entry) {
    const std::array<std::int16_t, 8> halves = typeValueHalves(savedTypeValues(code, type));
    return !std::equal(halves.begin(), halves.end(), entry.values.begin());
}

} // namespace wrn::sim
