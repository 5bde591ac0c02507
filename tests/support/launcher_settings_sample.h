#pragma once

#include "launcher/settings/launcher_settings.h"

namespace wrn::test {

// Settings with every field away from its default, for the settings tests and the fuzzer's seeds.
inline settings::LauncherSettings everyLauncherSettingSet() {
    settings::LauncherSettings every;
    every.install = "/games/The Zora 2";
    every.saveFolder = "/home/p/Saves/Caf\xC3\xA9";
    every.addedInstalls = {"/games/a", "/games/b"};
    every.addedSaveFolders = {"/saves/c"};
    every.backupReminderSeen = true;
    every.renderer = "sdlgpu";
    every.smoothFollow = every.smoothLotSkirts = every.softSkinLight = every.smoothZora = every.noGameTips = true;
    return every;
}

} // namespace wrn::test
