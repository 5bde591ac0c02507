#pragma once

#include "content/ui/ui_data.h"
#include "formats/picture/pixels.h"

#include <cstdint>
#include <vector>

namespace app {

// How the live panel shows the selected Zora's portrait: the masks of its picture and shadow and where the shadow
// falls, read from the panel's script.
struct PortraitWindows {
    wrn::tga::Pixels portraitMask; // empty when the script has none
    wrn::tga::Pixels shadowMask;
    std::int32_t shadowOffsetX = 5;
    std::int32_t shadowOffsetY = 5;
};

// From the first portrait frame (0x4BDEFFA4) of the script's windows: windows 1 and 2 give the masks by their
// pictures, window 4's children's captions the shadow's offsets.
PortraitWindows readPortraitWindows(const std::vector<wrn::ui::Window>& script, wrn::content::UiData& data);

} // namespace app
