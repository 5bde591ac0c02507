#pragma once

#include "formats/objects/xobj.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace wrn::test {

// How a saved object is laid out in bytes: stored forms the system's own writer
// never produces, so that the reader's tolerance for them can be shown.
struct XobjLayout {
    bool withName = true;                  // false: the body alone (embedded and archived forms)
    bool archivedTexts = false;            // the tail's texts with u32 lengths
    bool paddedLengths = false;            // 7-bit text lengths one group longer than needed
    std::uint32_t stateWord = 0;           // the person state's first, unkept word
    std::uint32_t presence = 1;            // stored before a present extra interaction
    std::optional<std::uint16_t> highBits; // the upper half of runs' `second` and entries' `key`; else sign bits
    std::uint8_t trueFlag = 1;             // the byte of a run whose flag is set
};

// The record as the game lays it out at the object's version; fields the version doesn't store are left out.
std::vector<std::uint8_t> buildSavedObject(const xobj::SavedObject& object, xobj::RecordKind kind,
                                           const XobjLayout& layout = {});

// A record whose every member the version stores holds a distinct non-zero value and every other member
// holds what the reader gives it, so that reading the built bytes must give it back exactly.
xobj::SavedObject sampleSavedObject(std::uint32_t version, xobj::RecordKind kind);

} // namespace wrn::test
