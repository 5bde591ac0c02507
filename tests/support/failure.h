#pragma once

#include <stdexcept>
#include <string>

namespace wrn::test {

// The message an action fails with, or "(no failure)", so that tables of bad inputs can compare texts.
std::string failureOf(auto&& action) {
    try {
        action();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "(no failure)";
}

} // namespace wrn::test
