#pragma once

#include <optional>
#include <string>

namespace wrn::test {

// Switches the C and C++ global locales to one whose decimal mark is a comma, for as long as the value lives,
// building the locale with localedef when the system has none installed. `active()` says whether the C locale
// could be switched; `why()` says what stood in the way.
class CommaDecimalLocale {
public:
    CommaDecimalLocale();
    ~CommaDecimalLocale();
    CommaDecimalLocale(const CommaDecimalLocale&) = delete;
    CommaDecimalLocale& operator=(const CommaDecimalLocale&) = delete;

    bool active() const { return switched; }
    const std::string& why() const { return reason; }

private:
    bool switched = false;
    std::string reason;
    std::string previous;
    std::optional<std::string> previousLocalePath; // LOCPATH, set again at the end so no child process inherits ours
};

} // namespace wrn::test
