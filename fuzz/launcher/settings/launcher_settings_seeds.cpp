#include "launcher/settings/launcher_settings.h"
#include "seed_sink.h"

#include <string>

// The defaults, every key written, and a hand-edited file with a byte-order mark, CR LF lines and bad lines.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    settings::LauncherSettings every;
    every.install = "/games/The Zora 2";
    every.saveFolder = "/home/player/Saves/Caf\xC3\xA9";
    every.addedInstalls = {"/games/a", "/games/b"};
    every.addedSaveFolders = {"/saves/c"};
    every.backupReminderSeen = true;
    every.renderer = "gl2";
    every.smoothFollow = every.smoothLotSkirts = every.softSkinLight = every.smoothZora = every.noGameTips = true;
    seeds.add("defaults.txt", settings::formatLauncherSettings({}));
    seeds.add("every-key.txt", settings::formatLauncherSettings(every));
    seeds.add("hand-edited.txt", std::string("\xEF\xBB\xBFWrenhold launcher settings 1\r\ninstall=relative\r\n"
                                             "renderer=vulkan\r\nsmooth-zora=ON\r\nno equals\r\n\r\n"
                                             "added-install=/a\r\nadded-install=/a\r\nsave-folder=/s\r\r\n"));
}
