/*
 * Turns a placement refusal code into its sentence. kLines maps the code to a line of the
 * sentences' table; that line is read as it stands, yields no text, or hands over to whereItMayGo,
 * which builds a sentence from the object's two flag words. Strings come in through the caller's
 * lookup, so no text or state is kept here, and the constant tables fix which line is read and in
 * what order places are listed.
 */
#include "app/lot_ui/placement_error_text.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace app {

namespace {

constexpr unsigned kSentences = 137;
constexpr unsigned kFloorKinds = 173;
constexpr unsigned kSurfaces = 174;
constexpr int kNoText = 0;
constexpr int kUnlisted = 1;
constexpr int kComposed = 91;
// The same line as kComposed. placementErrorText never reads it directly; it opens the sentence
// only after whereItMayGo has found two or more places.
constexpr unsigned kListStart = 91;
constexpr unsigned kListJoin = 92;
constexpr std::uint16_t kOnFloors = 0x1; // of the low word: only then do the floor kinds count

// (code, line of the sentences' table), searched in order.
constexpr std::array<std::pair<int, int>, 150> kLines{{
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
}};

// A place an object may go: the flag that allows it, its word in a list and its word standing alone.
struct PlaceLines {
    std::uint32_t mask = 0;
    unsigned listLine = 0;
    unsigned aloneLine = 0;
};

// Tested against the high word, lines of the floor kinds' table.
constexpr std::array<PlaceLines, 6> kFloorKindLines{{
    {0x1, 2, 9},
    {0x2, 1, 8},
    {0x4000, 4, 11},
    {0x4, 5, 12},
    {0x800, 6, 13},
    {0x2000, 7, 14},
}};

// Tested against the low word, lines of the surfaces' table.
constexpr std::array<PlaceLines, 8> kSurfaceLines{{
    {0x2, 1, 8},
    {0x4, 2, 9},
    {0x8, 3, 10},
    {0x40, 4, 11},
    {0x80, 5, 12},
    {0x100, 6, 13},
    {0x200, 7, 14},
    {0x800, 15, 16},
}};

struct Place {
    unsigned table = 0;
    // Points into one of the constant arrays above, so it stays valid for the whole run.
    const PlaceLines* lines = nullptr;
};

// "It may go on ..." with every place the flags allow, or the one place's own sentence.
std::string whereItMayGo(const PlacementTextLookup& lookup, std::uint16_t low, std::uint16_t high) {
    std::vector<Place> places;
    // Floor kinds come before surfaces, and each group keeps the order of its array, which isn't
    // the order of the bits: 0x4000 is listed ahead of 0x4. Reordering the rows reorders the
    // sentence.
    if ((low & kOnFloors) != 0)
        for (const PlaceLines& lines : kFloorKindLines)
            if ((high & lines.mask) != 0) places.push_back({kFloorKinds, &lines});
    for (const PlaceLines& lines : kSurfaceLines)
        if ((low & static_cast<std::uint16_t>(lines.mask)) != 0) places.push_back({kSurfaces, &lines});
    // Reached, for instance, with low 0x1 and high 0: floors are allowed but no kind of floor is,
    // and no surface bit is set.
    if (places.empty()) return {};
    if (places.size() == 1) return lookup(places.front().table, places.front().lines->aloneLine);
    std::string text = lookup(kSentences, kListStart);
    for (const Place& place : places)
        text += lookup(kSentences, kListJoin) + lookup(place.table, place.lines->listLine);
    return text;
}

} // namespace

int placementErrorLine(int code) {
    const auto found =
        std::find_if(kLines.begin(), kLines.end(), [code](const auto& row) { return row.first == code; });
    // Code 5 has no row and so gives 1, while 124 and 129 are listed with 0 and stay silent.
    return found != kLines.end() ? found->second : kUnlisted;
}

std::string placementErrorText(const PlacementTextLookup& lookup, int code, std::uint16_t low, std::uint16_t high) {
    const int line = placementErrorLine(code);
    if (line == kNoText) return {};
    if (line == kComposed) return whereItMayGo(lookup, low, high);
    return lookup(kSentences, static_cast<unsigned>(line));
}

} // namespace app
