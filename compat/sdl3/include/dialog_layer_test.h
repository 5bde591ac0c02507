#pragma once

// For tests and the fuzz target only: how the folder dialog reads zenity's answer.

#include <string>
#include <string_view>

namespace wrn::sdl3 {

struct ZenityAnswer {
    enum class Kind { folder, cancelled, failed };
    Kind kind = Kind::failed;
    std::string text; // the folder, or why the dialog failed
};

// What zenity printed on its standard output and its exit status (-1 when it didn't exit by itself).
ZenityAnswer readZenityAnswer(std::string_view output, int status);

} // namespace wrn::sdl3
