#pragma once

#include "formats/picture/pixels.h"
#include "ui/screen/screen.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The relationships page of the live and pet panels: a portrait per person the Zora or pet knows, in the game's
// thumbnail frame with the daily and lifetime meters, numbers and state icons, chosen and ordered by five filters,
// six a page in the small view and twelve in the large.
namespace app {

inline constexpr std::uint32_t kRelationshipThumbnailScript = 0x49065005;
inline constexpr std::uint32_t kRelationshipPalette = 0xA9300047;
inline constexpr std::uint32_t kDailyBarPicture = 0xAB201735;
inline constexpr std::uint32_t kLifetimeBarPicture = 0xAB201745;
inline constexpr std::uint32_t kRelationshipIconStrip = 0xA9300037;
inline constexpr std::uint32_t kRelationshipStripA = 0xAB201698;
inline constexpr std::uint32_t kRelationshipStripB = 0xAB201699;

// The filter buttons of filters 1 to 5, in both views.
inline constexpr std::array<std::uint32_t, 5> kRelationshipFilterButtons{0x0BA16776, 0x0BA16779, 0x0BA16778, 0x0BA16775,
                                                                         0x0BA16777};

// Relationship flag bits.
inline constexpr std::uint16_t kMayShow = 0x8000;

class RelationshipsPanel {
public:
    struct Person {
        std::int16_t id = 0;
        std::int32_t daily = 0;
        std::int32_t lifetime = 0;
        std::uint16_t flags = 0;
        std::int32_t level = 0;
        std::int32_t rank = 0;
        float fractionA = 0;
        float fractionB = 0;
        bool familyTie = false;
        bool household = false;
        bool pet = false;
        bool petDetail = false;
        bool mark = false;
        bool leftOut = false;
        std::int32_t group = 0;
        std::string sortText1;
        std::string sortText2;
        std::string name;
        std::shared_ptr<const wrn::tga::Pixels> portrait; // shared with the lot screen's portraits; by identity

        friend bool operator==(const Person&, const Person&) = default;
    };

    struct Drawn {
        Person person;
        int filter = 0;
        std::int16_t species = 0;
        friend bool operator==(const Drawn&, const Drawn&) = default;
    };

    // A view's own windows, found once at attach: the lot screen lays the page out every refresh.
    struct View {
        int window = -1;
        int previous = -1;
        int next = -1;
        std::array<int, 5> filters{-1, -1, -1, -1, -1};
    };

    struct Thumbnail {
        int window = -1;
        int dailyBar = -1;
        int lifetimeBar = -1;
        int dailyRow = -1;
        int lifetimeRow = -1;
        std::optional<Drawn> drawn;
    };

    void attach(wrn::ui::Screen& screen, int page);
    void show(std::vector<Person> people, std::int16_t species);
    bool clicked(int window);
    void setMaximized(bool maximized);

    void layout();
    void makeThumbnails(int area, int count, std::vector<Thumbnail>& list);
    void showThumbnail(Thumbnail& thumbnail, const Person& person, std::int16_t species);
    void showMeter(int window, std::int32_t value, int& lastRow, const wrn::tga::Pixels& bar);
    void showFrame(int window, const wrn::tga::Pixels& strip, int frame, int frameWidth);

    wrn::ui::Screen* screen = nullptr;
    int page = -1;
    int filter = 5;
    bool large = false;
    int pageNumber = 0;
    std::vector<Person> rows;
    std::int16_t species = 0;
    std::vector<Thumbnail> smallThumbnails;
    std::vector<Thumbnail> largeThumbnails;
    std::array<View, 2> views; // small, large

    wrn::tga::Pixels palette;
    wrn::tga::Pixels dailyBar;
    wrn::tga::Pixels lifetimeBar;
    wrn::tga::Pixels iconStrip;
    wrn::tga::Pixels stripA;
    wrn::tga::Pixels stripB;
    wrn::tga::Pixels portraitFrame; // empty when the thumbnail script names none

private:
    View findView(std::uint32_t id) const;
    void readPictures();
    void showIcons(const Thumbnail& thumbnail, const Person& person, bool petSide);
    void showFractions(const Thumbnail& thumbnail, const Person& person);
    void showLevel(const Thumbnail& thumbnail, const Person& person);
    void showPetWindows(const Thumbnail& thumbnail, const Person& person, std::int16_t species, bool petSide);
};

// Whether the filter (1 to 5) keeps the row; a row without kMayShow or left out is never kept.
bool keptBy(int filter, const RelationshipsPanel::Person& person);
// The rows the filter keeps, in its order (stable): by rank, highest first, under filter 4; else group ascending,
// lifetime descending, then the two sort texts.
std::vector<RelationshipsPanel::Person> filteredRows(std::vector<RelationshipsPanel::Person> people, int filter);
// The frame 0..23 of a 24-frame strip for a fraction 0 to 1, frame 0 for a full one.
int fractionFrame(float fraction);

} // namespace app
