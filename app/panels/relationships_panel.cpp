/*
 * Shows people as a grid of thumbnails, in a small view of one row or a large view of two,
 * filtered, sorted and paged. attach() must come first, as it reads the pictures and builds the
 * thumbnails of both views. show() then filters and sorts the people into rows, while clicked()
 * changes page, view or filter; both end in layout(), which hands the rows of the current page to
 * the thumbnails. A thumbnail remembers what it last drew, so repeated calls with the same data
 * cost little.
 */
#include "app/panels/relationships_panel.h"

#include "app/panels/grid_paging.h"
#include "app/widgets/window_recipes.h"
#include "content/ui/ui_meters.h"
#include "content/ui/ui_pictures.h"

#include <algorithm>
#include <cmath>

namespace app {

namespace {

using Person = RelationshipsPanel::Person;

// The control ids of the two views differ only in their leading digit: 4 and 5 above the view's id
// are the page buttons, 6 above it the area that holds the thumbnails.
constexpr std::uint32_t kSmallView = 0x1000;
constexpr std::uint32_t kLargeView = 0x2000;
constexpr std::uint32_t kSmallArea = 0x1006;
constexpr std::uint32_t kLargeArea = 0x2006;
constexpr std::uint32_t kPortraitFrameWindow = 163;
constexpr std::uint32_t kPortraitButton = 164;
constexpr std::uint32_t kDailyNumber = 169;
constexpr std::uint32_t kLifetimeNumber = 170;
constexpr std::uint32_t kFamilyTieWindow = 171;
// The two fraction strips have fixed frames of 50 pixels; the icon strip's frame width is worked
// out from its picture instead.
constexpr int kStripFrames = 24;
constexpr int kStripFrameWidth = 50;
constexpr int kIconFrames = 12;
// Fractions up to this value count as none, both in the filter and in what a thumbnail shows.
constexpr float kSomeFraction = 0.001f;
constexpr int kPerRow = 6;
constexpr int kColumnStep = 62;
constexpr int kRowStep = 108;

wrn::tga::Pixels uiPicture(wrn::ui::Screen& screen, std::uint32_t instance) {
    return screen.data().image(kPanelPictures, instance).value_or(wrn::tga::Pixels{});
}

// The picture named by the "image" of the first direct child 163 of the thumbnail script's first window.
wrn::tga::Pixels framePicture(wrn::ui::Screen& screen) {
    const std::optional<std::vector<wrn::ui::Window>> script =
        readScript(screen.data(), kPanelScripts, kRelationshipThumbnailScript);
    if (!script || script->empty()) return {};
    for (const wrn::ui::Window& child : script->front().children) {
        if (child.number("id").value_or(0) != static_cast<std::int32_t>(kPortraitFrameWindow)) continue;
        const std::vector<std::int64_t> image = child.list("image");
        // The last two numbers of the list are the keys of the picture, so a shorter list names
        // none. The first child with the right id decides; later ones are not tried.
        if (image.size() < 2) return {};
        return screen.data()
            .image(static_cast<std::uint32_t>(image[image.size() - 2]), static_cast<std::uint32_t>(image.back()))
            .value_or(wrn::tga::Pixels{});
    }
    return {};
}

// Lower group first, then higher lifetime, then the two texts in rising order. Someone in group 0
// with lifetime 20 comes before someone in group 1 with 90.
bool generalOrder(const Person& a, const Person& b) {
    if (a.group != b.group) return a.group < b.group;
    if (a.lifetime != b.lifetime) return a.lifetime > b.lifetime;
    if (a.sortText1 != b.sortText1) return a.sortText1 < b.sortText1;
    return a.sortText2 < b.sortText2;
}

// Compares first, so an unchanged number does not set the text again.
void setTextIfChanged(wrn::ui::Screen& screen, int window, const std::string& text) {
    if (window >= 0 && screen.text(window) != text) screen.setText(window, text);
}

} // namespace

bool keptBy(int filter, const Person& person) {
    // This test comes before every filter, so even the filters that keep everyone leave these
    // people out.
    if ((person.flags & kMayShow) == 0 || person.leftOut) return false;
    switch (filter) {
    case 1:
        return person.household;
    case 2:
        return person.familyTie;
    case 3:
        // Either of the two flag bits is enough, and so is a fraction above the threshold without
        // them.
        return (person.flags & 0x0030) != 0 || person.fractionB > kSomeFraction;
    case 4:
        return person.level >= 5;
    // Filter 5 and any unknown number keep everyone who passed the first test.
    default:
        return true;
    }
}

// Filter 4 puts the highest rank first; the others use the general order. Both sorts are stable,
// so people who tie keep the order they were given in and do not swap places between calls.
std::vector<Person> filteredRows(std::vector<Person> people, int filter) {
    std::erase_if(people, [filter](const Person& person) { return !keptBy(filter, person); });
    if (filter == 4)
        std::stable_sort(people.begin(), people.end(),
                         [](const Person& a, const Person& b) { return a.rank > b.rank; });
    else
        std::stable_sort(people.begin(), people.end(), generalOrder);
    return people;
}

// A full fraction is the first frame and a smaller one lies further on: 1.0 gives 0, 0.5 gives 12,
// and 0.0 gives 24, which is clamped to the last frame, 23.
int fractionFrame(float fraction) {
    const float frame = std::floor((1.0f - fraction) * static_cast<float>(kStripFrames));
    // Clamped as a float first: a fraction far out of range must not overflow the conversion.
    return static_cast<int>(std::clamp(frame, 0.0f, static_cast<float>(kStripFrames - 1)));
}

void RelationshipsPanel::attach(wrn::ui::Screen& on, int window) {
    screen = &on;
    page = window;
    readPictures();
    // Small first, large second, so that the flag large can serve as the index.
    views = {findView(kSmallView), findView(kLargeView)};
    // Old thumbnails are dropped with their memory of what was drawn, because the new windows
    // start out blank.
    smallThumbnails.clear();
    largeThumbnails.clear();
    makeThumbnails(on.find(on.find(window, kSmallView), kSmallArea), kPerRow, smallThumbnails);
    makeThumbnails(on.find(on.find(window, kLargeView), kLargeArea), 2 * kPerRow, largeThumbnails);
    layout();
}

void RelationshipsPanel::readPictures() {
    palette = uiPicture(*screen, kRelationshipPalette);
    dailyBar = uiPicture(*screen, kDailyBarPicture);
    lifetimeBar = uiPicture(*screen, kLifetimeBarPicture);
    iconStrip = uiPicture(*screen, kRelationshipIconStrip);
    stripA = uiPicture(*screen, kRelationshipStripA);
    stripB = uiPicture(*screen, kRelationshipStripB);
    portraitFrame = framePicture(*screen);
}

// Lays the thumbnails out row by row: number 7 goes to column 1 of row 1, at 62, 108. If a window
// fails to load the list stays shorter, and layout() takes its length as the page size.
void RelationshipsPanel::makeThumbnails(int area, int count, std::vector<Thumbnail>& list) {
    if (!screen || area < 0) return;
    for (int i = 0; i < count; ++i) {
        const int window = loadScript(*screen, kPanelScripts, kRelationshipThumbnailScript, (i % kPerRow) * kColumnStep,
                                      (i / kPerRow) * kRowStep, area);
        if (window < 0) return;
        // Hidden until layout() has a row for it.
        screen->setVisible(window, false);
        Thumbnail thumbnail;
        thumbnail.window = window;
        thumbnail.dailyBar = screen->find(screen->find(window, 161), 3);
        thumbnail.lifetimeBar = screen->find(screen->find(window, 162), 3);
        list.push_back(std::move(thumbnail));
    }
}

void RelationshipsPanel::show(std::vector<Person> people, std::int16_t ofSpecies) {
    if (!screen) return;
    std::vector<Person> kept = filteredRows(std::move(people), filter);
    // The page is kept while the number of kept people stays the same, so a refresh of values does
    // not throw the user back to the first page.
    if (kept.size() != rows.size()) pageNumber = 0;
    rows = std::move(kept);
    if (ofSpecies != species) {
        species = ofSpecies;
        for (bool largeView : {false, true})
            screen->setEnabled(views[largeView].filters[3], species == 0);
    }
    layout();
}

RelationshipsPanel::View RelationshipsPanel::findView(std::uint32_t id) const {
    View found;
    found.window = screen->find(page, id);
    found.previous = screen->find(found.window, id + 4);
    found.next = screen->find(found.window, id + 5);
    // The position in this list sets the filter's number: button k stands for filter k + 1, here
    // and in clicked().
    for (std::size_t k = 0; k < kRelationshipFilterButtons.size(); ++k)
        found.filters[k] = screen->find(found.window, kRelationshipFilterButtons[k]);
    return found;
}

// Brings the windows in line with large, filter, pageNumber and rows; call it after changing any
// of them.
void RelationshipsPanel::layout() {
    if (!screen) return;
    screen->setVisible(views[0].window, !large);
    screen->setVisible(views[1].window, large);
    for (const View& each : views) {
        // The buttons of the hidden view are set too, so they are right when the view changes.
        for (std::size_t k = 0; k < each.filters.size(); ++k)
            screen->setChecked(each.filters[k], static_cast<int>(k) + 1 == filter);
    }
    std::vector<Thumbnail>& shown = large ? largeThumbnails : smallThumbnails;
    // At least 1, so the paging never works with a page size of zero when no thumbnail could be
    // made.
    const std::size_t perPage = shown.empty() ? 1 : shown.size();
    const std::size_t first = firstOnPage(pageNumber, perPage, rows.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // With 9 rows, 6 thumbnails and first at 6, three thumbnails show rows 6 to 8, three are
        // hidden, and so is the next button.
        const bool has = first + i < rows.size();
        screen->setVisible(shown[i].window, has);
        if (has) showThumbnail(shown[i], rows[first + i], species);
    }
    screen->setVisible(views[large].previous, pageNumber > 0);
    screen->setVisible(views[large].next, first + perPage < rows.size());
}

void RelationshipsPanel::showThumbnail(Thumbnail& thumbnail, const Person& person, std::int16_t ofSpecies) {
    // The filter and the species belong to the comparison because the level and pet windows depend
    // on them, even when the person is unchanged.
    if (thumbnail.drawn && thumbnail.drawn->filter == filter && thumbnail.drawn->species == ofSpecies &&
        thumbnail.drawn->person == person)
        return;
    thumbnail.drawn = Drawn{person, filter, ofSpecies};
    showMeter(thumbnail.dailyBar, person.daily, thumbnail.dailyRow, dailyBar);
    showMeter(thumbnail.lifetimeBar, person.lifetime, thumbnail.lifetimeRow, lifetimeBar);
    const int window = thumbnail.window;
    setTextIfChanged(*screen, screen->find(window, kDailyNumber), std::to_string(person.daily));
    setTextIfChanged(*screen, screen->find(window, kLifetimeNumber), std::to_string(person.lifetime));

    const int portrait = screen->find(window, kPortraitFrameWindow);
    screen->setVisible(portrait, person.portrait != nullptr);
    if (person.portrait && portrait >= 0) {
        // The portrait is brought to the frame's size before the frame is used as its mask;
        // without a usable frame it is shown as it is.
        if (wrn::content::isWellFormed(portraitFrame))
            screen->setImage(portrait, wrn::content::masked(wrn::content::scaled(*person.portrait, portraitFrame.width,
                                                                                 portraitFrame.height),
                                                            portraitFrame));
        else
            screen->setImage(portrait, *person.portrait);
    }
    const int button = screen->find(window, kPortraitButton);
    screen->setChecked(button, false);
    screen->setTip(button, person.name);

    // A pet on either side switches the thumbnail to the pet windows. Both functions below get the
    // same value, so the ordinary icons and the pet windows never show together.
    const bool petSide = person.pet || ofSpecies != 0;
    showIcons(thumbnail, person, petSide);
    showFractions(thumbnail, person);
    showLevel(thumbnail, person);
    showPetWindows(thumbnail, person, ofSpecies, petSide);
}

void RelationshipsPanel::showIcons(const Thumbnail& thumbnail, const Person& person, bool petSide) {
    const std::uint16_t flags = person.flags;
    // The first choice that applies wins, so the order in each list is its priority. For window
    // 167, flags 0x000A hold both 0x0008 and 0x0002 and give frame 5, not 0.
    const auto frameOf = [](std::initializer_list<std::pair<bool, int>> choices) {
        for (const auto& [applies, frame] : choices)
            if (applies) return frame;
        return -1;
    };
    const struct {
        std::uint32_t window;
        int frame; // -1: hidden
    } icons[] = {
        {165, frameOf({{(flags & 0x0001) != 0, 1}})},
        {166, frameOf({{(flags & 0x0010) != 0 || person.fractionB > kSomeFraction, 7}})},
        {167, frameOf({{(flags & 0x0008) != 0, 5},
                       {(flags & 0x0004) != 0, 6},
                       {(flags & 0x0040) != 0, 10},
                       {(flags & 0x0002) != 0, 0}})},
        {168, frameOf({{person.mark, 11}, {(flags & 0x0020) != 0, 9}, {(flags & 0x0080) != 0, 8}})},
    };
    // An absent strip has width 0, and showFrame() draws nothing for a frame width of 0.
    const int frameWidth = static_cast<int>(iconStrip.width) / kIconFrames;
    for (const auto& icon : icons) {
        const int window = screen->find(thumbnail.window, icon.window);
        const bool shown = icon.frame >= 0 && !petSide;
        screen->setVisible(window, shown);
        if (shown) showFrame(window, iconStrip, icon.frame, frameWidth);
    }
    // A family tie with a pet is shown by window 199 in showPetWindows() instead.
    screen->setVisible(screen->find(thumbnail.window, kFamilyTieWindow), person.familyTie && !person.pet && !petSide);
}

void RelationshipsPanel::showFractions(const Thumbnail& thumbnail, const Person& person) {
    const int windowA = screen->find(thumbnail.window, 240);
    const int windowB = screen->find(thumbnail.window, 250);
    const bool showA = person.fractionA > kSomeFraction;
    // A takes precedence, so at most one of the two is visible: with both at 0.5 only A is drawn,
    // at frame 12.
    const bool showB = !showA && person.fractionB > kSomeFraction;
    screen->setVisible(windowA, showA);
    screen->setVisible(windowB, showB);
    if (showA) showFrame(windowA, stripA, fractionFrame(person.fractionA), kStripFrameWidth);
    if (showB) showFrame(windowB, stripB, fractionFrame(person.fractionB), kStripFrameWidth);
}

void RelationshipsPanel::showLevel(const Thumbnail& thumbnail, const Person& person) {
    std::uint32_t shown = 0;
    // Levels 1 to 3 share window 192, and 4 to 7 have 193 to 196 for themselves. Under other
    // filters, or at other levels, shown stays 0, which matches no window, so all five are hidden.
    if ((filter == 4 || filter == 5) && person.level >= 1 && person.level <= 7)
        shown = person.level <= 3 ? 192 : static_cast<std::uint32_t>(189 + person.level);
    for (std::uint32_t id = 192; id <= 196; ++id)
        screen->setVisible(screen->find(thumbnail.window, id), id == shown);
}

void RelationshipsPanel::showPetWindows(const Thumbnail& thumbnail, const Person& person, std::int16_t ofSpecies,
                                        bool petSide) {
    const std::uint16_t flags = person.flags;
    const struct {
        std::uint32_t window;
        bool shown;
    } windows[] = {
        {197, (flags & 0x0200) != 0 && (ofSpecies == 1 || ofSpecies == 2)},
        {198, (flags & 0x0400) != 0},
        {199, person.familyTie && person.pet},
        {200, ofSpecies == 0 && (flags & 0x1000) != 0 && person.pet},
        {205, ofSpecies == 0 && (flags & 0x2000) != 0 && person.pet},
        {203, ofSpecies == 3 && (flags & 0x0800) != 0},
        {204, (flags & 0x0080) != 0},
        {201, person.pet && !person.petDetail},
        {202, person.pet && person.petDetail},
    };
    // Goes through the whole table each time, so windows left over from the person shown here
    // before are hidden as well.
    for (const auto& each : windows)
        screen->setVisible(screen->find(thumbnail.window, each.window), petSide && each.shown);
}

void RelationshipsPanel::showMeter(int window, std::int32_t value, int& lastRow, const wrn::tga::Pixels& bar) {
    const int row = wrn::content::meterRow(value, -100, 100, static_cast<std::int32_t>(palette.height));
    // Different values can fall on the same palette row, and the bar is then not painted again.
    // lastRow changes only when something is painted, so a skipped call does not pass for a drawn
    // one.
    if (window < 0 || palette.height == 0 || row == lastRow) return;
    lastRow = row;
    screen->setImage(window, wrn::content::paintBar(bar, palette, row));
}

void RelationshipsPanel::showFrame(int window, const wrn::tga::Pixels& strip, int frame, int frameWidth) {
    if (!screen || window < 0 || frameWidth <= 0) return;
    const wrn::ui::Size size = canvasSize(*screen, window);
    // Shifts the strip to the left until the wanted frame starts at the window's edge: frame 7 at
    // width 50 is placed at -350. The canvas has the window's size and cuts off the rest.
    screen->setImage(window, wrn::content::placed(strip, static_cast<std::uint32_t>(size.width),
                                                  static_cast<std::uint32_t>(size.height), -frame * frameWidth, 0));
}

// Returns true only for a control of this page that it handled, so the caller can offer other
// clicks elsewhere.
bool RelationshipsPanel::clicked(int window) {
    if (!screen || page < 0 || window < 0 || !screen->inside(window, page)) return false;
    const std::uint32_t id = screen->id(window);
    if (id == 0x1004 || id == 0x2004) {
        pageNumber = std::max(0, pageNumber - 1);
    } else if (id == 0x1005 || id == 0x2005) {
        ++pageNumber;
    } else if (id == 0x1009 || id == 0x2009) {
        // The button in the small view leads to the large one, and its twin in the large view
        // leads back.
        large = id == 0x1009;
    } else {
        const auto* button = std::find(kRelationshipFilterButtons.begin(), kRelationshipFilterButtons.end(), id);
        if (button == kRelationshipFilterButtons.end()) return false;
        // Only the number changes here; rows still holds the former selection until show() filters
        // the people again. The page returns to the start because the new selection has its own
        // length.
        filter = static_cast<int>(button - kRelationshipFilterButtons.begin()) + 1;
        pageNumber = 0;
    }
    layout();
    return true;
}

// Swaps one set of windows for the other in both views at once, so changing the view later needs
// no further call.
void RelationshipsPanel::setMaximized(bool maximized) {
    if (!screen) return;
    for (std::uint32_t id : {0x10A1u, 0x10A3u, 0x20A1u, 0x20A3u})
        screen->setVisible(screen->find(page, id), maximized);
    for (std::uint32_t id : {0x1001u, 0x1003u, 0x2001u, 0x2003u})
        screen->setVisible(screen->find(page, id), !maximized);
}

} // namespace app
