#include "seed_sink.h"
#include "support/wine_registry_text.h"

#include <string>

// Registries of the base game alone, of the game with listed packs on several drives, and of the 32-bit view.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    using namespace test::wine;
    seeds.add("base-game.reg",
              kHeader + baseGameKey() + stringLine("Path", "C:\\Program Files\\HALCYON GAMES\\The Zora 2\\"));
    seeds.add("packs.reg", kHeader + baseGameKey() + stringLine("Path", "C:\\Games\\Base") + kGameRegistryLine + "\n" +
                               packList("Zora2EP1.exe,,Zora2SP1.exe") + "\n" +
                               installedPack("Zora2EP1.exe", "D:\\Games\\Zora") + "\n" +
                               installedPack("Zora2SP1.exe", "c:\\Program Files\\SP1"));
    seeds.add("wow64.reg",
              kHeader + baseGameKey("Software\\Wow6432Node\\") + "\"Path\"=\"C:\\\\Caf\\x00e9 \\\"q\\\"\"\r\n");
}
