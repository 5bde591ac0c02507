#pragma once

#include <string>

namespace wrn::test {

// Asks the top-level window of that title to close, as a window manager's close button does (WM_DELETE_WINDOW);
// false when there is no such window or no display.
bool askWindowToClose(const std::string& title);

} // namespace wrn::test
