/*
 * Runs a typed cheat line: splitWords cuts it up, runCheat looks the first word up in kCommands
 * without regard to case, and the command gets the words, the properties and the lot through a
 * Context. Commands change the properties, the lot's persons or its globals, or return an action
 * that the console must carry out. A well-formed command that finds no lot still counts as
 * handled.
 */
#include "sim/core/cheats.h"

#include "sim/core/sim_globals.h"
#include "sim/core/world.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

namespace wrn::sim {
namespace {

constexpr std::size_t kDecayData = 29;       // person data: 0 motives decay, 2 they don't
constexpr std::size_t kAspirationData = 193; // person data: 1 the aspiration score is locked
constexpr std::size_t kLongestHourWord = 9;
constexpr int kLastHour = 23;
// The smallest size of globals at which index kHourSet is in range.
constexpr std::size_t kHourSetCount = global::kHourSet + 1;
constexpr std::int16_t kHourSetMark = 30;
constexpr float kFullMotive = 100.0f;
// Motives 2 and 10 to 13 are left as they are.
constexpr std::array<std::size_t, 11> kFilledMotives{0, 1, 3, 4, 5, 6, 7, 8, 9, 14, 15};

using Words = std::vector<std::string>;

// Borrows everything from one runCheat call, so it must not be kept. lot may be null, and each
// command that uses it has to test it.
struct Context {
    CheatProperties& properties;
    CheatLot* lot;
    const Words& words;
};

CheatResult handled() { return {true, {}, CheatResult::kNoAction}; }
CheatResult failed() { return {}; }

// The cast to unsigned char comes first because std::tolower is undefined for negative values
// other than EOF, which a plain char can hold.
unsigned char lowered(char byte) { return static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(byte))); }

bool equalNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lowered(x) == lowered(y); });
}

// No value means the word is neither on nor off, which callers report as a failure instead of
// taking it for off.
std::optional<bool> boolValue(std::string_view word) {
    if (equalNoCase(word, "on") || equalNoCase(word, "true")) return true;
    if (equalNoCase(word, "off") || equalNoCase(word, "false")) return false;
    return std::nullopt;
}

// Spaces and tabs part words; a word that opens with a double quote runs to the next one, which is dropped.
Words splitWords(std::string_view line) {
    auto isGap = [](char c) { return c == ' ' || c == '\t'; };
    Words words;
    std::size_t at = 0;
    while (at < line.size()) {
        if (isGap(line[at])) {
            ++at;
            continue;
        }
        // Only a quote at the start of a word opens one: x "a b"c gives x, a b and c, but a"b c"
        // gives a"b and c". An unclosed quote takes the rest of the line, and "" gives an empty
        // word.
        if (line[at] == '"') {
            std::size_t close = line.find('"', at + 1);
            std::size_t end = close == std::string_view::npos ? line.size() : close;
            words.emplace_back(line.substr(at + 1, end - at - 1));
            at = close == std::string_view::npos ? line.size() : close + 1;
            continue;
        }
        std::size_t end = at;
        while (end < line.size() && !isGap(line[end]))
            ++end;
        words.emplace_back(line.substr(at, end - at));
        at = end;
    }
    return words;
}

// change runs during the walk over world.objects, so it must not add or remove objects.
template <typename Change> void forEachPerson(World& world, Change&& change) {
    for (auto& [id, object] : world.objects) {
        SimObject* person = world.find(id);
        if (person && isPerson(*person)) change(*person);
    }
}

CheatResult setBoolProperty(Context& context) {
    // The count must match exactly, so a trailing extra word fails here, while setOnLot and
    // setHour ignore one.
    if (context.words.size() != 3) return failed();
    std::optional<bool> value = boolValue(context.words[2]);
    if (!value) return failed();
    context.properties.set(context.words[1], *value);
    return handled();
}

CheatResult consoleAction(std::int32_t action) { return {true, {}, action}; }
CheatResult expand(Context&) { return consoleAction(CheatResult::kExpand); }
CheatResult clear(Context&) { return consoleAction(CheatResult::kClear); }
CheatResult hide(Context&) { return consoleAction(CheatResult::kHide); }
// Declared early because kCommands needs its address and its body needs kCommands.
CheatResult help(Context&);

CheatResult maxMotives(Context& context) {
    if (context.lot) {
        forEachPerson(context.lot->world, [](SimObject& person) {
            for (std::size_t motive : kFilledMotives)
                person.motives[motive] = kFullMotive;
        });
    }
    return handled();
}

// Writes the value of an on or off word into one person data value of every person.
CheatResult setOnLot(Context& context, std::size_t index, std::int16_t onValue, std::int16_t offValue) {
    if (context.words.size() < 2) return handled();
    std::optional<bool> on = boolValue(context.words[1]);
    // The word is checked before the lot, so a bad one fails even when there is no lot to change.
    if (!on) return failed();
    if (context.lot) {
        std::int16_t value = *on ? onValue : offValue;
        forEachPerson(context.lot->world, [&](SimObject& person) { person.ensurePersonData()[index] = value; });
    }
    return handled();
}

CheatResult motiveDecay(Context& context) { return setOnLot(context, kDecayData, 0, 2); }
CheatResult lockAspiration(Context& context) { return setOnLot(context, kAspirationData, 1, 0); }

CheatResult setHour(Context& context) {
    if (context.words.size() < 2) return handled();
    const std::string& word = context.words[1];
    bool digits = std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
    // all_of is true for an empty word, hence the separate test; std::stoi would throw on it. "-1"
    // fails here for its sign, while "24" passes and is then handled without changing anything.
    if (word.empty() || word.size() > kLongestHourWord || !digits) return failed();
    int hour = std::stoi(word); // nine digits always fit
    if (!context.lot || hour > kLastHour || context.lot->globals.size() < kHourSetCount) return handled();
    std::span<std::int16_t> globals = context.lot->globals;
    globals[global::kHour] = static_cast<std::int16_t>(hour);
    globals[global::kMinute] = 0;
    globals[global::kHourSet] = kHourSetMark;
    // Comes last so that it is given the globals with the new hour and minute already in them.
    updateTimeOfDay(globals);
    return handled();
}

struct Command {
    std::string_view name;
    std::string_view help; // "help" leaves out those that start with '*'
    CheatResult (*run)(Context&);
};

// The size must equal the number of entries: a larger one would add entries with an empty name and
// a null run, which the quoted empty word "" would match and call. The order here is also that of
// the help lines.
constexpr std::array<Command, 9> kCommands{{
    {"boolProp", "*<name:string> <value:bool>", setBoolProperty},
    {"clear", "*Clears the text in the cheat window.", clear},
    {"expand", "Expands or contracts the output portion of the cheat console.", expand},
    {"help", "[wildcard] [-all]  Logs this help output.", help},
    {"hide", "*Hides the cheat window.", hide},
    {"lockAspiration", "lockAspiration [on/off]: Locks/Unlocks the aspiration score of zora on the lot.",
     lockAspiration},
    {"maxMotives", "Sets all the motives to maximum for all zora on the lot", maxMotives},
    {"motiveDecay", "motiveDecay [on/off]: Turns motive decay on/off for all zora on the lot ", motiveDecay},
    {"setHour", "[0-23] sets the hour of the day", setHour},
}};

CheatResult help(Context&) {
    CheatResult result = handled();
    for (const Command& command : kCommands)
        if (!command.help.starts_with('*'))
            result.lines.push_back(fmt::format("TZCheatSystem: {:<20}: {}", command.name, command.help));
    return result;
}

} // namespace

bool CheatProperties::NoCase::operator()(std::string_view a, std::string_view b) const {
    std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        // Signed comparison puts bytes from 0x80 up before the ASCII letters: an unchanged 0xE9
        // counts as -23. lowered follows the C locale, so changing that while the map holds keys
        // could upset their order.
        auto left = static_cast<signed char>(lowered(a[i]));
        auto right = static_cast<signed char>(lowered(b[i]));
        if (left != right) return left < right;
    }
    return a.size() < b.size();
}

bool CheatProperties::get(std::string_view name) const {
    auto found = values.find(name);
    return found != values.end() && found->second;
}

void CheatProperties::set(std::string_view name, bool value) {
    // The transparent comparator lets find take the view without building a string. A name set
    // again in another case changes the value but keeps its first spelling.
    auto found = values.find(name);
    if (found != values.end())
        found->second = value;
    else
        values.emplace(std::string(name), value);
}

CheatResult runCheat(CheatProperties& properties, CheatLot* lot, std::string_view line) {
    if (line.size() > kLongestCheatLine) return failed();
    Words words = splitWords(line);
    // An empty or blank line succeeds and does nothing; past this test words[0] exists.
    if (words.empty()) return handled();
    Context context{properties, lot, words};
    for (const Command& command : kCommands)
        if (equalNoCase(words[0], command.name)) return command.run(context);
    return {false, {"Unknown command"}, CheatResult::kNoAction};
}

} // namespace wrn::sim
