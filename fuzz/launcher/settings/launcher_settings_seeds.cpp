#include "launcher/settings/launcher_settings.h"
#include "seed_sink.h"
#include "support/launcher_settings_sample.h"

#include <string>

// The defaults, every key written, and a hand-edited file with a byte-order mark, CR LF lines and bad lines.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    seeds.add("defaults.txt", settings::formatLauncherSettings({}));
    seeds.add("every-key.txt", settings::formatLauncherSettings(test::everyLauncherSettingSet()));
    seeds.add("hand-edited.txt", std::string("\xEF\xBB\xBFWrenhold launcher settings 1\r\ninstall=relative\r\n"
                                             "renderer=vulkan\r\nsmooth-zora=ON\r\nno equals\r\n\r\n"
                                             "added-install=/a\r\nadded-install=/a\r\nsave-folder=/s\r\r\n"));
}
