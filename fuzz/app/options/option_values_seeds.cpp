#include "seed_sink.h"

#include <string>

namespace {

std::string props(const std::string& body) {
    return "<?xml version=\"1.0\"?>\n<Properties>\n" + body + "</Properties>\n";
}

std::string uint32Prop(const char* key, const char* value) {
    return std::string("<AnyUint32 key=\"") + key + "\">" + value + "</AnyUint32>\n";
}

std::string boolProp(const char* key, const char* value) {
    return std::string("<AnyBoolean key=\"") + key + "\">" + value + "</AnyBoolean>\n";
}

} // namespace

// Option files with the audio page's keys: in and out of range, not numbers, flags that aren't booleans, the speaker
// modes, and a global file beside the user's; and the lot view's keys with a Graphics Rules text.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    const std::string user =
        props(uint32Prop("VOXVolume", "150") + uint32Prop("FXVolume", "-5") + uint32Prop("MusicVolume", "abc") +
              uint32Prop("AmbienceVolume", "2147483648") + boolProp("SoundMasterGroupFXEnabled", "yes") +
              boolProp("SoundMasterGroupVoxEnabled", "false") + uint32Prop("optionSoundQuality", "9") +
              "<AnyString key=\"SoundOutputMode\">5.1</AnyString>\n");
    const std::string global =
        props(uint32Prop("AudioPerformance", "2147483647") + boolProp("SoundMasterGroupFXEnabled", "false"));
    seeds.add("user_only.bin", user);
    seeds.add("user_and_global.bin", user + std::string(1, '\0') + global);
    seeds.add("global_only.bin", std::string(1, '\0') + global);
    // The lot view's keys with a Graphics Rules text whose levels give the skirt size and the imposters in the lot.
    const std::string viewUser =
        props(uint32Prop("optionLotSkirtSizeIncrease", "3") + uint32Prop("optionEnableLotImpostersInLot", "1") +
              uint32Prop("neighborhoodPropFadeDistance", "100000"));
    const std::string viewGlobal = props(uint32Prop("lotSkirtSizeIncrease", "99999999999999999999999999999999999"));
    const std::string rules = "option LotSkirtSizeIncrease\n   setting 3\n      uintProp lotSkirtSizeIncrease -5\n"
                              "end\noption EnableLotImpostersInLot\n   setting 1\n"
                              "      boolProp enableLotImpostersInLot false\nend\n";
    seeds.add("lot_view.bin", viewUser + std::string(1, '\0') + viewGlobal + std::string(1, '\0') + rules);
}
