/*
 * Interprets the game's Graphics Rules text and the option captions, and ties both to the saved
 * settings. The rules are read line by line with two flags, one for being inside the wanted option
 * and one for the wanted level. savedOptionProp chains the steps: the saved text gives a level,
 * the level selects the properties, and one of them is returned. For controls, savedValue and
 * buttonFor go opposite ways between button position and saved text. Bad or absent input gives an
 * empty result, not an exception.
 */
#include "content/settings/graphics_rules.h"

#include "content/install/installed_packs.h"
#include "paths/path_text.h"

#include <charconv>
#include <system_error>

namespace wrn::content {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMaxTokens = 8;
// Kind, name and type take three fields, which leaves room for 16 values.
constexpr std::size_t kMaxCaptionFields = 19;

// The carriage return counts as blank, so files with Windows line ends don't carry it into a
// line's last token.
bool isBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\r'; }

// At most eight tokens of one line, after its comment is cut off.
std::vector<std::string_view> tokensOf(std::string_view line) {
    // Without a "#" find gives npos and the whole line stays. The tokens are views into the
    // caller's text and must not outlive it.
    line = line.substr(0, line.find('#'));
    std::vector<std::string_view> tokens;
    std::size_t at = 0;
    while (tokens.size() < kMaxTokens) {
        while (at < line.size() && isBlank(line[at]))
            ++at;
        if (at == line.size()) break;
        std::size_t end = at;
        while (end < line.size() && !isBlank(line[end]))
            ++end;
        tokens.push_back(line.substr(at, end - at));
        at = end;
    }
    return tokens;
}

// A decimal integer as a whole: an optional "-" and digits, nothing else.
std::optional<std::int64_t> wholeInteger(std::string_view text) {
    std::int64_t value = 0;
    // from_chars skips no blanks and takes no plus sign, so "+3" and " 3" fail; "3x" fails because
    // the end isn't reached, and a number too big for 64 bits gives an error.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

bool equalsIgnoringCase(std::string_view text, std::string_view lower) {
    return paths::lowerAscii(std::string(text)) == lower;
}

} // namespace

// A missing, unreadable or oversized file gives empty text, in which graphicsOptionProps simply
// finds no properties.
std::string readGraphicsRules(const fs::path& installFolder) {
    std::optional<fs::path> file = newestDataFile(findProducts(installFolder), "Res/Config/Graphics Rules.sgr");
    if (!file) return {};
    std::error_code error;
    std::uintmax_t size = fs::file_size(*file, error);
    if (error || size > kMaxPropsFileSize) return {};
    return user_props_detail::readBytes(*file, size).value_or(std::string());
}

// For level 3, the lines "seti High 3", "option Shadows", "setting $High" and "intProp a 1" give a
// = 1. A following "setting 2" turns inLevel off again, so its properties are left out.
std::map<std::string, std::string> graphicsOptionProps(std::string_view rulesText, std::string_view optionName,
                                                       std::int32_t level) {
    std::map<std::string, std::string> variables;
    std::map<std::string, std::string> properties;
    bool inOption = false;
    bool inLevel = false;
    for (std::size_t start = 0; start < rulesText.size();) {
        std::size_t end = rulesText.find('\n', start);
        if (end == std::string_view::npos) end = rulesText.size();
        std::vector<std::string_view> tokens = tokensOf(rulesText.substr(start, end - start));
        // On the last line this steps past the text's size, which ends the loop.
        start = end + 1;

        if (tokens.empty()) continue;
        std::string_view first = tokens[0];
        // Variables are collected everywhere, inside other options too. They are looked up when a
        // setting line is met, so the seti must come before its use, and the latest value counts.
        if (first == "seti" && tokens.size() >= 3) {
            variables.insert_or_assign(std::string(tokens[1]), std::string(tokens[2]));
        } else if (first == "option" && tokens.size() >= 2) {
            inOption = tokens[1] == optionName;
            inLevel = false;
        } else if (first == "end") {
            // Only the wanted option's end stops the reading; the ends of other options are passed
            // over.
            if (inOption) return properties;
        } else if (inOption && tokens.size() >= 2) {
            if (first == "setting") {
                std::string levelText(tokens[1]);
                if (levelText.starts_with('$')) {
                    auto variable = variables.find(levelText.substr(1));
                    levelText = variable == variables.end() ? std::string() : variable->second;
                }
                // An unknown variable leaves empty text, which is no integer and so matches no
                // level.
                inLevel = wholeInteger(levelText) == std::optional<std::int64_t>(level);
            } else if (inLevel && tokens.size() >= 3 && first.ends_with("Prop")) {
                properties.insert_or_assign(std::string(tokens[1]), std::string(tokens[2]));
            }
        }
    }
    return properties;
}

std::optional<std::string> savedOptionProp(const UserProps& props, std::string_view rulesText,
                                           std::string_view optionName, std::string_view propertyName) {
    auto saved = props.values.find("option" + std::string(optionName));
    if (saved == props.values.end()) return std::nullopt;
    std::optional<std::int64_t> level = wholeInteger(saved->second);
    // Needed before the narrowing below: 4294967299 would otherwise become level 3.
    if (!level || *level < INT32_MIN || *level > INT32_MAX) return std::nullopt;
    auto properties = graphicsOptionProps(rulesText, optionName, static_cast<std::int32_t>(*level));
    auto found = properties.find(std::string(propertyName));
    if (found == properties.end()) return std::nullopt;
    return found->second;
}

// "radio:Name:bool:0:1" splits into five fields and gives a bool radio control with the values "0"
// and "1". One bad field rejects the whole caption.
std::optional<OptionControl> parseOptionCaption(std::string_view caption) {
    std::vector<std::string_view> fields;
    // Collects at most 20 fields, one past the limit, which is enough for the check below to see
    // that there are too many.
    for (std::size_t start = 0; fields.size() <= kMaxCaptionFields;) {
        std::size_t colon = caption.find(':', start);
        fields.push_back(caption.substr(start, colon == std::string_view::npos ? colon : colon - start));
        if (colon == std::string_view::npos) break;
        start = colon + 1;
    }
    if (fields.size() < 4 || fields.size() > kMaxCaptionFields) return std::nullopt;

    OptionControl control;
    if (equalsIgnoringCase(fields[0], "radio")) {
        control.kind = OptionControl::Kind::radio;
    } else if (equalsIgnoringCase(fields[0], "radiooption")) {
        control.kind = OptionControl::Kind::radioOption;
    } else if (equalsIgnoringCase(fields[0], "slider")) {
        control.kind = OptionControl::Kind::slider;
    } else {
        return std::nullopt;
    }
    if (equalsIgnoringCase(fields[2], "bool")) {
        control.isBool = true;
    } else if (!equalsIgnoringCase(fields[2], "int")) {
        return std::nullopt;
    }
    if (!user_props_detail::isOptionText(fields[1])) return std::nullopt;
    control.name = fields[1];
    for (std::size_t index = 3; index < fields.size(); ++index) {
        // Values must be whole numbers but are kept as text, so what is saved has the caption's
        // own spelling.
        if (!user_props_detail::isOptionText(fields[index]) || !wholeInteger(fields[index])) return std::nullopt;
        control.values.emplace_back(fields[index]);
    }
    return control;
}

// The prefixed form is the key savedOptionProp looks up.
std::string OptionControl::savedKey() const { return kind == Kind::radioOption ? "option" + name : name; }

std::string OptionControl::savedValue(std::size_t position) const {
    // Positions count from 1, so 0 and anything past the last value give empty text.
    if (position == 0 || position > values.size()) return {};
    const std::string& value = values[position - 1];
    if (kind == Kind::radio && isBool) return value == "0" ? "false" : "true";
    return value;
}

// The first matching button wins. A bool radio compares text, so "false" finds the button whose
// value is "0" but a saved "0" finds none. The other kinds compare numbers, so a saved "03" finds
// the value "3".
std::optional<std::size_t> OptionControl::buttonFor(std::string_view savedText) const {
    bool byText = kind == Kind::radio && isBool;
    std::optional<std::int64_t> savedNumber = byText ? std::nullopt : wholeInteger(savedText);
    for (std::size_t position = 1; position <= values.size(); ++position) {
        if (byText ? savedValue(position) == savedText
                   : savedNumber && wholeInteger(values[position - 1]) == savedNumber)
            return position;
    }
    return std::nullopt;
}

} // namespace wrn::content
