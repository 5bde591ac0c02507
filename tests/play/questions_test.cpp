// The behaviour code's questions on a household whose first Zora is selected, met as the player meets them: the
// sample sign's message stops the running lot and stays on screen until it is answered.
#include "play/played_session.h"

#include "support/sample_install.h"

#include <gtest/gtest.h>

#include <string>

namespace wrn::play {
namespace {

class QuestionsSession : public PlayedSession {
protected:
    std::vector<std::string> sampleOptions() const override { return {"--selectable", "--sign-and-fault"}; }

    std::string objectOf(std::uint32_t guid) {
        for (const auto& [object, objectGuid] : objectGuids(loadedState(install(), lotPackage())))
            if (objectGuid == guid) return object.substr(7);
        ADD_FAILURE() << "the sample has no object of 0x" << std::hex << guid;
        return "0";
    }
};

// Where the step line stands in the output; npos for none.
std::size_t stepLine(const std::string& out, const std::string& text, std::size_t from = 0) {
    for (std::size_t at = out.find(" step: " + text + "\n", from); at != std::string::npos;
         at = out.find(" step: " + text + "\n", at + 1))
        if (at >= 12 && (at == 12 || out[at - 13] == '\n')) return at;
    return std::string::npos;
}

// The selected Zora's household opens running, so the one pause is the message's, once the sign's tree asks it.
TEST_F(QuestionsSession, theSignsMessagePausesTheRunningLot) {
    const std::string sign = objectOf(test::sample::kSignGuid);
    const test::ProgramOutput read =
        play({"--play", "0", "--lot", "1", "--unpaused", "--choose", sign, "0", "--run", "3"}, "sign");
    const std::size_t started = read.out.find("starts \"Read\" on sample-sign");
    ASSERT_NE(started, std::string::npos) << read.out;
    const std::size_t paused = stepLine(read.out, "paused");
    ASSERT_NE(paused, std::string::npos) << read.out;
    EXPECT_GT(paused, started) << "the lot ran until the message paused it: " << read.out;
    EXPECT_EQ(stepLine(read.out, "unpaused"), std::string::npos) << "nothing answered it: " << read.out;
}

// An object error is held for its box, and its report written, only while testing cheats are on, which only the
// cheat console turns on: a scripted run resets the Zora and says what failed.
TEST_F(QuestionsSession, theFaultsErrorWithoutTestingCheatsIsLoggedAndLeavesNoReport) {
    const std::string fault = objectOf(test::sample::kFaultGuid);
    const test::ProgramOutput broken =
        play({"--play", "0", "--lot", "1", "--unpaused", "--choose", fault, "0", "--run", "3"}, "fault");
    const std::string log = broken.out + broken.err;
    EXPECT_NE(log.find(std::string("division by zero, in ") + test::sample::kFaultTree), std::string::npos) << log;
    EXPECT_FALSE(fs::exists(userFolder() / "Logs")) << "no report without testing cheats";
}

} // namespace
} // namespace wrn::play
