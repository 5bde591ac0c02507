#include "app/dialogs/phone_book_dialog.h"
#include "app/dialogs/type_picker_dialog.h"

#include "support/dialog_scripts.h"
#include "support/fake_full_name.h"
#include "support/panel_pixels.h"
#include "support/panel_screen.h"

#include <functional>
#include <string>
#include <vector>

namespace app {
namespace {

namespace dialogs = wrn::test::dialogs;
using Rgba = wrn::test::PanelPixels::Rgba;

constexpr int kBookX = 10;
constexpr int kBookY = 40;
constexpr int kPickerX = 495;
constexpr int kPickerY = 40;

class PhoneBookPixels : public wrn::test::DrawnFixture<wrn::test::PanelScreen> {
protected:
    void SetUp() override {
        PanelScreen::SetUp();
        gpu.open();
    }
};

// The phone book's picture view with seven portraits beside the type picker with its first row picked and its bar:
// a portrait's colour inside its cell where the mask is opaque and the dialog's fill where it is clear, the picked
// row's text green and the others' blue, and the bar's track and thumb in their colours.
TEST_F(PhoneBookPixels, thePhoneBookAndTheTypePickerShowCutPortraitsTheGreenRowAndTheBar) {
    ASSERT_NE(gpu.renderer, nullptr);
    open(dialogs::resources());
    const std::array<dialogs::Colour, 3> colours{{{230, 40, 40, 255}, {40, 220, 60, 255}, {50, 80, 240, 255}}};
    std::vector<wrn::tga::Pixels> portraits;
    for (const dialogs::Colour& colour : colours)
        portraits.push_back(dialogs::solid(8, 8, colour));
    std::vector<PhoneBookDialog::Entry> entries;
    for (int k = 0; k < 7; ++k) {
        PhoneBookDialog::Entry entry;
        entry.id = static_cast<std::int16_t>(k + 1);
        entry.firstName = "Zora" + std::to_string(k);
        entry.picture = &portraits[static_cast<std::size_t>(k) % 3];
        entries.push_back(entry);
    }
    wrn::test::FakeFullName names;
    PhoneBookDialog book;
    book.fullName = std::ref(names);
    ASSERT_TRUE(book.open(*screen, 800, 600, "Phone book", "Call %s?", entries));
    screen->move(book.window, kBookX, kBookY);

    std::vector<TypePickerDialog::Option> options;
    for (unsigned k = 0; k < 20; ++k)
        options.push_back({k, "Choice " + std::to_string(100 + k)});
    TypePickerDialog picker;
    ASSERT_TRUE(picker.open(*screen, 800, 600, "Pick", "Which?", options, nullptr));
    screen->move(picker.window, kPickerX, kPickerY);

    const wrn::scene::Image picture = gpu.draw(*screen, 800, 600);
    gpu.save(picture, "phone_book.png");
    ASSERT_EQ(picture.width, 800u);
    auto at = [&](int x, int y) {
        return gpu.pixel(picture, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
    };

    for (int k = 0; k < 7; ++k) {
        SCOPED_TRACE(k);
        const int left = kBookX + dialogs::kCellAreaX + (k % 4) * 52 + dialogs::kPortraitX;
        const int top = kBookY + dialogs::kCellAreaY + (k / 4) * 52 + dialogs::kPortraitY;
        EXPECT_TRUE(gpu.near(at(left + 10, top + 20), colours[static_cast<std::size_t>(k) % 3], 2))
            << "the portrait where the mask is opaque";
        EXPECT_TRUE(gpu.near(at(left + 30, top + 20), dialogs::kPhoneBookFill, 2)) << "cut where it is clear";
    }
    EXPECT_TRUE(gpu.near(at(kBookX + 470, kBookY + 300), dialogs::kPhoneBookFill, 2)) << "the painted fill";

    // Rows of 21 from the list's top: the first row's caption green, the second's blue, and no green below.
    const int listLeft = kPickerX + dialogs::kPickerListX;
    const int listTop = kPickerY + dialogs::kPickerListY;
    auto countRow = [&](int row, auto&& test) {
        int count = 0;
        for (int y = listTop + 21 * row; y < listTop + 21 * (row + 1); ++y)
            for (int x = listLeft; x < listLeft + dialogs::kPickerListWidth; ++x)
                count += test(at(x, y)) ? 1 : 0;
        return count;
    };
    const auto green = [](const Rgba& p) { return p[1] > 120 && p[0] < 60 && p[2] < 60; };
    const auto blue = [](const Rgba& p) { return p[2] > 70 && p[1] < 50 && p[0] < 50 && p[2] > p[1] + 30; };
    EXPECT_GT(countRow(0, green), 20) << "the picked row's text is green";
    EXPECT_EQ(countRow(1, green), 0);
    EXPECT_GT(countRow(1, blue), 20) << "the next row's text is the rows' blue";
    EXPECT_EQ(countRow(0, blue), 0);

    // The bar stands 3 pixels right of the list, its thumb at the top in the normal frame, the track below it.
    const int barMiddle = listLeft + dialogs::kPickerListWidth + 3 + dialogs::kListBarWidth / 2;
    EXPECT_TRUE(gpu.near(at(barMiddle, listTop + 10), dialogs::kListThumbColours[1], 2)) << "the thumb";
    EXPECT_TRUE(gpu.near(at(barMiddle, listTop + dialogs::kPickerListHeight - 4), dialogs::kListTrackColour, 2))
        << "the track";
    EXPECT_TRUE(gpu.near(at(kPickerX + 290, kPickerY + 270), dialogs::kTypePickerFill, 2));
}

} // namespace
} // namespace app
