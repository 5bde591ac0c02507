/*
 * A list of test resources is rebuilt with one script swapped for the input's text, and a screen
 * made from that list carries the interface under test. The content shown is fixed, so the script
 * is what varies between runs. The screen is opened, driven and closed in that order, and the
 * checks cover action codes outside their range, a lot to enter while no card is shown, and
 * windows still held at the end.
 */
#include "app/neighborhood_ui/neighborhood_ui.h"

#include "support/font_files.h"
#include "support/neighborhood_ui_scripts.h"
#include "support/ui_package.h"

#include "fuzz_target.h"
#include "ui_screen_setting.h"

#include <string>

// The neighborhood screen opened over the test scripts with one of the six replaced by the input (its first byte
// picks which, the rest is the script's text): every bin, the options box, every tag and card with its glows and
// every click are driven, and closing leaves no window behind.
namespace {

namespace hood_ui = wrn::test::hood_ui;
using Card = app::NeighborhoodUi::LotCard;

constexpr std::uint32_t kScripts[] = {hood_ui::kRootScript, hood_ui::kFamiliesBinScript, hood_ui::kLotsBinScript,
                                      hood_ui::kSlotScript, hood_ui::kCardScript,        hood_ui::kOptionsBoxScript};

app::NeighborhoodUi::Content hoodContent() {
    app::NeighborhoodUi::Content made;
    // Pictures here take four bytes a pixel, so 2 x 2 needs 16 bytes and the 3 x 3 family picture
    // below needs 36.
    made.familyPictures.assign(3, wrn::tga::Pixels{2, 2, std::vector<std::uint8_t>(16, 90)});
    made.catalogPictures.resize(10);
    Card family;
    family.familyName = "Pleasant";
    family.worth = 20000;
    family.familyPicture = {3, 3, std::vector<std::uint8_t>(36, 200)};
    made.cards[1] = family;
    Card sale;
    sale.markedForSale = true;
    sale.worth = 975;
    made.cards[2] = sale;
    Card park;
    park.community = true;
    park.name = "Park";
    made.cards[3] = park;
    Card building;
    building.apartmentBuilding = true;
    building.apartments = 4;
    building.tenants = {Card::Tenant{"Ash", 5, true, 31, {wrn::tga::Pixels{1, 1, {1, 2, 3, 4}}}}, std::nullopt};
    made.cards[4] = building;
    return made;
}

void drive(app::NeighborhoodUi& hood, wrn::ui::Screen& screen) {
    for (auto bin :
         {app::NeighborhoodUi::Bin::families, app::NeighborhoodUi::Bin::lots, app::NeighborhoodUi::Bin::none})
        hood.showBin(bin);
    hood.showOptions(true);
    hood.showOptions(false);
    // The content has cards for lots 1 to 4, so lots 0 and 5 ask for a tag and a card that it
    // lacks.
    for (std::uint32_t lot = 0; lot <= 5; ++lot) {
        hood.showTag(lot, 300 + 100 * static_cast<std::int32_t>(lot), 400);
        hood.showCard(lot, 200 * static_cast<std::int32_t>(lot), 300);
        // Both points lie outside the 1280 x 800 given at construction: left of and below it, then
        // right of and above it.
        hood.setCardPoint(-40, 900);
        hood.setCardPoint(1300, -20);
        wrn::fuzz::require(hood.lotToEnter() == 0 || hood.shownLot != 0, "a lot to enter without a card");
    }
    // The window count is read again on each turn because a click may change the list, and handles
    // in the free list are passed over.
    for (int h = 0; h < static_cast<int>(screen.windows.size()); ++h) {
        if (std::find(screen.freeWindows.begin(), screen.freeWindows.end(), h) != screen.freeWindows.end()) continue;
        const std::int32_t code = hood.clicked(h);
        wrn::fuzz::require(code >= 0 && code <= 7, "an action code outside the table");
        if (static_cast<std::size_t>(h) >= screen.windows.size()) break;
    }
    hood.chooseApartment(2);
    static_cast<void>(hood.heldCameraButton());
    hood.setSize(1024, 700);
    hood.hideAll(true);
    hood.hideAll(true);
    hood.hideAll(false);
    hood.hideCard();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > 65536) return 0;
    // The divisor must match the length of the script table; a first byte of 8 gives index 2, the
    // lots bin.
    const std::uint32_t replaced = kScripts[data[0] % 6];
    std::vector<wrn::test::RawEntry> resources;
    // The entry being replaced is left out, so its group and instance don't appear twice once the
    // input's entry is added.
    for (wrn::test::RawEntry& entry : hood_ui::resources())
        if (entry.group != hood_ui::kScriptGroup || entry.instance != replaced) resources.push_back(std::move(entry));
    resources.push_back(wrn::test::scriptEntry(hood_ui::kScriptGroup, replaced,
                                               std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1)));
    wrn::fuzz::UiScreenSetting made(
        wrn::ui::Fonts{"[Font Styles]\ndefault = Noto Sans, 11\n", {wrn::test::notoSansRegular()}},
        std::move(resources));
    wrn::ui::Screen screen(*made.data, made.fonts);
    {
        app::NeighborhoodUi hood(screen, *made.data, 1280, 800);
        hood.open(made.install.save() / "N001", "Hood", hoodContent());
        drive(hood, screen);
        hood.close();
        // Checked while the interface still exists, so closing itself has to release the windows
        // and the destructor can't do it instead.
        wrn::fuzz::require(screen.topLevel.empty() && screen.freeWindows.size() == screen.windows.size(),
                           "a window left after closing");
    }
    return 0;
}
