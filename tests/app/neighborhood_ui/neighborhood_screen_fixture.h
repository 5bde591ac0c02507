/*
 * Gives the neighborhood screen's tests their common ground: a probe that reads the screen's inner
 * handles, builders for the kinds of lot cards, and a fixture that holds the ui over a test
 * package. HoodScreen::SetUp opens the resources and makes the ui but doesn't open the
 * neighborhood, so a test calls openHood or openCards before it reads any window. The probe and
 * the search helpers then turn window ids into handles to check.
 */
#pragma once

#include "app/neighborhood_ui/neighborhood_ui.h"

#include "support/neighborhood_ui_scripts.h"
#include "support/panel_screen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace app {

// What the tests read and drive of the screen's own state.
struct NeighborhoodUiProbe {
    // The accessors read the ui at the time of the call, so a probe kept over a second opening
    // gives the new handles. It dangles once make has replaced the ui.
    NeighborhoodUi& ui;

    std::int32_t root() const { return ui.root; }
    std::int32_t bar() const { return ui.bar; }
    std::int32_t familiesBin() const { return ui.familiesBin; }
    std::int32_t lotsBin() const { return ui.lotsBin; }
    std::int32_t card() const { return ui.card; }
    std::int32_t optionsBox() const { return ui.optionsBox; }
    std::int32_t cardGlow() const { return ui.cardGlow; }
    std::int32_t pointerGlow() const { return ui.pointerGlow; }
    std::int32_t cardFrame() const { return ui.cardFrame; }
    std::int32_t tag() const { return ui.tag; }
    std::int32_t tagIcon() const { return ui.tagIcon; }
    const std::vector<NeighborhoodUi::TagSlot>& tagLines() const { return ui.tagLines; }
    std::uint32_t tagLot() const { return ui.tagLot; }
    const NeighborhoodUi::Strip& familiesStrip() const { return ui.familiesStrip; }
    const NeighborhoodUi::Strip& lotsStrip() const { return ui.lotsStrip; }
    const std::array<float, 4>& frameRect() const { return ui.frameRect; }
    const wrn::tga::Pixels& glowPicture() const { return ui.glowPicture; }
    std::array<std::int32_t, 2> glowOrigin() const { return ui.glowOrigin; }
    std::int32_t chosenApartment() const { return ui.chosenApartment; }
};

namespace test {

namespace hood_ui = wrn::test::hood_ui;
using Card = NeighborhoodUi::LotCard;
using Tenant = NeighborhoodUi::LotCard::Tenant;

inline Card communityCard(std::string name, std::string description) {
    Card card;
    card.community = true;
    card.name = std::move(name);
    card.description = std::move(description);
    return card;
}

// Price and worth are set apart because the tag depends on the worth: a price of 975 without a
// worth gives no price line.
inline Card forSaleCard(std::string name, std::optional<std::int64_t> price, std::optional<std::int64_t> worth) {
    Card card;
    card.name = std::move(name);
    card.markedForSale = true;
    card.price = price;
    card.worth = worth;
    return card;
}

inline Card familyCard(std::string familyName, std::string name, std::optional<std::int64_t> worth,
                       std::string description, wrn::tga::Pixels picture = {}) {
    Card card;
    card.familyName = std::move(familyName);
    card.name = std::move(name);
    card.worth = worth;
    card.description = std::move(description);
    card.familyPicture = std::move(picture);
    return card;
}

// Portraits alternate between a 2 × 2 picture of 16 bytes and an empty one. Asking for 3 gives
// picture, empty, picture.
inline Tenant tenant(std::string familyName, std::int64_t funds, bool atHome, std::uint32_t lot,
                     std::size_t portraits = 0) {
    Tenant t{std::move(familyName), funds, atHome, lot, {}};
    for (std::size_t k = 0; k < portraits; ++k)
        t.portraits.push_back(k % 2 == 0 ? wrn::tga::Pixels{2, 2, std::vector<std::uint8_t>(16, 200)}
                                         : wrn::tga::Pixels{});
    return t;
}

// The position in tenants is the apartment, and nullopt is an empty one. The apartments count may
// be greater than the records, as with two tenants in four apartments. The fixed rents are the
// source of the "§1,000 - §2,000" line.
inline Card apartmentCard(std::vector<std::optional<Tenant>> tenants, std::uint32_t apartments) {
    Card card;
    card.name = "Towers";
    card.apartmentBuilding = true;
    card.tenants = std::move(tenants);
    card.apartments = apartments;
    card.rentFrom = 1000;
    card.rentTo = 2000;
    return card;
}

inline wrn::tga::Pixels flatPixels(std::uint32_t width, std::uint32_t height) {
    // The width is widened first so that the product isn't worked out in 32 bits, where large
    // sizes would wrap.
    return {width, height, std::vector<std::uint8_t>(std::size_t{width} * height * 4, 128)};
}

// The neighborhood screen over the test UI package on a 1280 × 800 screen.
class HoodScreen : public wrn::test::PanelScreen {
protected:
    void SetUp() override {
        PanelScreen::SetUp();
        std::filesystem::create_directories(folder);
        open(hood_ui::resources());
        // Must come after open, since the ui is built on the screen and the data.
        make(1280, 800);
    }

public:
    wrn::ui::Screen& scr() { return *screen; }

    // Replaces the ui with an unopened one. Handles and probes taken from the earlier ui must not
    // be used afterwards.
    void make(std::int32_t width, std::int32_t height) {
        ui = std::make_unique<NeighborhoodUi>(*screen, *data, width, height);
    }

    void openHood(NeighborhoodUi::Content content = {}, std::string_view name = "Pleasant Valley") {
        ui->open(folder, name, std::move(content));
    }

    // A screen of the given cards, opened.
    void openCards(NeighborhoodUi::Cards cards) {
        NeighborhoodUi::Content content;
        content.cards = std::move(cards);
        openHood(std::move(content));
    }

    NeighborhoodUiProbe probe() { return {*ui}; }
    std::array<std::int32_t, 2> place(std::int32_t h) const {
        return neighborhood_ui_detail::absolutePlace(*screen, h);
    }
    std::int32_t in(std::int32_t h, std::uint32_t id) const { return screen->find(h, id); }
    std::int32_t inCard(std::uint32_t id) { return screen->find(probe().card(), id); }

    // The folder's name matters: files such as N001_Downtown.package in it count by this prefix.
    std::filesystem::path folder = scratch / "N001";
    // Being a member of the derived class, the ui is destroyed before the screen and data of the
    // base that it refers to.
    std::unique_ptr<NeighborhoodUi> ui;
};

} // namespace test
} // namespace app
