#pragma once

#include "formats/picture/pixels.h"
#include "ui/screen/screen.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The memories page of the Zoraology panel: the selected Zora's memories as thumbnails, one row of six in the
// small view or four rows in the large, with a popup of the clicked memory's full text that closes when the mouse
// leaves the grid.
namespace app {

inline constexpr std::uint32_t kMemoryThumbnailScript = 0x4906500A;
inline constexpr std::uint32_t kMemoryPopupScript = 0x4906500C;
inline constexpr std::uint32_t kMemoryTexts = 0x91;    // STR# of the live texts
inline constexpr std::uint32_t kAboutSubjectText = 17; // "About %s"

class MemoriesPage {
public:
    struct Memory {
        std::string text;
        std::string description;
        std::string subjectName;
        bool flag = false;
        // Shared with the lot screen's picture caches; compared by identity.
        std::shared_ptr<const wrn::tga::Pixels> icon;
        std::shared_ptr<const wrn::tga::Pixels> subjectPicture;

        friend bool operator==(const Memory&, const Memory&) = default;
    };

    struct Thumbnail {
        int window = -1;
        std::optional<Memory> memory;
    };

    void attach(wrn::ui::Screen& screen, int page);
    void show(std::vector<Memory> shown);
    bool clicked(int window);
    void setMaximized(bool maximized);
    void mouseAt(int x, int y);

    void layout();
    void showPopup();
    void makeThumbnails(int area, int rows, std::vector<Thumbnail>& list);
    // A window's position summed up its parents to the page, and to the screen.
    wrn::ui::Point placeInPage(int window) const;
    wrn::ui::Point screenPlace(int window) const;

    wrn::ui::Screen* screen = nullptr;
    int page = -1;
    bool large = false;
    int pageNumber = 0;
    std::vector<Memory> memories;
    std::vector<Thumbnail> smallThumbnails;
    std::vector<Thumbnail> largeThumbnails;
    int popup = -1;
    std::size_t selectedIndex = 0;
    bool selected = false;
    bool popupOpen = false;

private:
    int view() const;
    std::vector<Thumbnail>& shownThumbnails();
    void drawThumbnail(Thumbnail& thumbnail, const Memory& memory);
    bool makePopup();
    // The text top under the subject line, or 64 without a subject.
    int showSubject(const Memory& memory);
};

} // namespace app
