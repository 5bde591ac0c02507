#include "support/sample_ui.h"

#include "support/font_files.h"
#include "support/temp_folder.h"
#include "support/tga_builder.h"
#include "support/ui_package.h"

#include <fmt/format.h>

#include <set>
#include <stdexcept>
#include <tuple>

namespace wrn::test {
namespace {

std::vector<std::uint8_t> flatTga(int side, const std::uint8_t (&rgb)[3]) {
    TgaHead head;
    head.width = static_cast<std::uint16_t>(side);
    head.height = static_cast<std::uint16_t>(side);
    std::vector<std::uint8_t> data;
    for (int i = 0; i < side * side; ++i)
        data.insert(data.end(), {rgb[2], rgb[1], rgb[0]});
    return tgaFile(head, data);
}

} // namespace

std::vector<RawEntry> sampleMenuEntries() {
    const std::string script =
        fmt::format("<LEGACY iid=IGZWinGen id=0x1 area=(0,0,{},{}) image={{{:08X},{:08X}}} imagerect=(0,0,8,8) "
                    "winflag_visible=yes>",
                    kMenuWidth, kMenuHeight, kMenuGroup, kMenuBackdrop);
    return {scriptEntry(kMenuGroup, kMainMenuScript, script),
            pictureEntry(kMenuGroup, kMenuBackdrop, flatTga(8, kMenuColour))};
}

std::vector<RawEntry> sampleUiEntries() {
    std::vector<RawEntry> entries = sampleMenuEntries();
    std::set<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>> keys;
    for (const RawEntry& entry : entries)
        if (!keys.emplace(entry.type, entry.group, entry.instance).second)
            throw std::runtime_error(fmt::format("the sample UI writes {:08X} {:08X} {:08X} twice", entry.type,
                                                 entry.group, entry.instance));
    return entries;
}

void writeSampleUi(const std::filesystem::path& install) {
    const std::filesystem::path ui = install / "Base/TZData/Res/UI";
    writePackage(ui / "ui.package", sampleUiEntries());
    writeFile(ui / "Fonts/FontStyle.ini", "[Font Styles]\ndefault = Noto Sans, 11\n");
    writeFile(ui / "Fonts/NotoSans.mxf", mxfFile(notoSansRegular(), 0x5A));
}

} // namespace wrn::test
