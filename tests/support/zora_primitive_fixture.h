/*
 * Gives Zora primitive tests a lot whose hooks are installed and whose current person is set
 * before the test body runs, plus checks for the two ways a step can end: stopped with an outcome,
 * or answered with a branch.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "sim/primitives/zora/vm_zora.h"
#include "support/primitive_harness.h"

namespace wrn::test {

inline constexpr std::uint8_t kLiteralOwner = 7;
inline constexpr std::uint8_t kTempOwner = 8;
inline constexpr std::uint32_t kZoraGuid = 0x5A0A0001;

// Splits a 16-bit operand into its two bytes; -2 gives 0xFE low and 0xFF high.
inline std::uint8_t lowByte(int value) { return static_cast<std::uint8_t>(value & 0xFF); }
inline std::uint8_t highByte(int value) { return static_cast<std::uint8_t>((value >> 8) & 0xFF); }

// A lot with the Zora primitives installed and me a person.
class ZoraPrimitives : public ::testing::Test {
protected:
    ZoraPrimitives() {
        sim::vm_detail::installZoraPrimitives(lot.vm.hooks);
        me = &lot.person(kZoraGuid);
        lot.setMe(*me);
    }

    static void expectStop(const StepAnswer& answer, sim::Outcome outcome, const std::string& message,
                           const std::string& detail) {
        EXPECT_TRUE(answer.stopped);
        EXPECT_EQ(answer.outcome, outcome);
        EXPECT_EQ(answer.message, message);
        EXPECT_EQ(answer.detail, detail);
    }

    static void expectAnswer(const StepAnswer& answer, bool branch) {
        // On an unexpected stop the message and detail are printed, since the failed check alone
        // would not say why.
        EXPECT_FALSE(answer.stopped) << answer.message << " " << answer.detail;
        EXPECT_EQ(answer.branch, branch);
    }

    PrimitiveHarness lot;
    sim::SimObject* me = nullptr;
};

} // namespace wrn::test
