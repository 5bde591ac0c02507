#pragma once

#include "content/ui/ui_data.h"
#include "sim/primitives/interactions/pie_menu.h"
#include "ui/screen/screen.h"
#include "ui/widgets/pie.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The pie menu of the lot screen: the interactions a Zora may run on an object as items around the click, in
// levels cut from the choices' names at "/", paged past 12 entries, handing the chosen choice back.
namespace app {

inline constexpr std::uint32_t kPieScript = 0x090617B7;
inline constexpr std::uint32_t kPieIconWindow = 0x0BD726B1; // holds the "kIcon" captions
inline constexpr std::uint32_t kPieTopBase = 0x98000000;    // the top level's items and every level's title
inline constexpr std::uint32_t kPieSubBase = 0x96000000;
inline constexpr std::uint32_t kPieDisabledBase = 0x76000000;
inline constexpr std::uint32_t kPieMarkedIcon = 0x99100200;
inline constexpr std::uint32_t kPieLitTwin = 0x100000; // added to a connector's id
inline constexpr std::size_t kPieIcons = 16;

// Part bits of an item's pieces.
inline constexpr std::uint32_t kPieLeftCap = 0x100;
inline constexpr std::uint32_t kPieFill = 0x10000;
inline constexpr std::uint32_t kPieRightCap = 0x200;

// The connector's part bits for an item's shape; 0 for the centre.
std::uint32_t pieConnector(wrn::ui::pie::Shape shape);

struct PieIconConstant {
    std::size_t entry = 0;
    std::uint32_t id = 0;

    bool operator==(const PieIconConstant&) const = default;
};

// One "kIcon" + N + "=0x" + hex caption, N 0 to 15; nothing for any other text.
std::optional<PieIconConstant> pieIconConstant(std::string_view caption);

class PieMenuUi {
public:
    struct Node {
        std::string name;
        std::optional<std::size_t> choice; // a leaf's choice; none for a sub-menu
        bool disabled = false;
        std::vector<Node> children;
        bool marked = false;
        std::uint16_t iconBits = 0; // a sub-menu's: every choice's below it

        bool operator==(const Node&) const = default;
    };

    struct Level {
        const std::vector<Node>* nodes = nullptr;
        std::size_t start = 0;
        int x = 0;
        int y = 0;
        const Node* title = nullptr; // none at the top level
    };

    struct Shown {
        int connector = -1;
        int litConnector = -1;
        int text = -1;
        bool disabled = false;
    };

    enum class Mouse { move = 0, press = 1, release = 2, cancel = 3 };

    PieMenuUi(wrn::ui::Screen& screen, wrn::content::UiData& data);
    ~PieMenuUi();
    PieMenuUi(const PieMenuUi&) = delete;
    PieMenuUi& operator=(const PieMenuUi&) = delete;

    void open(std::vector<wrn::sim::PieChoice> choices, int x, int y, int screenWidth, int screenHeight);
    void close();
    bool isOpen() const { return window != -1; }
    std::optional<wrn::sim::PieChoice> mouse(int x, int y, Mouse kind);
    std::optional<wrn::sim::PieChoice> choose(std::size_t item);
    void tab();

    void show(const Level& level);
    int addItem(const wrn::ui::pie::Item& item, int textWidth, std::uint32_t base, const std::string& text,
                bool disabled, const std::vector<std::uint32_t>& icons, Shown& shown);
    std::vector<std::uint32_t> iconsOf(const Node* node) const;
    int iconsWidth(const std::vector<std::uint32_t>& icons) const;
    std::optional<std::size_t> entryOf(std::size_t item) const;
    void highlight(std::optional<std::size_t> item, bool overCentre);

    wrn::ui::Screen& screen;
    std::string moreText;
    std::array<std::uint32_t, kPieIcons> iconIds{};
    std::vector<wrn::sim::PieChoice> choices;
    std::vector<Node> root;
    std::vector<Level> levels;
    int screenWidth = 0;
    int screenHeight = 0;
    int window = -1;
    wrn::ui::pie::Layout layout;
    std::vector<Shown> shownItems;
    wrn::ui::pie::Page page;
    std::optional<wrn::ui::pie::Item> centre;
    Shown centreShown;
    std::optional<std::size_t> highlighted;
    bool overCentre = false;
    bool pressed = false;

private:
    void showAgain(std::size_t start);
    void showTitle(const Node& title);
    void light(std::size_t item, bool lit);
    bool overCentreItem(int x, int y) const;
    std::optional<std::size_t> hitItem(int x, int y) const;
    std::optional<wrn::sim::PieChoice> release(std::optional<std::size_t> item);
};

// The name tree of the choices, in the order their first choice comes; at most 8 segments a name.
std::vector<PieMenuUi::Node> pieTree(const std::vector<wrn::sim::PieChoice>& choices);

} // namespace app
