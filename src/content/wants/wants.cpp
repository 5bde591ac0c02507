/*
 * Reads want definitions from a package into a table keyed by id, and finds the three want
 * packages in the install. loadWantDefinitions goes through the index and hands each parsed
 * property map to readDefinition, which looks names up with byName and reads numbers through
 * detail::readInteger. A number that can't be read throws and costs the whole definition, while an
 * unknown name falls back to a default and keeps it.
 */
#include "content/wants/wants.h"

#include "content/wants/install_packages.h"
#include "formats/code/propset.h"
#include "formats/package/dbpf_package.h"

#include <limits>
#include <stdexcept>
#include <utility>

namespace wrn::content {

namespace {

namespace fs = std::filesystem;

template <typename Value> struct Named {
    std::string_view name;
    Value value;
};

constexpr std::array<Named<WantArgument>, 7> kArguments{{
    {"None", WantArgument::None},
    {"Zora", WantArgument::Zora},
    {"Guid", WantArgument::Guid},
    {"Category", WantArgument::Category},
    {"Skill", WantArgument::Skill},
    {"Career", WantArgument::Career},
    {"Badge", WantArgument::Badge},
}};

// Names are compared letter for letter, case included, so these spellings must stay as the
// properties have them.
constexpr std::array<Named<WantOperator>, 6> kOperators{{
    {"None", WantOperator::None},
    {"Equals", WantOperator::Equals},
    {"Less_Then", WantOperator::LessThen},
    {"Greater_Then", WantOperator::GreaterThen},
    {"Less_Then_Or_Equals", WantOperator::LessThenOrEquals},
    {"Greater_Then_Or_Equals", WantOperator::GreaterThenOrEquals},
}};

constexpr std::array<Named<WantLevel>, 3> kLevels{{
    {"Transitory", WantLevel::Transitory},
    {"Memorable", WantLevel::Memorable},
    {"Power", WantLevel::Power},
}};

template <typename Value, std::size_t Count>
std::optional<Value> byName(const std::array<Named<Value>, Count>& table, std::string_view name) {
    for (const Named<Value>& row : table)
        if (row.name == name) return row.value;
    return std::nullopt;
}

// Space and the range from tab to carriage return, the white space of the C locale whatever locale
// is set.
bool isCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

int digitIn(char c, unsigned base) {
    // 99 lies above both digit limits and 16, so other characters end as -1, as does 8 in base 8.
    int digit = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : 99;
    return digit < static_cast<int>(base) ? digit : -1;
}

std::string textOf(const propset::Map& properties, const char* key) {
    auto found = properties.find(key);
    // A missing property and an empty one look the same to callers.
    return found == properties.end() ? std::string() : found->second;
}

// strtoul in base 0, kept to 32 bits: a minus sign negates modulo 2^64.
std::uint32_t unsignedNumber(const std::string& text, const char* key) {
    std::optional<detail::IntegerText> number = detail::readInteger(text);
    if (!number) throw std::runtime_error(std::string("wants: \"") + key + "\" is not a number");
    // "-1" gives 4294967295, and so does text too large for 64 bits, with or without a minus.
    // Values between are cut to their low 32 bits: "4294967296" gives 0.
    std::uint64_t value = number->overflowed ? std::numeric_limits<std::uint64_t>::max()
                          : number->negative ? 0 - number->magnitude
                                             : number->magnitude;
    return static_cast<std::uint32_t>(value);
}

std::int32_t signedNumber(const std::string& text, const char* key) {
    std::optional<detail::IntegerText> number = detail::readInteger(text);
    if (!number) throw std::runtime_error(std::string("wants: \"") + key + "\" is not a number");
    // The negative side reaches one further: "-2147483648" is accepted and "2147483648" throws.
    std::uint64_t limit = number->negative ? std::uint64_t(1) << 31 : (std::uint64_t(1) << 31) - 1;
    if (number->overflowed || number->magnitude > limit)
        throw std::runtime_error(std::string("wants: \"") + key + "\" is out of range");
    // Held in 64 bits, where negating 2147483648 can't overflow.
    auto magnitude = static_cast<std::int64_t>(number->magnitude);
    return static_cast<std::int32_t>(number->negative ? -magnitude : magnitude);
}

void readIfGiven(const propset::Map& properties, const char* key, std::int32_t& field) {
    std::string text = textOf(properties, key);
    // With no text the field keeps the default from WantDefinition; text that is no number throws.
    if (!text.empty()) field = signedNumber(text, key);
}

void readIfGiven(const propset::Map& properties, const char* key, std::uint32_t& field) {
    std::string text = textOf(properties, key);
    if (!text.empty()) field = unsignedNumber(text, key);
}

struct ReadDefinition {
    WantDefinition definition;
    bool knownArguments = true; // object type and operator both named exactly
};

ReadDefinition readDefinition(const propset::Map& properties) {
    ReadDefinition read;
    WantDefinition& want = read.definition;
    // The one number that must be present: without it the empty text throws and the definition is
    // left out.
    want.id = unsignedNumber(textOf(properties, "id"), "id");
    want.nodeText = textOf(properties, "nodeText");
    std::optional<WantArgument> argument = byName(kArguments, textOf(properties, "objectType"));
    std::optional<WantOperator> comparison = byName(kOperators, textOf(properties, "integerOperator"));
    read.knownArguments = argument && comparison;
    // An unknown name becomes None here, and knownArguments lets the caller report it.
    want.objectType = argument.value_or(WantArgument::None);
    want.integerOperator = comparison.value_or(WantOperator::None);
    readIfGiven(properties, "score", want.score);
    want.zoraArrayTree = textOf(properties, "zoraArrayTree");
    readIfGiven(properties, "influence", want.influence);
    readIfGiven(properties, "integerMultiplier", want.integerMultiplier);
    // Unlike the two names above, a missing or unknown level becomes Transitory without a line in
    // problems.
    want.level = byName(kLevels, textOf(properties, "level")).value_or(WantLevel::Transitory);
    readIfGiven(properties, "primaryIcon", want.primaryIcon);
    readIfGiven(properties, "secondaryIcon", want.secondaryIcon);
    readIfGiven(properties, "stringSet", want.stringSet);
    // Without the property a negative score makes a fear, so score must be read before this. When
    // the property is there it decides alone, and anything but exactly "True" means no fear.
    auto fear = properties.find("isFear");
    want.isFear = fear != properties.end() ? fear->second == "True" : want.score < 0;
    want.checkTree = textOf(properties, "checkTree");
    want.feedbackTree = textOf(properties, "feedbackTree");
    readIfGiven(properties, "gameVersionFlags", want.gameVersionFlags);
    want.eventRequiresZora = textOf(properties, "eventRequiresZora") == "True";
    want.eventRequiresObject = textOf(properties, "eventRequiresObject") == "True";
    return read;
}

} // namespace

// Accepts what strtoul does in base 0: white space, one sign, a base prefix, then digits. Text
// after the digits is ignored, so "12abc" is 12; nothing is returned when no digit follows the
// sign.
std::optional<detail::IntegerText> detail::readInteger(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && isCSpace(text[at]))
        ++at;
    IntegerText number;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) number.negative = text[at++] == '-';
    unsigned base = 10;
    // "0x1F" is 31 and "010" is 8. In the octal case the 0 is not skipped, so a lone "0" still has
    // its digit, and "08" reads as 0 and stops at the 8.
    if (at < text.size() && text[at] == '0') {
        // "0x" takes the hexadecimal form only when a digit follows; otherwise the 0 alone is the number.
        if (at + 2 < text.size() && (text[at + 1] == 'x' || text[at + 1] == 'X') && digitIn(text[at + 2], 16) >= 0) {
            base = 16;
            at += 2;
        } else {
            base = 8;
        }
    }
    if (at == text.size() || digitIn(text[at], base) < 0) return std::nullopt;
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    for (int digit; at < text.size() && (digit = digitIn(text[at], base)) >= 0; ++at) {
        auto value = static_cast<std::uint64_t>(digit);
        // Asks whether magnitude × base + value would pass the maximum without computing it, as
        // the product could wrap. Once set, overflowed holds the magnitude at the maximum while
        // the remaining digits are consumed.
        if (number.magnitude > (kMax - value) / base) number.overflowed = true;
        number.magnitude = number.overflowed ? kMax : number.magnitude * base + value;
    }
    return number;
}

std::optional<fs::path> wantsPackage(const fs::path& install) { return largestInstallFile(install, kWantsQuestion); }

std::optional<fs::path> wantTuningPackage(const fs::path& install) {
    return largestInstallFile(install, kWantTuningQuestion);
}

std::optional<fs::path> wantTreesPackage(const fs::path& install) {
    return largestInstallFile(install, kWantTreesQuestion);
}

WantDefinitions loadWantDefinitions(const fs::path& path) {
    dbpf::Package package(path);
    WantDefinitions wants;
    for (const dbpf::IndexEntry& entry : package.entries) {
        if (entry.key.type != kWantDefinitionType) continue;
        // Catches failures of reading, parsing and converting for one entry, so the loop goes on
        // to the next.
        try {
            ReadDefinition read = readDefinition(propset::parse(package.read(entry)));
            // Reported but still stored below, with None in place of the unknown name.
            if (!read.knownArguments)
                wants.problems.push_back(read.definition.nodeText + ": unknown object type or operator");
            // Copied out before the definition is moved from.
            std::uint32_t id = read.definition.id;
            // When two entries share an id, the later one in the index replaces the earlier.
            wants.definitions.insert_or_assign(id, std::move(read.definition));
        } catch (const std::exception& error) {
            // Names the entry by its instance, since the failure may have come before the
            // definition's id was known.
            wants.problems.push_back("want definition " + std::to_string(entry.key.instance) + ": " + error.what());
        }
    }
    return wants;
}

} // namespace wrn::content
