#include "support/ground_destination_type.h"
#include "support/lot_ui_scripts.h"
#include "support/sample_install.h"
#include "support/sample_scene.h"
#include "support/sample_ui.h"
#include "support/sound_install.h"
#include "support/talking_zora.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>

// The one sound of the sample install, for the sound test ("--play-sound sample-chime").
constexpr const char* kSampleSound = "sample-chime";

// An hour of the day, the whole text a number from 0 to 23.
bool readHour(const char* text, std::int16_t& hour) {
    const char* end = text + std::strlen(text);
    std::int16_t read = 0;
    const auto [stop, error] = std::from_chars(text, end, read);
    if (error != std::errc{} || stop != end || read < 0 || read > 23) return false;
    hour = read;
    return true;
}

// Writes the sample install and its save folder below DIR, for opening a lot that plays without the game's data, or
// for the menu game (its main menu with the neighborhood's tile and preview, and its fonts), whose new save folder gets
// the install's shipped copy of the neighborhood; --furnished writes the lot of 8 Zora and about a hundred objects,
// --lamps-recolour lamps that take the fridge's colour when their timer first runs out, --phone-carried a phone that
// the first Zora holds for a moment and puts down on the fridge, --hour H the lot saved at hour H (0 to 23) instead
// of eight in the morning, --selectable a household whose first Zora stays selected,
// --sign-and-fault a sign whose interaction asks a message and an object whose interaction fails, --bare-ground a
// ground storey without floors, --open-stairwell the middle walls opened beside the upper floor's east edge,
// --window a window in the east room's far wall, cutting its hole there, --talking Zora who offer one another an
// interaction the player may choose, --ground-destination the object type a click on the ground makes, offering
// "Go Here".
int main(int argc, char** argv) {
    wrn::test::SampleInstallOptions options;
    bool talking = false;
    bool groundDestination = false;
    int at = 1;
    for (; at < argc - 1; ++at) {
        if (std::strcmp(argv[at], "--furnished") == 0) {
            options.furnished = true;
        } else if (std::strcmp(argv[at], "--lamps-recolour") == 0) {
            options.lampsRecolour = true;
        } else if (std::strcmp(argv[at], "--phone-carried") == 0) {
            options.phoneCarriedToTheFridge = true;
        } else if (std::strcmp(argv[at], "--selectable") == 0) {
            options.selectableHousehold = true;
        } else if (std::strcmp(argv[at], "--sign-and-fault") == 0) {
            options.signAndFault = true;
        } else if (std::strcmp(argv[at], "--bare-ground") == 0) {
            options.bareGround = true;
        } else if (std::strcmp(argv[at], "--open-stairwell") == 0) {
            options.openStairwell = true;
        } else if (std::strcmp(argv[at], "--window") == 0) {
            options.window = true;
        } else if (std::strcmp(argv[at], "--talking") == 0) {
            talking = true;
        } else if (std::strcmp(argv[at], "--ground-destination") == 0) {
            groundDestination = true;
        } else if (std::strcmp(argv[at], "--hour") == 0 && at + 2 < argc && readHour(argv[at + 1], options.hour)) {
            ++at;
        } else {
            break;
        }
    }
    if (at != argc - 1 || argv[at][0] == '-') {
        std::fprintf(stderr,
                     "usage: wrn_sample_install [--furnished] [--lamps-recolour] [--phone-carried] [--selectable] "
                     "[--sign-and-fault] [--bare-ground] [--open-stairwell] [--window] [--talking] "
                     "[--ground-destination] [--hour H] DIR\n");
        return 2;
    }
    const std::filesystem::path root = argv[at];
    try {
        const wrn::test::SampleInstall sample(root, options);
        wrn::test::writeSampleScene(sample);
        if (talking) wrn::test::letZoraTalk(sample);
        if (groundDestination) wrn::test::addGroundDestinationType(sample);
        wrn::test::writeSampleHoodPictures(sample.neighborhoodFolder());
        wrn::test::shipSampleNeighborhoods(sample);
        wrn::test::writeSampleUi(sample.install());
        wrn::test::RawPackageBuilder sounds = wrn::test::tracksPackage(
            {{kSampleSound, wrn::test::xaSample(0.5, 22050)}, {"ui_button_pause", wrn::test::xaSample(0.5, 22050)}});
        wrn::test::addClickSound(sounds, wrn::test::lot_ui::kPauseClickSound, 1);
        wrn::test::writeFile(sample.install() / "Base/TZData/Res/Sound/Sample.package", sounds.build());
        std::printf("install: %s\nsave folder: %s\nlot: %s\nsound: %s\n", sample.install().c_str(),
                    sample.save().c_str(), sample.lotPackage().c_str(), kSampleSound);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "wrn_sample_install: %s\n", error.what());
        return 1;
    }
    return 0;
}
