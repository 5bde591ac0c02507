/*
 * Builds the ratings text of a catalog description from an object definition's words.
 * catalogRatings walks a fixed table whose rows name a text, a word and perhaps a bit, skips rows
 * that come to 0, writes a line for each other one, and adds the reward note last.
 */
#include "app/lot_ui/catalog_ratings.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace app {

namespace {

constexpr std::uint32_t kRatingsGroup = 0x7FA7DC7C;
constexpr std::uint32_t kRatingTexts = 0xA00000; // STR# 0xA0, by text number
constexpr std::uint32_t kNamedGroup = 0x7F96C284;
constexpr std::uint32_t kNamedTexts = 0x820000; // STR# 0x82: the skill-like ratings shown as "name: value"
constexpr std::uint32_t kRewardNote = 0x910024; // STR# 0x91, text 0x24
constexpr std::size_t kFunctionWord = 40;
constexpr std::uint16_t kRewardBit = 0x400;

// A definition word read signed; 0 past the end.
std::int16_t signedWord(const wrn::objd::ObjectDefinition& definition, std::size_t index) {
    return index < definition.words.size() ? static_cast<std::int16_t>(definition.words[index]) : std::int16_t{0};
}

// A text without "%d" comes back unchanged, so it shows no number.
std::string withFirstNumber(std::string text, int value) {
    if (const std::size_t at = text.find("%d"); at != std::string::npos) text.replace(at, 2, std::to_string(value));
    return text;
}

} // namespace

std::string catalogRatings(wrn::content::UiData& uiData, const wrn::objd::ObjectDefinition& definition) {
    struct Row {
        std::uint32_t number;
        std::size_t field;
        std::uint16_t mask; // 0: the field's value as it is
    };
    // Row order is line order, which is why 34 and 36 stand between 5 and 6.
    static constexpr std::array<Row, 23> kList{
        {{0, 82, 0},    {1, 83, 0},     {2, 84, 0},     {3, 85, 0},     {4, 86, 0},    {5, 87, 0},
         {34, 103, 0},  {36, 104, 0},   {6, 88, 0},     {7, 89, 0x1},   {8, 89, 0x2},  {9, 89, 0x4},
         {10, 89, 0x8}, {11, 89, 0x10}, {12, 89, 0x20}, {13, 89, 0x40}, {16, 17, 0x1}, {15, 17, 0x2},
         {14, 17, 0x4}, {17, 17, 0x8},  {18, 17, 0x10}, {19, 17, 0x20}, {20, 89, 0x80}}};
    std::string ratings;
    for (const Row& row : kList) {
        const std::int16_t word = signedWord(definition, row.field);
        // With a mask the value is 1 or 0: word 89 holding 0x5 yields rows 7 and 9. Without one, a
        // negative word counts as a rating too.
        const int value = row.mask == 0 ? word : (static_cast<std::uint16_t>(word) & row.mask) != 0 ? 1 : 0;
        if (value == 0) continue;
        // Text ids are the row number plus one, so row 34 reads 0x820023.
        if (row.field == 103 || row.field == 104)
            ratings += uiData.text(kNamedGroup, kNamedTexts | (row.number + 1), 1) + ": " + std::to_string(value) + " ";
        else
            ratings += withFirstNumber(uiData.text(kRatingsGroup, kRatingTexts | (row.number + 1), 1), value);
        ratings += '\n';
    }
    if (definition.words.size() > kFunctionWord && (definition.words[kFunctionWord] & kRewardBit) != 0) {
        // Leaves a blank line between the ratings and the note.
        if (!ratings.empty()) ratings += '\n';
        ratings += uiData.text(kNamedGroup, kRewardNote, 1);
    }
    return ratings;
}

} // namespace app
