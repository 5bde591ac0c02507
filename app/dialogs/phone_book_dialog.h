#pragma once

#include "app/lot_ui/full_name.h"
#include "app/widgets/list_box_rows.h"
#include "formats/picture/pixels.h"
#include "ui/screen/screen.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace app {

// A Zora's full name from the first and last name, as the lot screens write it.
using FullName = std::function<std::string(const std::string& first, const std::string& last)>;

// The game's question for one Zora out of a list: a picture view of portrait cells in pages and a list view of text
// rows, sorted by name, relationship or chemistry, answered with the picked Zora's id or with nothing. Modal while
// open.
class PhoneBookDialog {
public:
    struct Entry {
        std::int16_t id = 0; // the neighbor id the answer carries
        std::string firstName;
        std::string lastName;
        const wrn::tga::Pixels* picture = nullptr; // the controller's portrait, null until it has loaded
        bool flagA = false;                        // cell mark 3, the second row icon
        bool flagB = false;                        // cell mark 4 without A
        bool flagC = false;                        // cell mark 5, the first row icon, first by relationship
        bool flagD = false;                        // cell mark 6 without C
        int relationship = 0;
        int chemistry = 0;
    };
    enum Sort : int { byName = 0, byRelationship = 1, byChemistry = 2 };
    using PictureOf = std::function<const wrn::tga::Pixels*(std::int16_t id)>;

    static constexpr std::uint32_t kScript = 0x8C159244;
    static constexpr std::uint32_t kCellScript = 0x8C159245;
    static constexpr std::uint32_t kCellMask = 0xA9590255;
    static constexpr std::uint32_t kPickedMask = 0xA9590995;
    static constexpr std::uint32_t kTitle = 0xA000;
    static constexpr std::uint32_t kEmptiedText = 0x7000;
    static constexpr std::uint32_t kHidden = 0x1008;
    static constexpr std::uint32_t kCellArea = 0x1006;
    static constexpr std::uint32_t kPictureViewWindow = 0x9000;
    static constexpr std::uint32_t kList = 0x8001;
    static constexpr std::uint32_t kPictureViewButton = 0x3000;
    static constexpr std::uint32_t kListViewButton = 0x4000;
    static constexpr std::uint32_t kByNameButton = 0x1000;
    static constexpr std::uint32_t kByRelationshipButton = 0x2000;
    static constexpr std::uint32_t kByChemistryButton = 0xB000;
    static constexpr std::uint32_t kPreviousPage = 0x1004;
    static constexpr std::uint32_t kNextPage = 0x1005;
    static constexpr std::uint32_t kPickedCaption = 0x6000;
    static constexpr std::uint32_t kPickedPicture = 0x5002;
    static constexpr std::uint32_t kOk = 0xAAAA;
    static constexpr std::uint32_t kCancel = 0xBBBB;
    static constexpr std::uint32_t kFirstRow = 0x00C00000; // row ids, + entry
    static constexpr int kRowHeight = 20;
    static constexpr int kCellPitch = 52;
    static constexpr int kFirstIconX = 359;
    static constexpr int kSecondIconX = 375;

    // False, opening nothing, when the script is missing. The caption template names the picked Zora.
    bool open(wrn::ui::Screen& screen, int width, int height, const std::string& title,
              const std::string& captionTemplate, std::vector<Entry> offered);
    void close(wrn::ui::Screen& screen);
    bool isOpen() const { return window >= 0; }
    // True when the dialog is finished: OK sets the answer to the picked Zora (none without one), cancel to none.
    bool clicked(wrn::ui::Screen& screen, int clickedWindow, std::optional<short>& answer);
    // Takes the portraits that differ from the ones shown.
    void updatePictures(wrn::ui::Screen& screen, const PictureOf& pictureOf);
    std::int16_t picked() const; // 0 without a picked entry
    void sortEntries(wrn::ui::Screen& screen, Sort order);
    void showView(wrn::ui::Screen& screen, bool pictures);
    void showPage(wrn::ui::Screen& screen);
    void showPicked(wrn::ui::Screen& screen);
    void showPicture(wrn::ui::Screen& screen, std::size_t entry);
    void makeCells(wrn::ui::Screen& screen);
    void makeRows(wrn::ui::Screen& screen);

    int window = -1;
    int savedModal = -1;
    std::vector<Entry> entries; // in the shown order
    std::vector<int> cells;     // -1 for an entry whose cell didn't load
    std::vector<int> rowWindows;
    ListBoxRows rows; // the controller forwards the list's mouse, wheel and ticks here
    std::size_t pickedEntry = 0;
    std::size_t page = 0;
    Sort sort = byName;
    bool pictureView = true;
    std::string captionTemplate;
    wrn::tga::Pixels cellMask; // empty when the UI data lacks it
    FullName fullName = app::fullName;
};

// The orders of the phone book: true when `a` comes before `b`.
bool compareByName(const PhoneBookDialog::Entry& a, const PhoneBookDialog::Entry& b);
bool compareByRelationship(const PhoneBookDialog::Entry& a, const PhoneBookDialog::Entry& b);
bool compareByChemistry(const PhoneBookDialog::Entry& a, const PhoneBookDialog::Entry& b);

} // namespace app
