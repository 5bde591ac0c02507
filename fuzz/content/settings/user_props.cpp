#include "content/settings/user_props.h"

#include "fuzz_target.h"

#include <string>

// Any text scans; an edit that fails leaves the text as it was, and one that succeeds can be found again.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    wrn::content::UserProps props = wrn::content::parseUserProps(text);
    wrn::fuzz::require(props.values.size() <= wrn::content::kMaxPropKeys, "more keys than the limit");
    for (const auto& [key, value] : props.values)
        wrn::fuzz::require(!key.empty() && key.size() <= 1024 && value.size() <= 1024,
                           "a key or value past its length");

    std::string edited = text;
    if (wrn::content::setUserProp(edited, "fuzzOption", "42", false)) {
        wrn::fuzz::require(wrn::content::user_props_detail::findSetting(edited, "fuzzOption").has_value(),
                           "a saved option can't be found again");
    } else {
        wrn::fuzz::require(edited == text, "a failed edit changed the text");
    }
    return 0;
}
