#pragma once

#include <cstdint>
#include <string>

namespace wrn::platform {

class Window;

enum class MessageKind : std::uint8_t {
    Information = 0,
    Warning = 1,
    Error = 2,
};

// SDL's box flags for the kind; any value outside the three is information.
std::uint32_t messageBoxFlags(MessageKind kind);

// Shows a simple box over the parent, when there is one, and blocks until it is closed.
void showMessageBox(MessageKind kind, const std::string& title, const std::string& text, const Window* parent);

} // namespace wrn::platform
