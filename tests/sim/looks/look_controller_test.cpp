/*
 * Drives a LookController by hand, without its per-frame update: the tests fill the public slots
 * current and next, or call begin, and then check one operation at a time. begin only parks a
 * request in next, while stop, lose and setState move requests from state to state and record a
 * Change for each move. stop and lose queue those changes in the controller's own list, whereas
 * setState appends to the vector it is handed. The last test covers the weight envelope, which
 * depends on time alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "sim/looks/look_records.h"

namespace wrn::sim {
namespace {

// The two speeds differ so that a derived value shows which one was used: a turn starts at 0.3 *
// 1.5 = 0.45, while the return speed would give 0.15.
LookRequest request(std::uint32_t id, std::int32_t state = kLookMade) {
    LookRequest made;
    made.id = id;
    made.turnSpeed = 1.5f;
    made.returnSpeed = 0.5f;
    made.duration = 500.0f;
    made.state = state;
    return made;
}

// A rejected speed leaves next empty, and current stays empty in either case because begin never
// starts a look itself. NaN needs its own case: it fails every ordered comparison, so a test for
// "zero or less" alone would let it through.
TEST(LookController, BeginTakesOnlyPositiveFiniteSpeeds) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float turn, back;
        bool taken;
    };
    for (const Case& c : std::vector<Case>{{1.0f, 1.0f, true},
                                           {0.0f, 1.0f, false},
                                           {1.0f, 0.0f, false},
                                           {-1.0f, 1.0f, false},
                                           {inf, 1.0f, false},
                                           {1.0f, nan, false}}) {
        LookController look;
        LookRequest made = request(3);
        made.turnSpeed = c.turn;
        made.returnSpeed = c.back;
        look.begin(made);
        EXPECT_EQ(look.next.has_value(), c.taken) << c.turn << " " << c.back;
        EXPECT_FALSE(look.current);
    }
}

// next is a single slot, not a queue, so the first request vanishes without a change being
// reported. begin also copies forever into holdsForever; code that bypasses begin has to set both
// flags.
TEST(LookController, ASecondBeginReplacesThePendingOneAndCarriesForever) {
    LookController look;
    look.begin(request(1));
    LookRequest second = request(2);
    second.forever = true;
    look.begin(second);
    ASSERT_TRUE(look.next);
    EXPECT_EQ(look.next->id, 2u);
    EXPECT_TRUE(look.next->holdsForever);
}

TEST(LookController, StopCancelsAPendingLookAndTurnsARunningOneBack) {
    LookController look;
    look.current = request(4, kLookHolding);
    look.current->envelopeActive = true;
    look.current->weight = 0.4f;
    look.head = Quaternion{0.1f, 0.2f, 0.3f, 0.9f};
    look.begin(request(5));
    // One call handles both slots and reports the running look before the pending one. The running
    // look loses its envelope and goes from weight 0.4 to the full 1.0. Its return starts at 0.3
    // of the new speed, 0.3 * 2.0 = 0.6, from the head's present rotation, which is copied into
    // turnStart.
    look.stop(2000.0, 2.0f);

    EXPECT_EQ(look.current->state, kLookReturningEarly);
    EXPECT_FLOAT_EQ(look.current->returnSpeed, 2.0f);
    EXPECT_FALSE(look.current->envelopeActive);
    EXPECT_FLOAT_EQ(look.current->weight, 1.0f);
    EXPECT_FLOAT_EQ(look.speed, 0.6f);
    EXPECT_FLOAT_EQ(look.returnScale, 1.0f);
    EXPECT_FLOAT_EQ(look.turnStart.z, 0.3f);
    EXPECT_EQ(look.next->state, kLookCancelled);
    ASSERT_EQ(look.changes.size(), 2u);
    EXPECT_EQ(look.changes[0].id, 4u);
    EXPECT_EQ(look.changes[0].state, kLookReturningEarly);
    EXPECT_EQ(look.changes[0].remaining, 0);
    EXPECT_DOUBLE_EQ(look.changes[0].time, 2000.0);
    EXPECT_EQ(look.changes[1].id, 5u);
    EXPECT_EQ(look.changes[1].state, kLookCancelled);
    EXPECT_FLOAT_EQ(look.next->duration, 0.0f);
}

// A look that is over or already turning back ignores even a valid speed, so a repeated stop
// cannot restart a return or report it twice.
TEST(LookController, StopLeavesEndedLooksAndRefusesBadSpeeds) {
    struct Case {
        std::int32_t state;
        float speed;
    };
    for (const Case& c : std::vector<Case>{{kLookOver, 1.0f},
                                           {kLookReturningEarly, 1.0f},
                                           {kLookHolding, 0.0f},
                                           {kLookHolding, std::numeric_limits<float>::infinity()}}) {
        LookController look;
        look.current = request(1, c.state);
        look.stop(10.0, c.speed);
        EXPECT_EQ(look.current->state, c.state) << c.state << " " << c.speed;
        EXPECT_TRUE(look.changes.empty());
    }
}

TEST(LookController, SetStateReportsProgressAndWhatIsLeft) {
    struct Case {
        const char* what;
        std::int32_t from, to;
        bool forever;
        float remainingTime;
        double now;
        std::int32_t percent, remaining;
        float durationAfter;
    };
    // Percent is elapsed time over elapsed plus remainingTime: 100 / (100 + 300) gives 25, and
    // with nothing remaining 100 / 100 gives 100. A look held forever reports 0 percent and -1
    // remaining instead. Starting to return, or holding with no time left, zeroes the duration;
    // otherwise the request keeps 500.5 while the change carries the whole number 500.
    const std::vector<Case> cases{
        {"turning", kLookMade, kLookTurning, false, 300.0f, 100.0, 25, 500, 500.5f},
        {"holding forever", kLookTurning, kLookHolding, true, 300.0f, 100.0, 0, -1, 500.5f},
        {"returning", kLookHolding, kLookReturning, false, 300.0f, 100.0, 25, 0, 0.0f},
        {"done by time", kLookTurning, kLookHolding, false, 0.0f, 100.0, 100, 0, 0.0f},
    };
    for (const Case& c : cases) {
        LookController look;
        look.remainingTime = c.remainingTime;
        LookRequest made = request(7, c.from);
        made.duration = 500.5f;
        made.forever = c.forever;
        made.holdsForever = c.forever;
        std::vector<LookController::Change> out;
        look.setState(made, c.to, c.now, out);
        ASSERT_EQ(out.size(), 1u) << c.what;
        EXPECT_EQ(made.state, c.to) << c.what;
        EXPECT_EQ(out[0].percent, c.percent) << c.what;
        EXPECT_EQ(out[0].remaining, c.remaining) << c.what;
        EXPECT_FLOAT_EQ(made.duration, c.durationAfter) << c.what;
    }
}

// Going back to holding, or entering returning a second time, is dropped without a change. Only an
// accepted move to turning sets the controller up for a turn, with the starting speed 0.3 * 1.5 =
// 0.45 and a scale of 1.
TEST(LookController, SetStateNeverMovesBackOnceHoldingOrReturning) {
    LookController look;
    std::vector<LookController::Change> out;
    LookRequest made = request(1, kLookReturning);
    look.setState(made, kLookHolding, 0.0, out);
    look.setState(made, kLookReturning, 0.0, out);
    EXPECT_EQ(made.state, kLookReturning);
    EXPECT_TRUE(out.empty());

    made.state = kLookMade;
    look.setState(made, kLookTurning, 0.0, out);
    EXPECT_FLOAT_EQ(look.speed, 0.45f);
    EXPECT_FLOAT_EQ(look.turnScale, 1.0f);
    EXPECT_EQ(out.size(), 1u);
}

TEST(LookController, LoseTurnsBackOnlyARequestThatHasNotStartedBack) {
    for (std::int32_t state : {kLookMade, kLookTurning, kLookHolding, kLookReturning, kLookReturningEarly, kLookOver}) {
        LookController look;
        look.current = request(2, state);
        look.lose(300.0);
        // Relies on the numeric order of the state constants: made, turning, holding and returning
        // come before returning early and over. A new state inserted among them would change what
        // this expects.
        const bool turns = state <= kLookReturning;
        EXPECT_EQ(look.current->state, turns ? kLookReturningEarly : state) << state;
        EXPECT_EQ(look.changes.size(), turns ? 1u : 0u) << state;
    }
    LookController none;
    none.lose(1.0);
    EXPECT_TRUE(none.changes.empty());
}

// A pending next wins over the running look, but a cancelled one does not count and the current
// request is named again. A current that is turning back early still counts as running; once over
// or cancelled it yields id 0 and a null currentLook.
TEST(LookController, FollowingAndCurrentLookNameTheRequestsStillRunning) {
    struct Case {
        const char* what;
        std::optional<std::int32_t> current, next; // states of request 1 and request 2
        std::uint32_t following;
        bool hasCurrentLook;
    };
    const std::vector<Case> cases{
        {"nothing", {}, {}, 0, false},
        {"pending next", kLookTurning, kLookMade, 2, true},
        {"cancelled next", kLookHolding, kLookCancelled, 1, true},
        {"current turning back early", kLookReturningEarly, {}, 1, true},
        {"current over", kLookOver, {}, 0, false},
        {"current cancelled", kLookCancelled, {}, 0, false},
    };
    for (const Case& c : cases) {
        LookController look;
        if (c.current) look.current = request(1, *c.current);
        if (c.next) look.next = request(2, *c.next);
        EXPECT_EQ(look.following(), c.following) << c.what;
        EXPECT_EQ(look.currentLook() != nullptr, c.hasCurrentLook) << c.what;
        if (look.currentLook()) {
            // The pointer has to lead into the controller's own slot and not to a copy, so it is
            // good only until current is replaced or emptied.
            EXPECT_EQ(look.currentLook(), &*look.current) << c.what;
        }
    }
}

TEST(LookController, EnvelopeHoldsThenFadesAndWeightFollowsItWhileActive) {
    const LookEnvelope envelope{0.2f, 1.0f, 100.0f, 50.0f};
    struct Case {
        float x, weight;
    };
    // The envelope stays at its first weight for 100 ms, then moves linearly to the second over 50
    // ms. At 125 ms it is halfway: 0.2 + 0.8 * 25 / 50 = 0.6.
    for (const Case& c :
         std::vector<Case>{{0.0f, 0.2f}, {100.0f, 0.2f}, {125.0f, 0.6f}, {150.0f, 1.0f}, {900.0f, 1.0f}})
        EXPECT_FLOAT_EQ(envelope.at(c.x), c.weight) << c.x;
    // A fade of zero or less would break the division, so the weight jumps to its end value once
    // the hold has passed. At exactly the hold time it is still the first weight.
    EXPECT_FLOAT_EQ((LookEnvelope{0.2f, 0.7f, 10.0f, 0.0f}.at(10.5f)), 0.7f);
    EXPECT_FLOAT_EQ((LookEnvelope{0.2f, 0.7f, 10.0f, -5.0f}.at(10.0f)), 0.2f);

    LookRequest made = request(1);
    made.startTime = 1000.0;
    made.envelope = envelope;
    made.weight = 0.5f;
    // The stored weight counts until the envelope is active. After that the envelope is read at
    // the time since the start, 1125 - 1000 = 125 ms, which gives the 0.6 found above.
    EXPECT_FLOAT_EQ(made.weightAt(1125.0), 0.5f);
    made.envelopeActive = true;
    EXPECT_FLOAT_EQ(made.weightAt(1125.0), 0.6f);
}

} // namespace
} // namespace wrn::sim
