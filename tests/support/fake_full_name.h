#pragma once

#include <string>

namespace wrn::test {

// The lot screens' full name for the dialogs' seam: first + " " + last, only the other when one is empty. Counts
// the names asked for.
struct FakeFullName {
    int asked = 0;

    std::string operator()(const std::string& first, const std::string& last) {
        ++asked;
        if (first.empty()) return last;
        if (last.empty()) return first;
        return first + " " + last;
    }
};

} // namespace wrn::test
