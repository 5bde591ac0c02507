#pragma once

#include <cstdint>

namespace wrn::test {

// Puts an SDL2 event into SDL2's own queue, below the SDL3 layer, as SDL2 would when the window with that id
// (the layer's window id is SDL2's) is found on another display; false when SDL2 refuses it.
bool pushSdl2DisplayChange(std::uint32_t windowId, int displayIndex);

} // namespace wrn::test
