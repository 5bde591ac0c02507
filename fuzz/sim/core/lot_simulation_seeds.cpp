#include "seed_sink.h"
#include "support/mini_install.h"
#include "support/temp_folder.h"

// The mini install's lots: objects, multi-tile parts and Zora, with and without a saved seed, and with code that
// changed since the save, so that the start resets them.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    auto add = [&](const char* name, const test::MiniInstallOptions& options) {
        test::MiniInstall mini(options);
        seeds.add(name, test::readFile(mini.lotPackage()));
    };
    add("lot.package", {});
    test::MiniInstallOptions changed;
    changed.parts = 2;
    changed.changedLamps = true;
    changed.changedZora = true;
    changed.savedSeed = 99;
    add("changed-code.package", changed);
}
