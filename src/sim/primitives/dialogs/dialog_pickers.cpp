/*
 * Turns the operands of an instruction into a request in one of the World's queues, and the
 * player's later answer into a branch. In the four dialog methods frame.dialogPending tells the
 * runs apart: while it is 0 the request is queued, afterwards take or takeNamesAnswer is polled
 * with the asker's id until it yields a value. The two pickers read their choices from the first
 * array of the stack object and write the pick back over that same array. Camera Control uses no
 * queue: it passes its wish through simulator globals and keeps its progress in frame.cameraStep.
 */
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/core/world.h"
#include "sim/placement/snap.h"
#include "sim/primitives/dialogs/dialogs.h"
#include "sim/vm/operand_bytes.h"
#include "sim/vm/vm.h"

// The dialogs that pick something (a Zora, an object type), Change Appearance, the names of new babies, and
// Camera Control. Each asks on its first run and takes the player's answer on a later one.
namespace wrn::sim::vm_detail {

namespace {

constexpr std::size_t kCameraObject = 52; // simulator global: the object the camera is asked to show
constexpr std::size_t kCameraAsked = 11;
constexpr std::uint8_t kCameraObjectFromTemp = 0x20; // of operand byte 8
constexpr std::size_t kNamedBabies = 4;              // temps 0 to 3

// The first array of the stack object, when it still has one.
std::vector<std::int16_t>* firstArray(Execution& run, const Frame& frame) {
    // Looked up afresh when the answer arrives, since the object or its array may have gone while
    // the player was choosing. The pick is then dropped, but the branch stays true.
    SimObject* stack = run.world().find(run.stackValue(frame));
    return stack && !stack->objectArrays.empty() ? &stack->objectArrays.front() : nullptr;
}

// The GUIDs of the array's whole value pairs, the low half first.
std::vector<std::uint32_t> guidPairs(const std::vector<std::int16_t>& values) {
    std::vector<std::uint32_t> guids;
    // An odd last value is left out, so three values give one GUID. The casts to unsigned 16 bits
    // keep a negative low half from spreading its sign over the high one: {0x5678, 0x1234} gives
    // 0x12345678.
    for (std::size_t at = 0; at + 1 < values.size(); at += 2)
        guids.push_back(static_cast<std::uint16_t>(values[at]) |
                        std::uint32_t{static_cast<std::uint16_t>(values[at + 1])} << 16);
    return guids;
}

} // namespace

std::uint16_t Execution::phoneBookDialog(const bhav::Instruction& instruction, Frame& frame) {
    const std::int16_t asker = me().id;
    World& lot = world();
    if (!frame.dialogPending) {
        World::PhoneBookRequest request;
        request.asker = asker;
        // pickerStack stops the run when there is no array, so front() has an element to return.
        request.choices = pickerStack(*this, frame).objectArrays.front();
        request.group = dialogTextGroup(code, frame, instruction.operands[8]);
        request.textId = operandWord(instruction, 13);
        request.titleId = instruction.operands[6];
        lot.phoneBookRequests.ask(std::move(request));
        frame.dialogPending = 1;
        return kNotDone;
    }
    std::optional<short> chosen = lot.phoneBookRequests.take(asker, 0);
    if (!chosen) return kNotDone;
    frame.dialogPending = 0;
    // 0 means nothing was picked. The array then still holds the choices; a real pick replaces
    // them all with one value.
    if (*chosen == 0) return done(false);
    if (std::vector<std::int16_t>* answer = firstArray(*this, frame)) *answer = {*chosen};
    return done(true);
}

std::uint16_t Execution::typePickerDialog(const bhav::Instruction& instruction, Frame& frame) {
    const std::int16_t asker = me().id;
    World& lot = world();
    if (!frame.dialogPending) {
        World::TypePickerRequest request;
        request.asker = asker;
        request.choices = guidPairs(pickerStack(*this, frame).objectArrays.front());
        request.group = dialogTextGroup(code, frame, instruction.operands[8]);
        request.titleId = instruction.operands[6];
        // Byte 13 alone is the text id here and byte 14 travels separately, whereas the phone book
        // reads a word at 13.
        request.textId = instruction.operands[13];
        request.extra = instruction.operands[14];
        lot.typePickerRequests.ask(std::move(request));
        frame.dialogPending = 1;
        return kNotDone;
    }
    std::optional<unsigned int> chosen = lot.typePickerRequests.take(asker, 0);
    if (!chosen) return kNotDone;
    frame.dialogPending = 0;
    if (*chosen == 0) return done(false);
    // The reverse of guidPairs, low half first: 0x12345678 is stored as {0x5678, 0x1234}, whatever
    // number of pairs the array held before.
    if (std::vector<std::int16_t>* answer = firstArray(*this, frame))
        *answer = {static_cast<std::int16_t>(*chosen & 0xFFFF), static_cast<std::int16_t>(*chosen >> 16)};
    return done(true);
}

std::uint16_t Execution::changeAppearanceDialog(Frame& frame) {
    const std::int16_t asker = me().id;
    World& lot = world();
    if (!frame.dialogPending) {
        lot.changeAppearanceRequests.ask(World::ChangeAppearanceRequest{asker});
        frame.dialogPending = 1;
        return kNotDone;
    }
    std::optional<bool> applied = lot.changeAppearanceRequests.take(asker, false);
    if (!applied) return kNotDone;
    frame.dialogPending = 0;
    return done(*applied);
}

std::uint16_t Execution::babyNameDialog(Frame& frame) {
    const std::int16_t asker = me().id;
    World& lot = world();
    if (!frame.dialogPending) {
        std::vector<std::int16_t> babies;
        for (std::size_t temp = 0; temp < kNamedBabies; ++temp) {
            // A reference, so an id without a neighbor is also zeroed in the thread's temp, where
            // later instructions see it. Zeros are still pushed, which keeps each baby at the
            // position of its temp.
            std::int16_t& baby = thread.temps[temp];
            if (!lot.neighbor(baby)) baby = 0;
            babies.push_back(baby);
        }
        if (std::all_of(babies.begin(), babies.end(), [](std::int16_t baby) { return baby == 0; })) return done(true);
        lot.askNames(asker, std::move(babies));
        frame.dialogPending = 1;
        return kNotDone;
    }
    std::optional<bool> named = lot.takeNamesAnswer(asker);
    if (!named) return kNotDone;
    frame.dialogPending = 0;
    return done(*named);
}

std::uint16_t cameraControl(Execution& run, const bhav::Instruction& instruction, Frame& frame) {
    std::array<std::int16_t, 256>& globals = run.vm.globals;
    if (frame.cameraStep == 0) {
        // A value still in the global means an earlier request has not been cleared, so this one
        // gives way and answers true without asking.
        if (globals[kCameraObject] != 0) return done(true);
        globals[kCameraObject] = instruction.operands[8] & kCameraObjectFromTemp
                                     ? run.thread.temps[0]
                                     : static_cast<std::int16_t>(operandWord(instruction, 4));
        globals[kCameraAsked] = 1;
        frame.cameraStep = 1;
        return kNotDone;
    }
    if (frame.cameraStep == 1) {
        const std::int16_t id = run.stackValue(frame);
        const SimObject* stack = run.worldOrNull ? run.worldOrNull->find(id) : nullptr;
        // The object checked here is the stack object, which need not be the one written to the
        // global.
        if (!stack) {
            // Reset before stopping, so that the frame isn't left in the middle of a request. The
            // code below dereferences stack and relies on stop not returning.
            frame.cameraStep = 0;
            stop(Outcome::error, "stack object does not exist", std::to_string(id));
        }
        // An object on the lot gives the camera one more tick to get there.
        if (hasPlace(*stack)) {
            // With a place on the lot the instruction takes three runs (ask, wait, answer);
            // without one it answers on the second.
            frame.cameraStep = 2;
            return kNotDone;
        }
    }
    frame.cameraStep = 0;
    return done(true);
}

} // namespace wrn::sim::vm_detail
