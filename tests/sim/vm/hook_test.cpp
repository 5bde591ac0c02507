/*
 * Checks a callable wrapper that holds plain functions as pointers and other callables whole.
 * plain() tells the two apart by giving the pointer or null, while calling works the same for
 * both; an empty hook tests false and throws when called.
 */
#include <gtest/gtest.h>

#include <functional>

#include "sim/vm/hook.h"

namespace wrn::sim {
namespace {

using Twice = Hook<int(int&, int)>;

int addTwice(int& total, int value) {
    total += 2 * value;
    return total;
}

TEST(Hook, PlainFunctionsAndCapturelessLambdasAreHeldAsPointers) {
    Twice function = addTwice;
    Twice lambda = [](int& total, int value) { return total -= value; };
    EXPECT_EQ(function.plain(), &addTwice);
    EXPECT_NE(lambda.plain(), nullptr);
    int total = 1;
    EXPECT_EQ(function(total, 3), 7);
    EXPECT_EQ(lambda(total, 2), 5);
    EXPECT_EQ(total, 5); // the reference reaches the callee
    EXPECT_TRUE(function);
    EXPECT_TRUE(lambda);
}

TEST(Hook, OtherCallablesAreHeldWholeAndCopiesKeepWhatTheyHold) {
    int calls = 0;
    Twice counting = [&calls](int& total, int value) { return total += ++calls * value; };
    Twice wrapped = std::function<int(int&, int)>(addTwice);
    EXPECT_EQ(counting.plain(), nullptr);
    EXPECT_EQ(wrapped.plain(), nullptr);
    int total = 0;
    EXPECT_EQ(counting(total, 10), 10);
    Twice copy = counting;
    // The copy captures the same calls counter, so the sums run on: 0 + 1 * 10 = 10, then 10 + 2 *
    // 10 = 30, and addTwice makes it 30 + 2 * 1 = 32.
    EXPECT_EQ(copy(total, 10), 30);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(wrapped(total, 1), 32);

    Twice plainCopy = Twice(addTwice);
    EXPECT_EQ(plainCopy.plain(), &addTwice);
}

TEST(Hook, EmptyHooksAnswerFalse) {
    Twice none;
    Twice null = nullptr;
    Twice::Plain nullPointer = nullptr;
    Twice fromNullPointer = nullPointer;
    // An empty std::function counts as no callable, so the hook comes out empty instead of holding
    // it whole.
    Twice emptyFunction = std::function<int(int&, int)>();
    for (const Twice* hook : {&none, &null, &fromNullPointer, &emptyFunction}) {
        EXPECT_FALSE(*hook);
        EXPECT_EQ(hook->plain(), nullptr);
    }
    Twice replaced = addTwice;
    replaced = nullptr;
    EXPECT_FALSE(replaced);
    int total = 0;
    EXPECT_THROW(replaced(total, 1), std::bad_function_call);
}

} // namespace
} // namespace wrn::sim
