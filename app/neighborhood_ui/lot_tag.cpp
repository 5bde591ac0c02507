/*
 * Builds and places the tag that stands above a lot with its names and prices. makeTag creates the
 * hidden tag and its icon, and has to run first. After that showTag moves the tag to a lot and,
 * when the lot changes, has buildTagLines turn the lot's card into measured, stacked lines. They
 * share tag, tagLines and tagLot, where a tag of -1 means no window and a tagLot of 0 means no
 * lot.
 */
#include "app/neighborhood_ui/neighborhood_ui.h"

#include "app/widgets/window_recipes.h"
#include "content/ui/ui_data.h"
#include "content/ui/ui_text.h"
#include "ui/screen/screen.h"

#include <algorithm>

namespace app {

using namespace neighborhood_ui_detail;

namespace {

// buildTagLines knows a price line by comparing this pointer with the line's, not the characters,
// so a line's font has to be one of these two constants.
constexpr const char* kTagFont = "0x4a809916";
constexpr const char* kTagPriceFont = "0x4a809917";
constexpr std::uint32_t kTagPicture = 0x14416193;
constexpr std::uint32_t kTagIconPicture = 0xDAFE8501;
constexpr std::int32_t kTagCorner = 60; // the part of the tag picture the tag stretches
constexpr std::int32_t kTagMargin = 16;
constexpr std::int32_t kIconSide = 24;
constexpr std::int32_t kTagIndent = 24;
constexpr std::int32_t kTagLift = 28; // from the lot's point to the tag's bottom
constexpr wrn::ui::Rgba kTagTextColour{0, 0, 0, 1};

// One line of the tag.
struct Line {
    const char* font = kTagFont;
    std::string text;
    bool bullet = false;
};

// Without tenants the card gives one title line, and a price if it is for sale and has a worth.
// With tenants each gets a bulleted line, with blank lines between, and the rent range follows if
// there are more apartments than tenant entries: two entries in four apartments give name, blank,
// name, blank, rents.
std::vector<Line> tagLinesOf(const NeighborhoodUi::LotCard& card, const std::string& forSaleText) {
    std::vector<Line> lines;
    if (card.tenants.empty()) {
        lines.push_back({kTagFont, card.markedForSale ? forSaleText : card.community ? card.name : card.familyName});
        if (card.markedForSale && card.worth) lines.push_back({kTagPriceFont, wrn::content::moneyText(*card.worth)});
        return lines;
    }
    for (std::size_t k = 0; k < card.tenants.size(); ++k) {
        if (k > 0) lines.push_back({kTagFont, ""});
        lines.push_back({kTagFont, card.tenants[k] ? card.tenants[k]->familyName : "", true});
    }
    if (card.tenants.size() < card.apartments) {
        lines.push_back({kTagPriceFont, ""});
        lines.push_back(
            {kTagPriceFont, wrn::content::moneyText(card.rentFrom) + " - " + wrn::content::moneyText(card.rentTo)});
    }
    return lines;
}

// The top-left square of the tag picture, which the tag stretches by its margin.
wrn::tga::Pixels corner(const wrn::tga::Pixels& picture) {
    // The picture must be at least 60 by 60 and hold all its RGBA bytes, which makeTag checks, or
    // the copy would run past its end. Each row copies 240 bytes, but the start moves on by the
    // picture's full width.
    wrn::tga::Pixels part{kTagCorner, kTagCorner, {}};
    part.rgba.reserve(std::size_t{kTagCorner} * kTagCorner * 4);
    for (std::uint32_t row = 0; row < kTagCorner; ++row) {
        const auto start = picture.rgba.begin() + static_cast<std::ptrdiff_t>(std::size_t{row} * picture.width * 4);
        part.rgba.insert(part.rgba.end(), start, start + kTagCorner * 4);
    }
    return part;
}

} // namespace

namespace neighborhood_ui_detail {

wrn::ui::Window tagWindow(std::string_view kind, std::vector<std::pair<std::string, std::string>> extra) {
    wrn::ui::Window window;
    window.attributes = {
        {"iid", std::string(kind)}, {"paint", "yes"}, {"area", "(0,0,1,1)"}, {"winflag_visible", "yes"}};
    window.attributes.insert(window.attributes.end(), std::make_move_iterator(extra.begin()),
                             std::make_move_iterator(extra.end()));
    return window;
}

} // namespace neighborhood_ui_detail

void NeighborhoodUi::makeTag() {
    tag = screen.addWindows(
        {tagWindow("IGZWinGen", {{"image", imageName(kPanelPictures, kTagPicture)}, {"edgeimage", "yes"}})}, 0, 0, -1);
    tagIcon =
        screen.addWindows({tagWindow("IGZWinBMP", {{"image", imageName(kPanelPictures, kTagIconPicture)}})}, 0, 0, tag);
    // The old slots name windows of an earlier tag, so none of them may be used for the new one.
    tagLines.clear();
    const std::optional<wrn::tga::Pixels> picture = ui.image(kPanelPictures, kTagPicture);
    if (picture && picture->width >= kTagCorner && picture->height >= kTagCorner &&
        picture->rgba.size() >= std::size_t{picture->width} * picture->height * 4) {
        screen.setImage(tag, corner(*picture));
        screen.setImageMargin(tag, kTagMargin);
    }
    screen.setPassive(tag);
    screen.setVisible(tag, false);
    tagLot = 0;
}

void NeighborhoodUi::showTag(std::uint32_t lot, std::int32_t x, std::int32_t y) {
    if (tag == -1) return;
    const LotCard* shown = cardOf(lot);
    if (!shown) {
        screen.setVisible(tag, false);
        tagLot = 0;
        return;
    }
    // The same lot only moves the tag. Hiding it sets tagLot to 0, so the next lot shown gets its
    // lines built again.
    if (lot != tagLot) {
        buildTagLines(*shown);
        tagLot = lot;
    }
    // With the lot at (400, 300), a tag of 164 by 56 goes to (318, 216) and ends at 272, 28 above
    // the point.
    screen.move(tag, x - screen.width(tag) / 2, y - kTagLift - screen.height(tag));
    screen.setVisible(tag, true);
}

void NeighborhoodUi::buildTagLines(const LotCard& shown) {
    const std::vector<Line> lines = tagLinesOf(shown, shown.markedForSale ? text(0x82, 1) : std::string());
    std::vector<wrn::ui::Size> sizes;
    std::int32_t widest = 0;
    std::int32_t total = 0;
    for (const Line& line : lines) {
        // A blank line is measured as a space, so it still takes up height.
        sizes.push_back(screen.textSize(line.font, line.text.empty() ? " " : line.text));
        if (!line.text.empty()) widest = std::max(widest, sizes.back().width);
        total += sizes.back().height;
    }
    const std::int32_t indent = shown.community ? 0 : kTagIndent;
    // The indent is also the least height, so a low line can't make the tag too short for its
    // icon: one line of 100 by 20 with an icon gives h 24 and a tag of 164 by 56.
    const std::int32_t h = std::max(indent, total);
    screen.resize(tag, indent + widest + 40, h + 32);
    screen.setVisible(tagIcon, shown.tenants.empty() && !shown.community);
    screen.resize(tagIcon, kIconSide, kIconSide);
    screen.move(tagIcon, 16, (h + 8) / 2);

    // Slots are only added, and stay for later lots. Each has one text window per font, because
    // the font is given when the window is made.
    while (tagLines.size() < lines.size()) {
        TagSlot slot;
        slot.text = screen.addWindows({tagWindow("IGZWinText", {{"font", kTagFont}})}, 0, 0, tag);
        slot.priceText = screen.addWindows({tagWindow("IGZWinText", {{"font", kTagPriceFont}})}, 0, 0, tag);
        screen.setTextColor(slot.text, kTagTextColour);
        screen.setTextColor(slot.priceText, kTagTextColour);
        slot.bullet = screen.addWindows(
            {tagWindow("IGZWinBMP", {{"image", imageName(kPanelPictures, kTagIconPicture)}})}, 0, 0, tag);
        screen.resize(slot.bullet, kIconSide, kIconSide);
        tagLines.push_back(slot);
    }

    std::int32_t lineY = (h + 32 - total) / 2;
    // The loop covers all slots, not just the lines, so that those left from a longer tag are
    // hidden.
    for (std::size_t i = 0; i < tagLines.size(); ++i) {
        const TagSlot& slot = tagLines[i];
        const Line* line = i < lines.size() ? &lines[i] : nullptr;
        const bool price = line && line->font == kTagPriceFont;
        const std::int32_t textWindow = price ? slot.priceText : slot.text;
        screen.setVisible(price ? slot.text : slot.priceText, false);
        screen.setVisible(textWindow, line && !line->text.empty());
        screen.setVisible(slot.bullet, line && !shown.tenants.empty() && line->bullet);
        if (!line) continue;
        const wrn::ui::Size size = sizes[i];
        screen.setText(textWindow, line->text);
        screen.resize(textWindow, size.width + 2, size.height);
        screen.move(textWindow, indent + 20, lineY);
        screen.move(slot.bullet, 16, lineY + (size.height - kIconSide) / 2);
        lineY += size.height;
    }
}

} // namespace app
