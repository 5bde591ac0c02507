/*
 * Runs short scripts of calls against a dialog queue and compares what is left in it. A Sequence
 * holds the steps and the entries expected at the end; the parameterised test replays the steps,
 * checks each take result on the spot, and checks after each step that at most one entry is shown.
 * Two plain tests cover the shown request and the start value of an answer. The queue knows
 * requests by their asker, so many scripts vary who asks again and when.
 */
#include "sim/core/dialog_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wrn::sim {
namespace {

namespace state = request_state;

struct Question {
    std::int16_t asker = 0;
    std::string text;
};

using Queue = DialogQueue<Question, int>;

// One call on the queue: ask (value unused), answer the shown question with the value, take with the value as
// fallback, or drop the asker.
struct Step {
    enum Op { ask, answer, take, drop } op;
    std::int16_t asker = 0;
    std::string text;
    int value = 0;
    // Empty means the question is still open, which differs from getting the fallback or an answer
    // of 0.
    std::optional<int> taken; // what take gives
};

// A flat copy of an entry for comparing whole vectors, so order counts too. Since `answer`
// defaults to 0, a row that leaves it out also requires that the unanswered entry still holds 0.
struct Left {
    std::int16_t asker;
    std::string text;
    std::int32_t state;
    int answer = 0;
    bool operator==(const Left&) const = default;
};

struct Sequence {
    // Becomes part of the test name, where GoogleTest accepts only letters, digits and
    // underscores, and it must be unique in the suite.
    const char* name;
    std::vector<Step> steps;
    std::vector<Left> left;
};

Step ask(std::int16_t asker, std::string text) { return {Step::ask, asker, std::move(text), 0, std::nullopt}; }
Step answer(int value) { return {Step::answer, 0, {}, value, std::nullopt}; }
Step take(std::int16_t asker, int fallback, std::optional<int> taken) {
    return {Step::take, asker, {}, fallback, taken};
}
Step drop(std::int16_t asker) { return {Step::drop, asker, {}, 0, std::nullopt}; }

class DialogQueueSequence : public testing::TestWithParam<Sequence> {};

TEST_P(DialogQueueSequence, leavesTheEntriesAndGivesTheAnswers) {
    const Sequence& sequence = GetParam();
    Queue queue;
    for (std::size_t i = 0; i < sequence.steps.size(); ++i) {
        const Step& step = sequence.steps[i];
        switch (step.op) {
        case Step::ask:
            queue.ask({step.asker, step.text});
            break;
        case Step::answer:
            queue.answerShown(step.value);
            break;
        case Step::take:
            // The value given can't be seen in the entries afterwards, so it is compared here.
            EXPECT_EQ(queue.take(step.asker, step.value), step.taken) << "step " << i;
            break;
        case Step::drop:
            queue.drop(step.asker);
            break;
        }
        auto shown = std::count_if(queue.entries.begin(), queue.entries.end(),
                                   [](const Queue::Entry& entry) { return entry.state == state::kShown; });
        // None shown is allowed too, as when the queue is empty or its requests are all answered.
        EXPECT_LE(shown, 1) << "step " << i;
    }
    std::vector<Left> left;
    for (const Queue::Entry& entry : queue.entries)
        left.push_back({entry.request.asker, entry.request.text, entry.state, entry.answer});
    EXPECT_EQ(left, sequence.left);
}

// Two rows are worth tracing. When 1 asks `a`, 2 asks `b` and 1 asks `c`, `a` is given up, `b`
// moves up to be shown and `c` waits at the back; with nobody waiting, the new request is shown at
// once. Taking after an answer of 0 gives 0, not the fallback 9, and erases the entry, so the
// second take finds none and gives 9.
INSTANTIATE_TEST_SUITE_P(
    Sequences, DialogQueueSequence,
    testing::Values(
        Sequence{"aFirstRequestIsShown", {ask(1, "a")}, {{1, "a", state::kShown}}},
        Sequence{"aRequestWaitsBehindTheShownOne",
                 {ask(1, "a"), ask(2, "b")},
                 {{1, "a", state::kShown}, {2, "b", state::kWaiting}}},
        Sequence{"aSecondRequestOfAWaitingAskerIsDropped",
                 {ask(1, "a"), ask(2, "b"), ask(2, "c")},
                 {{1, "a", state::kShown}, {2, "b", state::kWaiting}}},
        Sequence{"aSecondRequestReplacesTheShownOne", {ask(1, "a"), ask(1, "b")}, {{1, "b", state::kShown}}},
        Sequence{"aReplacedRequestGoesBehindTheWaitingOnes",
                 {ask(1, "a"), ask(2, "b"), ask(1, "c")},
                 {{2, "b", state::kShown}, {1, "c", state::kWaiting}}},
        Sequence{"aSecondRequestOfAnAnsweredAskerIsDropped",
                 {ask(1, "a"), answer(5), ask(1, "b")},
                 {{1, "a", state::kAnswered, 5}}},
        Sequence{"anAnswerShowsTheNextRequest",
                 {ask(1, "a"), ask(2, "b"), ask(3, "c"), answer(7)},
                 {{1, "a", state::kAnswered, 7}, {2, "b", state::kShown}, {3, "c", state::kWaiting}}},
        Sequence{"anAnswerWithoutAShownRequestIsIgnored",
                 {answer(3), ask(1, "a"), answer(4), answer(6)},
                 {{1, "a", state::kAnswered, 4}}},
        Sequence{"takeGivesTheFallbackToAnAskerWithoutEntry", {ask(1, "a"), take(2, 9, 9)}, {{1, "a", state::kShown}}},
        Sequence{"takeGivesNothingWhileShownOrWaiting",
                 {ask(1, "a"), ask(2, "b"), take(1, 9, std::nullopt), take(2, 9, std::nullopt)},
                 {{1, "a", state::kShown}, {2, "b", state::kWaiting}}},
        Sequence{"takeGivesTheAnswerOnceAndErasesTheEntry",
                 {ask(1, "a"), ask(2, "b"), answer(0), take(1, 9, 0), take(1, 9, 9)},
                 {{2, "b", state::kShown}}},
        Sequence{"anAskerAskingAfterTakingIsAskedAgain",
                 {ask(1, "a"), answer(2), take(1, 9, 2), ask(1, "b")},
                 {{1, "b", state::kShown}}},
        Sequence{"droppingTheShownAskerShowsTheNext",
                 {ask(1, "a"), ask(2, "b"), ask(3, "c"), drop(1)},
                 {{2, "b", state::kShown}, {3, "c", state::kWaiting}}},
        Sequence{"droppingAWaitingAskerKeepsTheShownOne",
                 {ask(1, "a"), ask(2, "b"), ask(3, "c"), drop(2)},
                 {{1, "a", state::kShown}, {3, "c", state::kWaiting}}}),
    [](const testing::TestParamInfo<Sequence>& info) { return std::string(info.param.name); });

TEST(DialogQueue, showsTheRequestThePlayerSees) {
    Queue queue;
    EXPECT_EQ(queue.shown(), nullptr);
    queue.ask({4, "first"});
    queue.ask({5, "second"});
    ASSERT_NE(queue.shown(), nullptr);
    EXPECT_EQ(queue.shown()->text, "first");
    // The answered entry stays in the queue until it is taken or dropped, yet shown() passes over
    // it to the next one. After the second answer it gives null although both entries remain.
    queue.answerShown(1);
    ASSERT_NE(queue.shown(), nullptr);
    EXPECT_EQ(queue.shown()->text, "second");
    queue.answerShown(2);
    EXPECT_EQ(queue.shown(), nullptr);
}

// Uses another answer type than the int of the sequences, and reads the answer before anything has
// set it.
TEST(DialogQueue, aNewEntryStartsWithAZeroAnswer) {
    DialogQueue<Question, unsigned int> queue;
    queue.ask({1, "a"});
    ASSERT_EQ(queue.entries.size(), 1u);
    EXPECT_EQ(queue.entries[0].answer, 0u);
}

} // namespace
} // namespace wrn::sim
