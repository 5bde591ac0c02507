#pragma once

#include "content/settings/user_props.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The game's graphics rules text, in which each graphics option has levels that set properties, and the
// option controls that the options panels describe in their captions.
namespace wrn::content {

// The whole "Res/Config/Graphics Rules.sgr" of the newest pack that has it; empty when none does or it is
// unreadable or larger than 1 MiB.
std::string readGraphicsRules(const std::filesystem::path& installFolder);

// The properties that one level of one option sets, by name.
std::map<std::string, std::string> graphicsOptionProps(std::string_view rulesText, std::string_view optionName,
                                                       std::int32_t level);

// One property at the level that the user's options hold under "option" + the option's name.
std::optional<std::string> savedOptionProp(const UserProps& props, std::string_view rulesText,
                                           std::string_view optionName, std::string_view propertyName);

// A group of choice buttons, from a caption such as "radiooption:LightingQuality:int:0:1:2:3".
struct OptionControl {
    enum class Kind : std::int32_t { radio = 0, radioOption = 1, slider = 2 };

    Kind kind = Kind::radio;
    std::string name;                // ASCII letters and digits
    bool isBool = false;             // the third field was "bool" rather than "int"
    std::vector<std::string> values; // one per button, button 1 first; 1 to 16 of them

    // "option" + name for a radioOption control, the name itself otherwise.
    std::string savedKey() const;
    // What saving the button at a 1-based position writes; empty for 0 or past the last button.
    std::string savedValue(std::size_t position) const;
    // The first button that stands for a saved value.
    std::optional<std::size_t> buttonFor(std::string_view savedText) const;
};

std::optional<OptionControl> parseOptionCaption(std::string_view caption);

} // namespace wrn::content
