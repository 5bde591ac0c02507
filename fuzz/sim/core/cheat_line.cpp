/*
 * Runs each line of the input through runCheat and checks the result, then checks the lot's hour,
 * motives and person data once all lines are done. One CheatProperties lasts for the whole input,
 * so an earlier line can affect a later one. The lot is built once per process and has to be reset
 * before the first line of each input.
 */
#include "sim/core/cheats.h"
#include "sim/core/world.h"

#include "fuzz_target.h"

#include <algorithm>
#include <array>
#include <string_view>

// The input is a run of console lines, split at newlines, typed one after another on a lot of two persons and a
// thing whose motives and clock start the same for every input.
namespace {

// Objects 0 and 1 are persons and 2 is a plain thing. The pointers are used for the life of the
// process, so no cheat run here may remove an object from the world.
struct Lot {
    wrn::sim::World world;
    std::array<wrn::sim::SimObject*, 3> objects{};

    Lot() {
        wrn::objd::ObjectDefinition person;
        // The words need their length before the kind word is written by index.
        person.words.assign(80, 0);
        person.words[wrn::sim::kKindWord] = wrn::sim::kPersonKind;
        objects[0] = world.create(1, person, 0);
        objects[1] = world.create(1, person, 0);
        objects[2] = world.create(1, wrn::objd::ObjectDefinition{}, 0);
    }

    void reset() {
        for (wrn::sim::SimObject* object : objects) {
            object->motives.fill(-7.0f);
            // Person data left by one input would otherwise carry over, and the last check needs
            // the thing to start without any.
            object->personData.reset();
        }
    }
};

// Both values are exact in a float, so == is enough. -7 means no cheat touched the motive, and 100
// that one filled it.
bool motivesAreStartOrFull(const wrn::sim::SimObject& object) {
    return std::all_of(object.motives.begin(), object.motives.end(),
                       [](float motive) { return motive == -7.0f || motive == 100.0f; });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Lot lot;
    lot.reset();
    std::array<std::int16_t, 256> globals{};
    globals[0] = 12;
    wrn::sim::CheatProperties properties;
    wrn::sim::CheatLot cheatLot{lot.world, globals};

    std::string_view text(reinterpret_cast<const char*>(data), size);
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Without a last newline, end is npos: the line takes all that remains and text must be
        // emptied here, as npos + 1 wraps to 0 and would repeat the same line for ever.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // The size is that of the whole input, so an odd one runs all its lines without a lot and
        // an even one runs them all with it.
        wrn::sim::CheatResult result = wrn::sim::runCheat(properties, size % 2 ? nullptr : &cheatLot, line);
        wrn::fuzz::require(result.action >= 0 && result.action <= 3, "an unknown console action");
        wrn::fuzz::require(result.handled || result.lines.size() <= 1, "a failed line gave several lines");
        wrn::fuzz::require(line.size() <= wrn::sim::kLongestCheatLine || (!result.handled && result.lines.empty()),
                           "an over-long line was run");
    }
    wrn::fuzz::require(globals[0] >= 0 && globals[0] <= 23, "the hour left 0 to 23");
    wrn::fuzz::require(globals[5] == 0 && (globals[29] == 0 || globals[29] == 30),
                       "the hour cheat wrote a stray value");
    wrn::fuzz::require(motivesAreStartOrFull(*lot.objects[0]) && motivesAreStartOrFull(*lot.objects[1]),
                       "a motive was set to a value no cheat writes");
    wrn::fuzz::require(!lot.objects[2]->personData && lot.objects[2]->motives[0] == -7.0f,
                       "a cheat changed a thing that is not a person");
    return 0;
}
