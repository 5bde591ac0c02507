/*
 * Fills the lot card from a lot's record and places it beside the lot. showCard hides the card's
 * parts, fills the one that suits the record, moves and shows the card, and then has the glow
 * painted, which needs the card in its final place. makeCardWindows has to run before that, since
 * the card and both glow windows come from it. hideCard takes all three off the screen and forgets
 * the lot, with 0 standing for no lot shown.
 */
#include "app/neighborhood_ui/neighborhood_ui.h"

#include "app/widgets/window_recipes.h"
#include "content/ui/ui_data.h"
#include "content/ui/ui_text.h"
#include "diag/log.h"
#include "ui/screen/screen.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace app {

using namespace neighborhood_ui_detail;

namespace {

constexpr std::uint32_t kCardScript = 0x49001000;
constexpr std::uint32_t kTextGroup = 0x7F3A262A;
constexpr std::uint32_t kFamilyText = 0xA009;
constexpr std::size_t kFamilyTextLimit = 1000;
constexpr std::int32_t kCardGap = 60; // between the lot's point and the card

constexpr wrn::ui::Rgba kAtHomeColor{5.0f / 255, 6.0f / 255, 113.0f / 255, 1};
constexpr wrn::ui::Rgba kAwayColor{160.0f / 255, 160.0f / 255, 160.0f / 255, 1};

// Row k (1 to 4) of the apartments part, and its parts by their last byte.
constexpr std::uint32_t rowId(std::int32_t k) { return kApartmentsPart + 256 * static_cast<std::uint32_t>(k); }

// A missing amount gives an empty text, while an amount of 0 is still written out as money.
std::string moneyOr(const std::optional<std::int64_t>& amount) {
    return amount ? wrn::content::moneyText(*amount) : std::string();
}

} // namespace

namespace neighborhood_ui_detail {

// Puts the two amounts into the first and second "%s" of the format, in that order. The search
// goes on behind the inserted money, so inserted text is never searched again. With fewer
// placeholders the remaining amounts are dropped, and an empty format, as text() returns on
// failure, stays empty.
std::string rentText(std::string_view format, std::int64_t from, std::int64_t to) {
    std::string rent(format);
    std::size_t at = 0;
    for (const std::int64_t amount : {from, to}) {
        at = rent.find("%s", at);
        if (at == std::string::npos) break;
        const std::string money = wrn::content::moneyText(amount);
        rent.replace(at, 2, money);
        at += money.size();
    }
    return rent;
}

// Puts the card on the side of the point that has more room. On a screen 800 wide, a card of 300
// goes to 160 for a point at 100, and to 340 for one at 700. Where the gap does not fit, a point
// on the left puts the card at the middle, or against the right edge if it is wider than half the
// screen, and a point on the right puts it at 0.
std::int32_t cardX(std::int32_t x, std::int32_t cardWidth, std::int32_t screenWidth) {
    const std::int64_t w = screenWidth;
    const std::int64_t g = std::clamp<std::int64_t>(x, 0, std::max<std::int64_t>(w, 0));
    const std::int64_t c = cardWidth;
    std::int64_t placed = 0;
    if (g < w / 2)
        placed = g + kCardGap + c <= w ? g + kCardGap : c > w / 2 ? w - c : w / 2;
    else
        placed = g - c > kCardGap ? g - c - kCardGap : 0;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(placed, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

} // namespace neighborhood_ui_detail

std::string NeighborhoodUi::text(std::uint32_t instance, std::uint32_t number) {
    // A damaged table costs the card its text, not the screen.
    try {
        // The instance fills the upper half of the key and the number the lower, so 0x81 and 25
        // give 0x00810019. A number above 16 bits would run into the instance.
        return ui.text(kTextGroup, instance << 16 | number, 1);
    } catch (const std::runtime_error& error) {
        WRN_WARN_ONCE(std::string("neighborhood: a card's text can't be read: ") + error.what());
        return {};
    }
}

void NeighborhoodUi::makeCardWindows() {
    cardGlow = screen.addWindows({tagWindow("IGZWinBMP", {})}, 0, 0, -1);
    pointerGlow = screen.addWindows({tagWindow("IGZWinBMP", {})}, 0, 0, -1);
    card = loadScript(screen, kScriptGroup, kCardScript, 0, 0, -1);
    // The loop runs over a copy of the child list, so it does not depend on that list staying
    // unchanged while the parts are hidden.
    for (int part : std::vector<int>(screen.children(card)))
        screen.setVisible(part, false);
    screen.setVisible(card, false);
    clearApartmentZora();
    for (std::int32_t glow : {cardGlow, pointerGlow}) {
        screen.setPassive(glow);
        screen.setVisible(glow, false);
    }
    familyText.attach(screen, screen.find(screen.find(card, kFamilyPart), kFamilyText), kFamilyTextLimit, false);
}

void NeighborhoodUi::showCard(std::uint32_t lot, std::int32_t x, std::int32_t y) {
    const LotCard* shown = cardOf(lot);
    // Returns before any window is touched, so a lot without a record, or an apartment building
    // still marked for sale, changes nothing on the screen.
    if (!shown || card == -1 || (shown->markedForSale && shown->apartmentBuilding)) return;
    for (int part : std::vector<int>(screen.children(card)))
        screen.setVisible(part, false);

    if (shown->community) {
        familyTextShown = false;
        if (shown->markedForSale) {
            showForSale(*shown);
        } else if (shown->tenants.empty()) {
            const std::int32_t part = screen.find(card, kCommunityPart);
            screen.setVisible(part, true);
            screen.setText(screen.find(part, 0xE003), shown->name);
            if (!shown->description.empty()) screen.setText(screen.find(part, 0xE004), shown->description);
        } else {
            showApartments(*shown);
        }
    } else if (!shown->markedForSale) {
        familyTextShown = shown->tenants.empty();
        if (shown->tenants.empty()) {
            const std::int32_t part = screen.find(card, kFamilyPart);
            screen.setVisible(part, true);
            screen.setText(screen.find(part, 0xA006), shown->familyName);
            screen.setText(screen.find(part, 0xA007), shown->name);
            screen.setText(screen.find(part, 0xA008), moneyOr(shown->worth));
            familyText.setText(screen, shown->description);
            if (shown->familyPicture.width != 0) screen.setImage(screen.find(part, 0xA005), shown->familyPicture);
        } else {
            showApartments(*shown);
        }
    } else {
        familyTextShown = false;
        showForSale(*shown);
    }

    // The card is moved before showCardGlow reads the frame's place on the screen, and made
    // visible before setCardPoint, which does nothing for a hidden card.
    screen.move(card, cardX(x, screen.width(card), width), (height - screen.height(card)) / 2);
    screen.setVisible(card, true);

    const std::uint32_t partId = shown->markedForSale     ? kForSalePart
                                 : shown->community       ? kCommunityPart
                                 : shown->tenants.empty() ? kFamilyPart
                                                          : kApartmentsPart;
    cardFrame = screen.find(screen.find(card, partId), partId | 1);
    if (cardFrame == -1) {
        showGlow(cardGlow, {}, 0, 0);
        showGlow(pointerGlow, {}, 0, 0);
    } else {
        showCardGlow();
    }
    // Forgets the last place. Otherwise a new card shown for the same point would keep the old
    // card's wedge, because setCardPoint returns early when the point has not changed.
    cardPoint = {std::numeric_limits<std::int32_t>::min(), 0};
    setCardPoint(x, y);
    // Raised in this order, the card ends up above the wedge and the wedge above the card glow.
    screen.raise(cardGlow);
    screen.raise(pointerGlow);
    screen.raise(card);
    shownLot = lot;
}

void NeighborhoodUi::showForSale(const LotCard& shown) {
    const std::int32_t part = screen.find(card, kForSalePart);
    screen.setVisible(part, true);
    screen.setText(screen.find(part, 0xD002), text(0x81, 25));
    screen.setText(screen.find(part, 0xD003), shown.name);
    screen.setText(screen.find(part, 0xD004), moneyOr(shown.price));
}

void NeighborhoodUi::showApartments(const LotCard& shown) {
    const std::int32_t part = screen.find(card, kApartmentsPart);
    screen.setVisible(part, true);
    screen.setText(screen.find(part, 0xD0007), shown.familyName);
    screen.setText(screen.find(part, 0xD0008), rentText(text(0xDF, 1), shown.rentFrom, shown.rentTo));
    // Cleared before the rows are filled, so that the first row with a tenant finds 0 and becomes
    // the chosen one.
    chosenApartment = 0;
    for (std::int32_t k = 1; k <= 4; ++k)
        showApartmentRow(part, k, shown);
    screen.setChecked(screen.find(part, 0xD0004), false);
    screen.setVisible(screen.find(part, 0xD0002), true);
    screen.setVisible(screen.find(part, 0xD0009), false);
    screen.setVisible(screen.find(part, 0xD000B), false);
}

void NeighborhoodUi::showApartmentRow(std::int32_t part, std::int32_t k, const LotCard& shown) {
    const std::int32_t row = screen.find(part, rowId(k));
    const std::int32_t button = screen.find(part, rowId(k) + 0x22);
    const auto n = static_cast<std::int64_t>(shown.tenants.size());
    // Rows are shown for whichever is larger, the tenant records or the apartment count. With 2
    // records and a count of 3, rows 1 to 3 show and row 4 is hidden.
    const bool rowShown = k <= std::max<std::int64_t>(n, shown.apartments);
    screen.setVisible(row, rowShown);
    screen.setVisible(button, rowShown);
    if (!rowShown) return;
    for (std::uint32_t p = 0x01; p <= 0x08; ++p)
        screen.setEnabled(screen.find(part, rowId(k) + p), false);

    const std::int32_t name = screen.find(part, rowId(k) + 0x21);
    const std::int32_t funds = screen.find(part, rowId(k) + 0x20);
    const LotCard::Tenant* tenant = k <= n && shown.tenants[static_cast<std::size_t>(k - 1)]
                                        ? &*shown.tenants[static_cast<std::size_t>(k - 1)]
                                        : nullptr;
    for (std::uint32_t j = 0; j < 8; ++j) {
        const std::int32_t portrait = screen.find(part, rowId(k) + 0x11 + j);
        // The slot shows whenever the tenant has an entry for it, even one with an empty picture;
        // then just the inner picture window is hidden, so a person without a portrait still takes
        // up a place.
        const bool has = tenant && j < tenant->portraits.size();
        screen.setVisible(portrait, has);
        if (!has) continue;
        const wrn::tga::Pixels& picture = tenant->portraits[j];
        const std::int32_t pictureWindow = screen.find(portrait, 1);
        screen.setVisible(pictureWindow, picture.width != 0);
        if (picture.width != 0) screen.setImage(pictureWindow, picture);
    }
    screen.setEnabled(button, tenant != nullptr);
    if (!tenant) {
        // A row past the records reads as "no apartment"; an apartment nobody lives in stays blank.
        screen.setText(name, k > n ? text(0xDF, 3) : std::string());
        screen.setTextColor(name, kAtHomeColor);
        screen.setVisible(funds, false);
        return;
    }
    const wrn::ui::Rgba& colour = tenant->atHome ? kAtHomeColor : kAwayColor;
    screen.setText(name, tenant->familyName);
    screen.setTextColor(name, colour);
    screen.setText(funds, wrn::content::moneyText(tenant->funds));
    screen.setTextColor(funds, colour);
    screen.setVisible(funds, true);
    if (chosenApartment == 0) chooseApartment(k);
}

void NeighborhoodUi::hideCard() {
    // The text loses the focus while its window is still visible, and the flag is cleared so that
    // a second call does not repeat this.
    if (familyTextShown) familyText.unfocus(screen);
    familyTextShown = false;
    if (card == -1) {
        shownLot = 0;
        return;
    }
    for (std::int32_t window : {card, cardGlow, pointerGlow})
        screen.setVisible(window, false);
    clearApartmentZora();
    shownLot = 0;
}

// Hides all 32 portrait slots, 8 in each of 4 rows, whichever rows are in use. It looks them up
// through card, so makeCardWindows calls it after loading the script.
void NeighborhoodUi::clearApartmentZora() {
    const std::int32_t part = screen.find(card, kApartmentsPart);
    for (std::int32_t k = 1; k <= 4; ++k)
        for (std::uint32_t j = 0; j < 8; ++j)
            screen.setVisible(screen.find(part, rowId(k) + 0x11 + j), false);
}

} // namespace app
