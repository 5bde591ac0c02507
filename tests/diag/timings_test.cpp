/*
 * Checks scope timers whose calls and durations gather under their names, across threads. A timer
 * adds its call when it is destroyed, so the tests end its scope, or join its thread, before
 * takeTimings turns the records into text and empties them. parsed then reads that text back into
 * numbers. The fixture drops old records and switches timing on before each test, and switches it
 * off afterwards.
 */
#include "diag/timings.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace wrn::diag {
namespace {

struct TimingLine {
    std::string name;
    unsigned long long calls = 0;
    double averageMs = 0;
    double longestMs = 0;
};

// Reads the lines back and checks that each one is exactly what its own numbers format to.
std::vector<TimingLine> parsed(const std::string& text) {
    std::vector<TimingLine> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        TimingLine got;
        // The last ": " is taken, so a name may hold one of its own.
        std::size_t colon = line.rfind(": ");
        EXPECT_NE(colon, std::string::npos) << line;
        if (colon == std::string::npos) continue;
        got.name = line.substr(0, colon);
        EXPECT_EQ(std::sscanf(line.c_str() + colon, ": %llu calls, %lf ms on average, %lf ms longest", &got.calls,
                              &got.averageMs, &got.longestMs),
                  3)
            << line;
        // sscanf reports 3 as soon as the third number is read, so rebuilding the line is what
        // checks the closing words and the three decimals.
        EXPECT_EQ(line, fmt::format("{}: {} calls, {:.3f} ms on average, {:.3f} ms longest", got.name, got.calls,
                                    got.averageMs, got.longestMs));
        lines.push_back(got);
    }
    EXPECT_TRUE(text.empty() || text.back() == '\n');
    return lines;
}

class Timings : public testing::Test {
protected:
    void SetUp() override {
        takeTimings();
        setTimings(true);
    }
    void TearDown() override { setTimings(false); }
};

TEST_F(Timings, nestedTimersOfOneNameCountTwoCalls) {
    {
        Timer outer("step");
        Timer inner("step");
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::vector<TimingLine> lines = parsed(takeTimings());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].name, "step");
    EXPECT_EQ(lines[0].calls, 2u);
    // Both timers span the sleep, which lasts at least 2 ms; nesting doesn't merge them into one
    // call.
    EXPECT_GE(lines[0].longestMs, 2.0);
    EXPECT_LE(lines[0].averageMs, lines[0].longestMs);
}

TEST_F(Timings, equalNamesFromSeparateTextsMergeAndNamesSortByteWise) {
    static const char mergedOne[] = "merged";
    static const char mergedTwo[] = "merged";
    ASSERT_NE(static_cast<const void*>(mergedOne), static_cast<const void*>(mergedTwo));
    const char* names[] = {"gpu frame", "frame2", mergedOne, "Zed", "\xc3\xa9tape", "frame", mergedTwo, "zz"};
    for (const char* name : names)
        Timer timer(name);

    std::vector<TimingLine> lines = parsed(takeTimings());
    std::vector<std::string> order;
    for (const TimingLine& line : lines)
        order.push_back(line.name);
    // Bytes compare as unsigned: Z (0x5A) comes before the small letters and 0xC3 after z (0x7A).
    // The two "merged" timers share a line, so eight timers give seven.
    EXPECT_EQ(order, (std::vector<std::string>{"Zed", "frame", "frame2", "gpu frame", "merged", "zz", "\xc3\xa9tape"}));
    for (const TimingLine& line : lines)
        EXPECT_EQ(line.calls, line.name == "merged" ? 2u : 1u) << line.name;
}

TEST_F(Timings, secondTakeIsEmpty) {
    { Timer timer("once"); }
    EXPECT_FALSE(takeTimings().empty());
    EXPECT_EQ(takeTimings(), "");
}

TEST_F(Timings, onlyTimersStartedWhileOnRecord) {
    setTimings(false);
    EXPECT_FALSE(timingsOn());
    {
        Timer startedOff("started off");
        setTimings(true);
        EXPECT_TRUE(timingsOn());
        Timer startedOn("started on");
        // Both timers are still running here. Whether one records is settled when it starts, so
        // startedOn counts although timing is off at its end.
        setTimings(false);
    }
    std::vector<TimingLine> lines = parsed(takeTimings());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].name, "started on");
}

TEST_F(Timings, timersOnManyThreadsAllCount) {
    constexpr int kThreads = 4;
    constexpr int kTimersEach = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < kTimersEach; ++i)
                Timer timer("threaded");
        });
    for (std::thread& thread : threads)
        thread.join();
    std::vector<TimingLine> lines = parsed(takeTimings());
    ASSERT_EQ(lines.size(), 1u);
    // 4 * 500 = 2000 calls, kept although the threads that made them have ended.
    EXPECT_EQ(lines[0].calls, static_cast<unsigned long long>(kThreads * kTimersEach));
}

} // namespace
} // namespace wrn::diag
