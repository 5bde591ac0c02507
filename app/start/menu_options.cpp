/*
 * Turns the command line into MenuOptions, in one walk from left to right. Each argument is first
 * tried as a switch, then looked up in the table of options with values, whose reading function
 * takes its words through a Values object that moves the walk's own index. An argument that fits
 * neither is skipped, but a bad number or renderer ends the walk with a refusal text. Single
 * settings given twice keep the later value, while clicks and mouse events add up in their lists.
 */
#include "app/start/menu_options.h"

#include "app/start/modes.h"
#include "scene/bounce/lit_ground.h"
#include "scene/zora/smoothing.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace app {

namespace {

// The standard text-to-number reading (leading blanks, an optional sign, the longest number prefix), the same in
// every locale. None when no number starts the text, when it lies outside the type, or when it isn't finite: "nan"
// or "inf" would leave a picture undefined and can't become a window pixel.
template <typename Number> std::optional<Number> numberPrefix(std::string_view text) {
    // For "  +12abc" this finds the "+" at 2; the sign is dropped, 12 is read and "abc" is
    // ignored. At least one character is left after the blanks, so front() below is valid.
    const std::size_t start = text.find_first_not_of(" \t\n\v\f\r");
    if (start == std::string_view::npos) return std::nullopt;
    text.remove_prefix(start);
    // The reader takes a "-" itself but no "+", and one sign only.
    if (text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return std::nullopt;
    }
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Covers a text without a number, such as a lone "+", and one that doesn't fit: "3000000000"
    // read as a 32-bit signed integer is refused, not clipped.
    if (error != std::errc()) return std::nullopt;
    if constexpr (std::is_floating_point_v<Number>) {
        if (!std::isfinite(value)) return std::nullopt;
    }
    return value;
}

// The arguments of one option: its values are taken in order, and a number that doesn't read ends the parse.
class Values {
public:
    // next is the parse's own index, held by reference: each word taken here is one the walk won't
    // see again as an option.
    Values(std::span<const char* const> arguments, std::size_t& next, std::string_view option)
        : arguments(arguments), next(next), option(option) {}

    // None of these three checks the range. They rely on the parse having compared the rule's
    // count of values with the arguments left, so a reading function must not take more words than
    // its rule states.
    std::string_view peek() const { return arguments[next]; }
    std::string_view text() { return arguments[next++]; }
    std::filesystem::path path() { return utf8Path(arguments[next++]); }

    template <typename Number> bool number(Number& value) {
        const std::string_view word = text();
        const std::optional<Number> read = numberPrefix<Number>(word);
        if (!read) {
            refusal =
                "Bad command line: " + std::string(option) + " needs a number, not \"" + std::string(word) + "\"\n";
            return false;
        }
        // Reached only after a good reading; a refused word leaves the caller's value as it was.
        value = *read;
        return true;
    }

    // A reading function that returns false has to fill this first, since the parse hands it on as
    // the only reason for stopping.
    std::string refusal;

private:
    std::span<const char* const> arguments;
    std::size_t& next;
    std::string_view option;
};

using Read = bool (*)(Values&, MenuOptions&);

struct OptionRule {
    std::string_view name;
    std::size_t values; // an option with fewer left after it is skipped
    Read read;          // false when the parse ends
};

bool readPoint(Values& in, WindowPoint& point) { return in.number(point.x) && in.number(point.y); }

bool appendUiClick(Values& in, MenuOptions& o, std::int32_t kind) {
    // The three options that come here share one list, so their clicks and hovers keep the order
    // of the command line; the kind tells them apart.
    UiClick click{0, 0, kind};
    if (!in.number(click.x) || !in.number(click.y)) return false;
    o.uiClicks.push_back(click);
    return true;
}

bool readSeed(Values& in, MenuOptions& o) {
    // Read in 64 bits so that a larger seed is cut down instead of refused: 4294967297 becomes 1.
    // A negative seed is refused, because from_chars takes a minus sign for signed types only.
    std::uint64_t value = 0;
    if (!in.number(value)) return false;
    o.seed = static_cast<std::uint32_t>(value); // kept in 32 bits
    return true;
}

bool readUiScale(Values& in, MenuOptions& o) {
    std::int32_t percent = 0;
    if (!in.number(percent)) return false;
    // Any other value is taken and ignored.
    if (percent == 100 || percent == 125 || percent == 150 || percent == 175 || percent == 200) {
        o.uiScale = percent;
        o.uiScaleGiven = true;
    }
    return true;
}

// "off" is taken and switches the setting off; any other word is left to be read as an argument of its own.
bool readOff(Values& in, bool& setting) {
    if (in.peek() != "off") return true;
    in.text();
    setting = false;
    return true;
}

bool readSpeed(Values& in, MenuOptions& o) {
    const std::string_view word = in.text();
    // Any word but "high" and "ultra" gives 2, a misspelt one included.
    o.speed = word == "high" ? 3 : word == "ultra" ? 4 : 2;
    return true;
}

bool readRenderer(Values& in, MenuOptions& o) {
    const std::optional<wrn::render::Backend> backend = wrn::render::backendNamed(in.text());
    // A renderer that is known by name but not available here is refused with the same text as an
    // unknown name.
    if (!backend || !wrn::render::available(*backend)) {
        in.refusal = "Unknown renderer: use " + unknownRendererText() + "\n";
        return false;
    }
    o.renderer = *backend;
    return true;
}

// The options that take values; the switches are in kSwitches.
constexpr std::array<OptionRule, 26> kRules{{
    {"--size", 2,
     [](Values& in, MenuOptions& o) {
         // May be set before the numbers are read, because a bad one ends the parse with a refusal
         // anyway.
         o.sizeGiven = true;
         return in.number(o.windowWidth) && in.number(o.windowHeight);
     }},
    {"--shot", 1, [](Values& in, MenuOptions& o) { return o.picturePath = in.path(), true; }},
    {"--user", 1, [](Values& in, MenuOptions& o) { return o.saveFolder = in.path(), true; }},
    {"--preview", 1, [](Values& in, MenuOptions& o) { return in.number(o.previewNeighborhood); }},
    {"--play", 1, [](Values& in, MenuOptions& o) { return in.number(o.playNeighborhood); }},
    {"--bin", 1, [](Values& in, MenuOptions& o) { return o.bin = std::string(in.text()), true; }},
    {"--lot", 1, [](Values& in, MenuOptions& o) { return in.number(o.lotNumber); }},
    {"--click", 2, [](Values& in, MenuOptions& o) { return readPoint(in, o.clickPoint); }},
    {"--card", 2, [](Values& in, MenuOptions& o) { return readPoint(in, o.cardPoint); }},
    {"--hover", 2, [](Values& in, MenuOptions& o) { return readPoint(in, o.hoverPoint); }},
    {"--ui-click", 2, [](Values& in, MenuOptions& o) { return appendUiClick(in, o, 0); }},
    {"--ui-right-click", 2, [](Values& in, MenuOptions& o) { return appendUiClick(in, o, 1); }},
    {"--ui-hover", 2, [](Values& in, MenuOptions& o) { return appendUiClick(in, o, 2); }},
    {"--ui-click-at", 3,
     [](Values& in, MenuOptions& o) {
         TimedUiClick click;
         // The words are taken from left to right and the first bad one stops the chain, so the
         // refusal names that word. The click is stored only once all three numbers are read.
         if (!in.number(click.seconds) || !in.number(click.x) || !in.number(click.y)) return false;
         o.timedUiClicks.push_back(click);
         return true;
     }},
    {"--mouse-at", 4,
     [](Values& in, MenuOptions& o) {
         TimedMouseEvent event;
         // "--mouse-at 2 0 300 200" gives seconds 2, kind 0, x 300 and y 200.
         if (!in.number(event.seconds) || !in.number(event.kind) || !in.number(event.x) || !in.number(event.y))
             return false;
         o.timedMouseEvents.push_back(event);
         return true;
     }},
    {"--view", 3,
     [](Values& in, MenuOptions& o) {
         // Filled apart from the options, so that o.view is set as a whole or not at all.
         ScriptedView view;
         if (!in.number(view.yaw) || !in.number(view.pitch) || !in.number(view.distance)) return false;
         o.view = view;
         return true;
     }},
    {"--ground-click", 3,
     [](Values& in, MenuOptions& o) {
         GroundClick click;
         if (!in.number(click.x) || !in.number(click.y) || !in.number(click.choice)) return false;
         o.groundClick = click;
         return true;
     }},
    {"--choose", 2,
     [](Values& in, MenuOptions& o) {
         ObjectChoice choice;
         if (!in.number(choice.object) || !in.number(choice.choice)) return false;
         o.choose = choice;
         return true;
     }},
    {"--run", 1, [](Values& in, MenuOptions& o) { return in.number(o.runSeconds); }},
    {"--speed", 1, readSpeed},
    {"--ui-scale", 1, readUiScale},
    {"--bumps", 1, [](Values& in, MenuOptions& o) { return readOff(in, o.bumpMapping); }},
    {"--wall-bumps", 1, [](Values& in, MenuOptions& o) { return readOff(in, o.floorAndWallNormalMapping); }},
    {"--renderer", 1, readRenderer},
    {"--play-sound", 1, [](Values& in, MenuOptions& o) { return o.soundToPlay = std::string(in.text()), true; }},
    {"--seed", 1, readSeed},
}};

struct Switch {
    std::string_view name;
    bool MenuOptions::*flag;
};

// The count must match the entries, here and in kRules. Too small a count doesn't compile; too
// large a one leaves entries with an empty name and a null member, which an empty argument would
// match.
constexpr std::array<Switch, 13> kSwitches{{
    {"--fit-screen", &MenuOptions::fitScreen},
    {"--add-neighborhoods", &MenuOptions::addNeighborhoods},
    {"--unpaused", &MenuOptions::unpaused},
    {"--no-game-tips", &MenuOptions::noGameTips},
    {"--smooth-follow", &MenuOptions::smoothFollow},
    {"--pool-style-ponds", &MenuOptions::poolStylePonds},
    {"--pool-style-sea", &MenuOptions::poolStyleSea},
    {"--smooth-lot-skirts", &MenuOptions::smoothLotSkirts},
    {"--soft-skin-light", &MenuOptions::softSkinLight},
    {"--timings", &MenuOptions::timings},
    {"--no-audio", &MenuOptions::noAudio},
    {"--mute", &MenuOptions::mute},
    {"--save-lot", &MenuOptions::saveLot},
}};

const OptionRule* ruleNamed(std::string_view name) {
    for (const OptionRule& rule : kRules)
        if (rule.name == name) return &rule;
    return nullptr;
}

// Two switches act at once on process-wide settings, before any other thread exists, and store nothing.
bool setSwitch(std::string_view name, MenuOptions& options) {
    if (name == "--smooth-zora") {
        wrn::scene::setSmoothZora(true);
        return true;
    }
    if (name == "--bounce-light") {
        wrn::scene::litground::setOn(true);
        return true;
    }
    for (const Switch& entry : kSwitches) {
        if (entry.name != name) continue;
        // A switch can only turn its flag on; giving it twice changes nothing.
        options.*entry.flag = true;
        return true;
    }
    return false;
}

} // namespace

MenuParse parseMenuOptions(std::span<const char* const> arguments) {
    MenuParse parse;
    std::size_t next = 0;
    while (next < arguments.size()) {
        const std::string_view option = arguments[next++];
        if (setSwitch(option, parse.options)) continue;
        // "--size 800" at the end has one value left of two, so it is skipped and "800" is then
        // skipped as an unknown argument. In "--size 800 --mute" two words are left, so "--mute"
        // is read as the height and refused.
        const OptionRule* rule = ruleNamed(option);
        // No option, or one short of values: skipped, and the walk goes on with the next argument.
        if (rule == nullptr || arguments.size() - next < rule->values) continue;
        Values values(arguments, next, option);
        if (!rule->read(values, parse.options)) {
            // The options read so far go back with the refusal, and a process-wide switch met
            // earlier has already taken effect.
            parse.refusal = std::move(values.refusal);
            return parse;
        }
    }
    return parse;
}

std::string unknownRendererText(bool (*available)(wrn::render::Backend)) {
    const bool sdlGpu = available(wrn::render::Backend::kSdlGpu);
    const bool gl2 = available(wrn::render::Backend::kGl2);
    if (sdlGpu && gl2) return "sdlgpu or gl2";
    if (gl2) return "gl2";
    // Also the answer when neither renderer is available, so the text is not empty.
    return "sdlgpu";
}

// Defaulted outside the class, so code that includes the header calls these instead of generating
// its own; an ordinary new member needs no change here.
MenuOptions::MenuOptions() = default;
MenuOptions::MenuOptions(const MenuOptions&) = default;
MenuOptions::MenuOptions(MenuOptions&&) noexcept = default;
MenuOptions& MenuOptions::operator=(const MenuOptions&) = default;
MenuOptions& MenuOptions::operator=(MenuOptions&&) noexcept = default;
MenuOptions::~MenuOptions() = default;

} // namespace app
