#pragma once

#include "formats/picture/pixels.h"
#include "ui/screen/screen.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace app {

// One row of colour swatches with its own paging: a swatch window per cell, loaded from the game's script, each
// showing one choice's swatch picture with a check button on the chosen one. Inert until attached.
class SwatchStrip {
public:
    // The colour choices of one row. Pictures are shared and never changed; a null one is not decoded yet.
    struct Choices {
        std::vector<std::shared_ptr<const wrn::tga::Pixels>> swatches;
        std::vector<std::shared_ptr<const wrn::tga::Pixels>> previews; // the item in each choice, or null
        std::size_t chosen = 0;
    };

    static constexpr std::uint32_t kScriptGroup = 0xA99D8A11;
    static constexpr std::uint32_t kSwatchScript = 0x3C605F86;
    // In the strip's window.
    static constexpr std::uint32_t kFirstSwatch = 0x1006; // where swatch 0 stands
    static constexpr std::uint32_t kPrevious = 0x1004;
    static constexpr std::uint32_t kNext = 0x1005;
    // In a swatch.
    static constexpr std::uint32_t kCheck = 1;
    static constexpr std::uint32_t kPicture = 2;
    static constexpr std::uint32_t kUnused = 3;
    static constexpr int kPitch = 50;

    void attach(wrn::ui::Screen& onScreen, int stripWindow, std::size_t count);
    // A null pointer empties the strip; the strip's own stored choices only give their `chosen`.
    void set(const Choices* given);
    // Pictures that arrived later, for the same choices: taken only when both lists have the stored lengths.
    void setPictures(const Choices& given);
    void show();
    // The picked choice's index, for a click on a swatch that has a choice; `handled` also for the page buttons.
    std::optional<std::size_t> clicked(int clickedWindow, bool& handled);

    std::size_t choiceCount() const { return choices ? choices->swatches.size() : 0; }

    wrn::ui::Screen* screen = nullptr;
    int window = -1;
    std::vector<int> cells;
    std::optional<Choices> choices;
    int page = 0; // the first shown choice is page × cell count
};

} // namespace app
