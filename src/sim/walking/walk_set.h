#pragma once

#include "sim/walking/walk_clips.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The clips of a Zora's assigned locomotion (its walk set). The set is three text lines, each a comma-separated
// list of entries "name" or "name(fallback)"; text from an "@" on is ignored and spaces and tabs around a name
// are trimmed. Species 1, 2 and 3 are pets, anything else a person.
namespace wrn::sim {

// The live lot's lookup of a clip by name; an empty function stands for a lot without one.
using ClipLookup = std::function<std::optional<LocoClip>(const std::string& name)>;

using WalkSetLines = std::array<std::string, 3>;

// Every clip the lines name that the lookup finds, in line and entry order. Turn names are tried at 0, 45, 90,
// 135 and 180 degrees; a name missing under the Zora's own prefix is tried under its fallback prefix. Clips of
// kind 0, and loops (kind 100) that don't move, are left out.
std::vector<LocoClip> walkSetClips(const WalkSetLines& lines, int age, int sex, const ClipLookup& lookup, int species);

// The first and the second clip of a kind.
std::optional<LocoClip> walkSetClip(const std::vector<LocoClip>& clips, std::uint16_t kind);
std::optional<LocoClip> walkSetLongClip(const std::vector<LocoClip>& clips, std::uint16_t kind);

// The first turn in place (kind 8) that turns from one heading to the other, mirrored or not.
std::optional<TurnClip> walkSetTurn(const std::vector<LocoClip>& clips, float from, float to);

// The start, stop or step clips of a kind that make a turn: the matching clips in list order fill shortClip, clip,
// shortClipR and clipR.
std::optional<WalkTurnClips> walkSetTurnClips(const std::vector<LocoClip>& clips, std::uint16_t kind, float from,
                                              float to);

// The pose a walk settles into: the walk set's first pose clip, or without a walk set the age's own pose.
std::string settlePose(const WalkSetLines* lines, int age, int sex, const ClipLookup& lookup, int species);

} // namespace wrn::sim
