#include "app/lot_ui/placement_error_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

namespace app {
namespace {

// Names every line it is asked for, so that each composed sentence shows which lines it joined.
std::string namedLine(unsigned table, unsigned line) { return std::to_string(table) + ":" + std::to_string(line); }

// The refusal sentences' lines by code, typed from the game's table.
const std::map<int, int> kListed{
    {1, 74},    {2, 1},     {3, 2},     {4, 3},     {6, 5},     {7, 6},     {8, 7},     {10, 9},    {11, 10},
    {12, 11},   {14, 13},   {15, 14},   {16, 15},   {17, 16},   {18, 17},   {19, 32},   {20, 19},   {21, 20},
    {22, 21},   {23, 22},   {24, 23},   {25, 91},   {26, 25},   {27, 26},   {28, 63},   {29, 29},   {30, 29},
    {31, 30},   {33, 32},   {34, 33},   {35, 34},   {36, 35},   {37, 91},   {38, 37},   {39, 38},   {40, 39},
    {41, 40},   {42, 41},   {43, 42},   {44, 43},   {45, 44},   {46, 45},   {47, 8},    {48, 97},   {49, 4},
    {50, 91},   {51, 91},   {52, 91},   {53, 91},   {55, 91},   {56, 93},   {57, 38},   {58, 38},   {59, 98},
    {60, 108},  {61, 109},  {62, 110},  {63, 111},  {64, 1},    {65, 7},    {67, 7},    {68, 6},    {69, 1},
    {70, 27},   {71, 29},   {72, 32},   {73, 17},   {74, 76},   {75, 75},   {76, 47},   {77, 48},   {78, 49},
    {79, 50},   {80, 94},   {81, 1},    {82, 32},   {83, 17},   {84, 20},   {85, 19},   {86, 27},   {87, 29},
    {88, 85},   {90, 1},    {91, 51},   {92, 52},   {93, 53},   {94, 29},   {95, 27},   {96, 27},   {98, 54},
    {99, 1},    {100, 55},  {101, 56},  {102, 57},  {103, 58},  {105, 59},  {106, 60},  {107, 61},  {108, 55},
    {109, 62},  {110, 63},  {111, 64},  {112, 65},  {113, 66},  {114, 67},  {115, 68},  {116, 69},  {117, 69},
    {118, 70},  {119, 7},   {120, 71},  {121, 72},  {122, 79},  {123, 11},  {124, 0},   {125, 73},  {127, 1},
    {128, 11},  {129, 0},   {130, 12},  {131, 76},  {132, 11},  {133, 7},   {134, 77},  {135, 78},  {136, 95},
    {137, 79},  {138, 86},  {139, 90},  {140, 89},  {141, 91},  {142, 91},  {143, 91},  {144, 91},  {145, 91},
    {146, 91},  {147, 96},  {148, 99},  {149, 100}, {150, 101}, {151, 102}, {152, 103}, {153, 104}, {154, 105},
    {155, 106}, {156, 107}, {157, 112}, {158, 113}, {166, 121}, {167, 1},
};

TEST(PlacementErrorLine, givesTheTablesLineForListedCodesAndLineOneForTheRest) {
    // A map silently drops a second row with the same code, so the count catches a repeated or
    // lost row. Codes 1 to 167 less the 17 gaps listed below make 150.
    ASSERT_EQ(kListed.size(), 150u);
    for (int code = -1; code <= 300; ++code) {
        const auto listed = kListed.find(code);
        EXPECT_EQ(placementErrorLine(code), listed != kListed.end() ? listed->second : 1) << "code " << code;
    }
    // The gaps are written out because the loop above trusts kListed: a row added there by mistake
    // would go unnoticed without this list.
    for (const int unlisted : {5, 9, 13, 32, 54, 66, 89, 97, 104, 126, 159, 160, 161, 162, 163, 164, 165})
        EXPECT_EQ(placementErrorLine(unlisted), 1) << "code " << unlisted;
}

struct Refusal {
    const char* what;
    int code;
    // Bit 0x1 admits the floor kinds held in high; the other bits used in the cases name surfaces
    // directly.
    std::uint16_t low;
    // Floor kinds, which count only when low has bit 0x1: with low 0 even 0xFFFF gives no text.
    std::uint16_t high;
    std::string text;
};

class PlacementErrorText : public testing::TestWithParam<Refusal> {};

TEST_P(PlacementErrorText, readsOrComposesTheSentence) {
    const Refusal& refusal = GetParam();
    // For a composed code, a single place has a whole sentence of its own, so low 0x2 alone gives
    // "174:8". With several places the text opens with 137:91 and puts 137:92 before each one,
    // floor kinds ahead of surfaces. Low 0x3 with high 0x1 thus gives 137:91, then 137:92 and
    // 173:2, then 137:92 and 174:1.
    EXPECT_EQ(placementErrorText(namedLine, refusal.code, refusal.low, refusal.high), refusal.text) << refusal.what;
}

// Code 25 is one of those whose sentence says where the object may go.
INSTANTIATE_TEST_SUITE_P(
    Refusals, PlacementErrorText,
    testing::Values(Refusal{"no text", 124, 0x3, 0x1, ""}, Refusal{"no text either", 129, 0, 0, ""},
                    Refusal{"shared line 29", 29, 0, 0, "137:29"}, Refusal{"shared line 29 too", 30, 0, 0, "137:29"},
                    Refusal{"shared line 38", 57, 0, 0, "137:38"}, Refusal{"shared line 38 too", 58, 0, 0, "137:38"},
                    Refusal{"shared line 11", 123, 0, 0, "137:11"}, Refusal{"line 11 again", 128, 0, 0, "137:11"},
                    Refusal{"and again", 132, 0, 0, "137:11"}, Refusal{"unlisted", 5, 0, 0, "137:1"},
                    Refusal{"past the table", 200, 0, 0, "137:1"}, Refusal{"negative", -1, 0, 0, "137:1"},
                    Refusal{"a listed code's flags are ignored", 1, 0x3, 0x1, "137:74"},
                    Refusal{"floor kinds need bit 0x1 of low: one surface", 25, 0x2, 0x1, "174:8"},
                    Refusal{"on floors, but no floor kind", 25, 0x1, 0, ""},
                    Refusal{"nothing at all", 25, 0, 0xFFFF, ""},
                    Refusal{"one floor kind alone", 25, 0x1, 0x4, "173:12"},
                    Refusal{"a floor kind and a surface", 25, 0x3, 0x1, "137:91137:92173:2137:92174:1"},
                    Refusal{"the last surface alone", 25, 0x800, 0, "174:16"},
                    Refusal{"floor kinds in the table's order", 37, 0x1, 0x4 | 0x4000, "137:91137:92173:4137:92173:5"},
                    Refusal{"surfaces in the table's order", 141, 0x200 | 0x8, 0, "137:91137:92174:3137:92174:7"},
                    Refusal{"every place", 146, 0xFFFF, 0xFFFF,
                            "137:91"
                            "137:92173:2137:92173:1137:92173:4137:92173:5137:92173:6137:92173:7"
                            "137:92174:1137:92174:2137:92174:3137:92174:4137:92174:5137:92174:6137:92174:7"
                            "137:92174:15"}));

TEST(PlacementErrorTextComposed, everyCodeOfTheComposedLineSaysWhereTheObjectMayGo) {
    for (const auto& [code, line] : kListed) {
        if (line != 91) continue;
        EXPECT_EQ(placementErrorText(namedLine, code, 0x4, 0), "174:9") << "code " << code;
    }
}

} // namespace
} // namespace app
