#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

// The skeleton bones a Zora's slots hang on: one lower-cased bone name per slot, in slot order, empty where the
// slot names none, so a slot's number indexes its bone. None of these throws or logs: whatever can't be read
// gives an empty list.
namespace wrn::scene {

struct Assets;

// `targetSlots` false lists the container slots (type 0), true the slots of type 4.

// From the Zora's character file.
std::vector<std::string> zoraSlotBones(Assets& assets, const std::filesystem::path& characterFile, bool targetSlots);
// The bone of one container slot; empty past the list.
std::string zoraSlotBone(Assets& assets, const std::filesystem::path& characterFile, std::size_t slot);
// For a Zora without a character file, from the object definition with the GUID. The assets' character setting
// is the object's group during the call and what it was afterwards.
std::vector<std::string> npcSlotBones(Assets& assets, unsigned guid, bool targetSlots);

} // namespace wrn::scene
