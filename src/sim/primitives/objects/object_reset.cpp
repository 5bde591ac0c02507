/*
 * Rebuilds an object's data and thread from its type's definition and hands the functions to the
 * interpreter through hooks. resetObject saves the cells that must survive, zeroes the rest, lays
 * starting values and definition words over them and then calls restartMain, which can also run
 * alone when only the thread needs a fresh start. finishSingleTileReset is a separate last step
 * for the caller, because it may overwrite data that resetObject has just set.
 */
#include "sim/primitives/objects/object_reset.h"

#include "sim/loading/type_signature.h"
#include "sim/primitives/zora/zora_reset.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace wrn::sim {
namespace {

constexpr std::size_t kResetDataCount = 114; // the values past these belong to the engine, and stay
constexpr std::size_t kMainFunction = 1;

// What outlives a reset: place, holder and slot, group, room, value and the like.
constexpr std::array<std::size_t, 19> kKeptData = {1,  2,  3,  19, 21, 24, 29,  41,  45, 46,
                                                   47, 55, 67, 79, 80, 81, 105, 106, 107};

// Object data set from definition words, (data, word).
constexpr std::array<std::pair<std::size_t, std::size_t>, 2> kFromDefinition = {{{58, 49}, {78, 13}}};
// Taken only when definition word 12 is set.
constexpr std::size_t kMoreWordsWord = 12;
constexpr std::array<std::pair<std::size_t, std::size_t>, 4> kFromMoreWords = {{{4, 6}, {5, 3}, {13, 5}, {42, 4}}};
// The lead's word for a multi-tile part.
constexpr std::size_t kLeadWordData = 7;
constexpr std::size_t kLeadWord = 45;
// Single-tile objects end their reset with these, (data, word).
constexpr std::array<std::pair<std::size_t, std::size_t>, 2> kSingleTileWords = {{{42, 106}, {82, 107}}};

// Object data that start at a value other than 0, (data, value).
constexpr std::array<std::pair<std::size_t, std::int16_t>, 6> kStartingValues = {
    {{23, 2}, {57, 255}, {72, 255}, {73, 255}, {74, 255}, {75, 255}}};

std::int16_t word(const ObjectType& type, std::size_t index) {
    return static_cast<std::int16_t>(definitionWord(type.definition, index));
}

// Each missing link, from the function table to the tree itself, returns quietly and leaves the
// thread without a frame.
void startMainTree(SimObject& object, const ObjectType& type, CodeSource& code) {
    const std::vector<objf::Function>* functions = code.objectFunctions(type);
    if (!functions || functions->size() <= kMainFunction) return;
    const std::uint16_t id = (*functions)[kMainFunction].actionTree;
    if (id == 0) return;
    // The tree may be found in another group than the type's. The frame keeps both: group is where
    // the tree was found, codeGroup remains the type's own.
    const std::uint32_t group = groupOfTree(code, type.group, id);
    std::shared_ptr<const bhav::Behavior> tree = code.behavior(group, id);
    if (!tree) return;
    Frame frame;
    // A tree with 1 argument still gets 4 parameters, and one with 6 gets 6, all 0. Both counts
    // are read before the tree pointer is moved into the frame.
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

} // namespace

// Branch and wait state belong to the old run and would otherwise carry over to the new main
// frame. Temporaries and object data are left alone here.
void restartMain(SimObject& object, const ObjectType& type, CodeSource& code) {
    object.thread.frames.clear();
    object.depthMarks.clear();
    object.thread.branchPending = false;
    object.thread.waitTicks = 0;
    object.interactionStamp = 0;
    startMainTree(object, type, code);
}

void resetObject(SimObject& object, const ObjectType& type, CodeSource& code) {
    std::array<std::int16_t, kKeptData.size()> kept{};
    for (std::size_t i = 0; i < kKeptData.size(); ++i)
        kept[i] = object.objectData[kKeptData[i]];
    // The kept cells are copied out before this fill and put back after it; everything written
    // further down relies on starting from 0.
    std::fill_n(object.objectData.begin(), kResetDataCount, std::int16_t{0});
    for (std::size_t i = 0; i < kKeptData.size(); ++i)
        object.objectData[kKeptData[i]] = kept[i];

    object.objectData[object_data::kOwnId] = object.id;
    for (auto [data, value] : kStartingValues)
        object.objectData[data] = value;
    for (auto [data, index] : kFromDefinition)
        object.objectData[data] = word(type, index);
    // A part whose lead cannot be found falls back to its own word 45.
    const ObjectType* lead = isMultiTilePart(type) ? code.multiTileMaster(type) : nullptr;
    object.objectData[kLeadWordData] = word(lead ? *lead : type, kLeadWord);
    // When word 12 is 0, data 4, 5, 13 and 42 stay at the 0 from the fill.
    if (word(type, kMoreWordsWord) != 0) {
        for (auto [data, index] : kFromMoreWords)
            object.objectData[data] = word(type, index);
    }

    object.thread.temps.fill(0);
    object.tokenContext.fill(0);
    restartMain(object, type, code);
    notePausedRun(object);
}

bool isMultiTilePart(const ObjectType& type) { return isMultiTile(type.definition); }

void finishSingleTileReset(SimObject& object, const ObjectType& type) {
    // One nonzero word is enough to copy both. With word 106 at 0 and word 107 at 5, data 42
    // becomes 0, replacing what resetObject took from word 4, and data 82 becomes 5.
    const bool anySet = std::any_of(kSingleTileWords.begin(), kSingleTileWords.end(),
                                    [&](auto pair) { return word(type, pair.second) != 0; });
    if (anySet) {
        for (auto [data, index] : kSingleTileWords)
            object.objectData[data] = word(type, index);
    }
    notePausedRun(object);
}

void installObjectReset(VmHooks& hooks) {
    hooks.resetObject = resetObject;
    hooks.restartMain = restartMain;
    hooks.resetZora = resetZora;
    hooks.finishSingleTileReset = finishSingleTileReset;
    hooks.isMultiTilePart = isMultiTilePart;
}

void installObjectReset(RebuildServices& services) { services.typeChangedSinceSave = typeChangedSinceSave; }

} // namespace wrn::sim
