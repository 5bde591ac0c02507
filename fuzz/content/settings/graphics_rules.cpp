/*
 * Uses the same input twice, first as a rules text and then as an option caption, so one corpus
 * serves both parsers. The rules calls drop their results and are there to show that they return,
 * while a parsed caption has its buttons checked.
 */
#include "content/settings/graphics_rules.h"

#include "fuzz_target.h"

#include <string_view>

// Rules texts and captions never fail; every button of a parsed control is found again from what it saves.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    for (std::int32_t level : {-1, 0, 1, 2, 3})
        wrn::content::graphicsOptionProps(text, "Lighting", level);
    wrn::content::UserProps props{{{"optionLighting", "2"}}};
    wrn::content::savedOptionProp(props, text, "Lighting", "shadows");

    if (auto control = wrn::content::parseOptionCaption(text)) {
        wrn::fuzz::require(!control->values.empty() && control->values.size() <= 16,
                           "a control of no or too many buttons");
        // Positions count from 1. The test is <= and not ==, since two buttons may save the same
        // value and the lookup may then give the earlier one: position 3 may come back as 2, but
        // never as 4.
        for (std::size_t position = 1; position <= control->values.size(); ++position) {
            auto found = control->buttonFor(control->savedValue(position));
            wrn::fuzz::require(found && *found <= position, "a button isn't found from the value it saves");
        }
    }
    return 0;
}
