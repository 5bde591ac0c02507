#pragma once

// What the targets over the lot screens' scripts share: an install whose UI package each input writes again, the
// downloads index read once, and the lot screens' fonts.

#include "content/downloads/downloads.h"
#include "support/font_files.h"
#include "support/lot_ui_scripts.h"
#include "support/synthetic_install.h"
#include "ui/fonts/fonts.h"

#include <filesystem>

namespace wrn::fuzz {

struct LotScreenSetting {
    LotScreenSetting() : fonts(test::lot_ui::kLotUiStyles, {test::notoSansRegular()}) {
        res = install.addRes("The Zora 2");
        std::filesystem::create_directories(install.save());
        content::loadDownloads(install.save(), {});
    }
    test::SyntheticInstall install;
    std::filesystem::path res;
    ui::Fonts fonts;
};

inline LotScreenSetting& lotScreenSetting() {
    static LotScreenSetting made;
    return made;
}

} // namespace wrn::fuzz
