// The built program on the sample writer's install, its first Zora selected, answering the mouse as a player moves
// and clicks it over the lot: the hover light on what the Zora can use, its pie menu on a click, the ground's menu.
#include "../game/game_program.h"

#include "support/program_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {
namespace {

namespace fs = std::filesystem;
using namespace game_program;

// A part of a picture, in window pixels, its corners included.
struct Box {
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;
    std::array<int, 2> middle() const { return {(left + right) / 2, (top + bottom) / 2}; }
};

const std::uint8_t* pixel(const wrn::tga::Pixels& picture, int x, int y) {
    return &picture.rgba[(static_cast<std::size_t>(y) * picture.width + static_cast<std::size_t>(x)) * 4];
}

// Where the lot's part of the picture (above the lot UI's panels) holds pixels that pass the test.
template <typename Test> std::optional<Box> boxOf(const wrn::tga::Pixels& picture, Test test) {
    constexpr int kAbovePanels = 560;
    std::optional<Box> box;
    for (int y = 0; y < std::min(static_cast<int>(picture.height), kAbovePanels); ++y)
        for (int x = 0; x < static_cast<int>(picture.width); ++x) {
            const std::uint8_t* p = pixel(picture, x, y);
            if (!test(int{p[0]}, int{p[1]}, int{p[2]})) continue;
            if (!box) box = Box{x, y, x, y};
            box->left = std::min(box->left, x);
            box->top = std::min(box->top, y);
            box->right = std::max(box->right, x);
            box->bottom = std::max(box->bottom, y);
        }
    return box;
}

// How many pixels of the box differ between the pictures, and by how much their channels add up to more in the first.
struct Difference {
    int pixels = 0;
    long brighter = 0;
};

Difference differenceIn(const wrn::tga::Pixels& first, const wrn::tga::Pixels& second, const Box& box) {
    Difference difference;
    for (int y = std::max(box.top, 0); y <= std::min(box.bottom, static_cast<int>(first.height) - 1); ++y)
        for (int x = std::max(box.left, 0); x <= std::min(box.right, static_cast<int>(first.width) - 1); ++x) {
            const std::uint8_t* a = pixel(first, x, y);
            const std::uint8_t* b = pixel(second, x, y);
            if (!std::equal(a, a + 3, b)) ++difference.pixels;
            for (int c = 0; c < 3; ++c)
                difference.brighter += int{a[c]} - int{b[c]};
        }
    return difference;
}

// The lot's grass around the house, which neither the house's green walls nor its green objects match.
bool grassGreen(int r, int g, int b) { return r < 40 && g > 110 && b < 100 && g > b + 40; }
// The sample's fridge, drawn in its own red.
bool fridgeRed(int r, int g, int b) { return r > 200 && g < 50 && b < 50; }
// The mailbox by the door, magenta in the day's light, short of the most a channel shows, so that a hover light
// shows on it (the fridge's red is already at the top).
bool mailboxMagenta(int r, int g, int b) { return r > 100 && g < 40 && b > 100 && std::abs(r - b) < 20; }

class LotMouseProgram : public MenuGameProgram {
protected:
    std::vector<std::string> sampleOptions() const override { return {"--selectable"}; }

    // A played run on the lot, the picture read; the run's output kept in `output` when asked.
    wrn::tga::Pixels shot(const std::string& name, std::vector<std::string> extra,
                          wrn::test::ProgramOutput* kept = nullptr) {
        extra.insert(extra.begin(), {"--lot", "1"});
        const fs::path path = temp / name;
        const wrn::test::ProgramOutput output = playFirst(path, extra);
        if (kept) *kept = output;
        EXPECT_EQ(output.err.find("couldn't load the"), std::string::npos) << output.err;
        std::optional<wrn::tga::Pixels> picture = readPicture(path);
        EXPECT_TRUE(picture) << path;
        if (!picture) return {};
        keepForAPerson(path, name);
        return *picture;
    }
    // The run's motion, press and release at a window point, a moment apart.
    static std::vector<std::string> clickAt(std::array<int, 2> at) {
        std::vector<std::string> events;
        for (const auto& [seconds, kind] : {std::pair{"1.0", "1"}, {"1.2", "0"}, {"1.3", "2"}})
            events.insert(events.end(), {"--mouse-at", seconds, kind, std::to_string(at[0]), std::to_string(at[1])});
        return events;
    }
};

// The mouse over the mailbox, to which the selected Zora can deliver letters: the mailbox pulses with the hover
// light, brighter than in the same run without the mouse, and the rest of the lot stays as it was.
TEST_F(LotMouseProgram, thePointerOverWhatTheSelectedZoraCanUseLightsIt) {
    const wrn::tga::Pixels plain = shot("unhovered.png", {"--run", "1"});
    const std::optional<Box> mailbox = boxOf(plain, mailboxMagenta);
    ASSERT_TRUE(mailbox) << "the mailbox is in view";
    const std::array<int, 2> at = mailbox->middle();
    const wrn::tga::Pixels hovered =
        shot("hovered.png", {"--hover", std::to_string(at[0]), std::to_string(at[1]), "--run", "1"});
    ASSERT_EQ(hovered.width, plain.width);
    const Difference lit = differenceIn(hovered, plain, *mailbox);
    int shown = 0;
    for (int y = mailbox->top; y <= mailbox->bottom; ++y)
        for (int x = mailbox->left; x <= mailbox->right; ++x) {
            const std::uint8_t* p = pixel(plain, x, y);
            shown += mailboxMagenta(int{p[0]}, int{p[1]}, int{p[2]}) ? 1 : 0;
        }
    ASSERT_GT(shown, 200) << "the mailbox is in view";
    EXPECT_GT(lit.pixels, shown / 2) << "the mailbox's pixels change";
    EXPECT_GT(lit.brighter, 0) << "and are brighter";
    const int w = static_cast<int>(plain.width);
    const Box elsewhere{mailbox->right + 1, 0, w - 1, 530};
    EXPECT_EQ(differenceIn(hovered, plain, elsewhere).pixels, 0) << "the lot beside the mailbox stays as it was";
}

// A click on the fridge opens the fridge's pie menu around the pointer: the picture differs from the same run without
// the click near the fridge and nowhere far from it.
TEST_F(LotMouseProgram, aClickOnTheFridgeOpensItsPieMenu) {
    const wrn::tga::Pixels plain = shot("unclicked.png", {"--run", "2"});
    const std::optional<Box> fridge = boxOf(plain, fridgeRed);
    ASSERT_TRUE(fridge) << "the fridge is in view";
    const std::array<int, 2> at = fridge->middle();
    std::vector<std::string> extra = clickAt(at);
    extra.insert(extra.begin(), {"--run", "2"});
    const wrn::tga::Pixels clicked = shot("pie_menu.png", extra);
    ASSERT_EQ(clicked.width, plain.width);
    const Box near{at[0] - 100, at[1] - 100, at[0] + 100, at[1] + 100};
    EXPECT_GT(differenceIn(clicked, plain, near).pixels, 20) << "the menu's choice near the pointer";
    const int w = static_cast<int>(plain.width);
    for (const Box& corner : {Box{0, 0, 40, 40}, Box{w - 41, 0, w - 1, 40}})
        EXPECT_EQ(differenceIn(clicked, plain, corner).pixels, 0) << "a far corner at " << corner.left;
}

// The grass furthest to the right of the picture whose 9 × 9 square is all grass, far enough from the picture's edge
// that the menu opens around the pointer rather than pushed aside: the lot's east lawn, far from anything standing
// on the lot.
std::optional<std::array<int, 2>> eastGrass(const wrn::tga::Pixels& picture) {
    constexpr int kMenuRoom = 150;
    const auto grass = [&](int x, int y) {
        const std::uint8_t* p = pixel(picture, x, y);
        return grassGreen(int{p[0]}, int{p[1]}, int{p[2]});
    };
    const auto square = [&](int x, int y) {
        for (int dy = -4; dy <= 4; ++dy)
            for (int dx = -4; dx <= 4; ++dx)
                if (!grass(x + dx, y + dy)) return false;
        return true;
    };
    std::optional<std::array<int, 2>> found;
    for (int y = 4; y < static_cast<int>(picture.height) - 4; ++y)
        for (int x = 4; x < static_cast<int>(picture.width) - kMenuRoom; ++x)
            if ((!found || x > (*found)[0]) && square(x, y)) found = std::array<int, 2>{x, y};
    return found;
}

// With the object type a ground click makes, a click on the grass opens the ground's menu around the pointer: the
// picture differs near the click from the same run without it, and not in the far corners.
class GroundMenuProgram : public LotMouseProgram {
protected:
    std::vector<std::string> sampleOptions() const override { return {"--selectable", "--ground-destination"}; }
};

TEST_F(GroundMenuProgram, aClickOnTheGrassOpensTheGroundsMenu) {
    const wrn::tga::Pixels plain = shot("unclicked_ground.png", {"--run", "2"});
    const std::optional<std::array<int, 2>> at = eastGrass(plain);
    ASSERT_TRUE(at) << "the lot's grass is in view";
    std::vector<std::string> extra = clickAt(*at);
    extra.insert(extra.begin(), {"--run", "2"});
    wrn::test::ProgramOutput output;
    const wrn::tga::Pixels clicked = shot("ground_menu.png", extra, &output);
    EXPECT_NE(output.out.find("ground clicked at"), std::string::npos) << output.out;
    ASSERT_EQ(clicked.width, plain.width);
    const Box near{(*at)[0] - 100, (*at)[1] - 100, (*at)[0] + 100, (*at)[1] + 100};
    EXPECT_GT(differenceIn(clicked, plain, near).pixels, 20) << "the menu's choice near the pointer";
    const int w = static_cast<int>(plain.width);
    for (const Box& corner : {Box{0, 0, 40, 40}, Box{w - 41, 0, w - 1, 40}})
        EXPECT_EQ(differenceIn(clicked, plain, corner).pixels, 0) << "a far corner at " << corner.left;
}

} // namespace
} // namespace app
