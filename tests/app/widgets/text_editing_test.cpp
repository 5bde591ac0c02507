/*
 * Checks the text editing helpers on UTF-8 strings. Positions going in and coming out are byte
 * offsets, while the insert limit counts characters, and most cases use two- and three-byte
 * characters to keep the two apart. The functions hold no state: each test passes a text and an
 * offset and compares the offset, selection or changed text that results.
 */
#include "app/widgets/text_editing.h"

#include <gtest/gtest.h>

#include <string>

namespace app::text_editing {
namespace {

const std::string kE = "\xC3\xA9";        // é, two bytes
const std::string kEuro = "\xE2\x82\xAC"; // €, three bytes

TEST(TextEditing, characterStepsKeepToWholeCharactersAndStopAtTheEnds) {
    const std::string text = "a" + kE + kEuro + "b"; // a é € b at 0, 1, 3, 6
    struct Case {
        std::size_t at;
        std::size_t previous;
        std::size_t next;
    };
    // An offset of 99 is treated as the end, 7. Stepping back from 6 gives 3, the first of the
    // euro sign's three bytes, and never 4 or 5.
    for (const Case& c : {Case{0, 0, 1}, Case{1, 0, 3}, Case{3, 1, 6}, Case{6, 3, 7}, Case{7, 6, 7}, Case{99, 6, 7}}) {
        EXPECT_EQ(previousCharacter(text, c.at), c.previous) << c.at;
        EXPECT_EQ(nextCharacter(text, c.at), c.next) << c.at;
    }
    // Offsets 2 and 5 lie inside a character and are moved back to its first byte.
    EXPECT_EQ(characterStart(text, 2), 1u);
    EXPECT_EQ(characterStart(text, 5), 3u);
    EXPECT_EQ(countCharacters(text), 4u);
    EXPECT_EQ(countCharacters(""), 0u);
}

// A text from a save may start with continuation bytes: stepping back never goes before the text.
TEST(TextEditing, backwardStepsOverLeadingContinuationBytesStopAtZero) {
    // The literal is split because a hex escape takes in every hex digit that follows, and "a" is
    // one.
    const std::string text = "\x80\x80"
                             "a";
    EXPECT_EQ(previousCharacter(text, 2), 0u);
    EXPECT_EQ(previousCharacter(text, 1), 0u);
    EXPECT_EQ(characterStart(text, 1), 0u);
    EXPECT_EQ(previousWordStart(text, 3), 0u);
    // The stray bytes are passed over together, so the next stop is the "a" at 2.
    EXPECT_EQ(nextCharacter(text, 0), 2u);
    EXPECT_EQ(wordAt(text, {3, 3}), (Selection{0, 3}));
}

TEST(TextEditing, wordStepsSkipSeparatorsThenTheWord) {
    const std::string text = "one two\nthree";
    struct Case {
        std::size_t at;
        std::size_t back;
        std::size_t forward;
    };
    // 0 "one", 4 "two", 8 "three", 13 the end
    for (const Case& c : {Case{0, 0, 4}, Case{2, 0, 4}, Case{4, 0, 8}, Case{5, 4, 8}, Case{7, 4, 8}, Case{8, 4, 13},
                          Case{10, 8, 13}, Case{13, 8, 13}}) {
        EXPECT_EQ(previousWordStart(text, c.at), c.back) << c.at;
        EXPECT_EQ(nextWordStart(text, c.at), c.forward) << c.at;
    }
    EXPECT_EQ(previousWordStart("a  b", 3), 0u);
    EXPECT_EQ(nextWordStart("a  " + kE, 0), 3u);
}

// The plain cases are the box's own table; these are the ones only the steps see.
TEST(TextEditing, wordAtKeepsToCharactersAndLeavesAnEmptyTextAlone) {
    struct Case {
        std::string text;
        Selection before;
        Selection after;
    };
    // In the accented text the word covers bytes 2 to 6. A caret at either end selects all of it,
    // so a caret just behind a word still belongs to that word.
    for (const Case& c : {Case{"a  b", {1, 2}, {1, 2}}, Case{"x " + kE + kE + " y", {2, 2}, {2, 6}},
                          Case{"x " + kE + kE + " y", {6, 6}, {2, 6}}, Case{"", {0, 0}, {0, 0}}}) {
        EXPECT_EQ(wordAt(c.text, c.before), c.after) << c.text << " at " << c.before.caret;
    }
}

TEST(TextEditing, insertCountsCharactersNotBytesAndDropsWhatPassesTheLimit) {
    std::string text(28, 'x');
    // With 28 characters and a limit of 30, both accented letters fit and the "z" is dropped. The
    // answer is the caret's byte offset, 28 + 2 * 2 = 32.
    EXPECT_EQ(insertCharacters(text, 28, kE + kE + "z", 30), 32u);
    EXPECT_EQ(text, std::string(28, 'x') + kE + kE);

    std::string middle = "ab";
    EXPECT_EQ(insertCharacters(middle, 1, kEuro, 30), 4u);
    EXPECT_EQ(middle, "a" + kEuro + "b");

    std::string full = "abc";
    EXPECT_EQ(insertCharacters(full, 1, "z", 3), 1u);
    EXPECT_EQ(full, "abc");
}

TEST(TextEditing, aCaretNeverEndsBeforeAStrayContinuationByte) {
    std::string text = "\x80";
    // Offset 1 would lie in front of a continuation byte, so the caret moves on past it to 2.
    EXPECT_EQ(insertCharacters(text, 0, "a", 30), 2u);
    EXPECT_EQ(text, "a\x80");
}

TEST(TextEditing, eraseTakesEitherOrderAndAnswersTheStart) {
    std::string text = "abcdef";
    // Bytes 1 to 4 go whichever end comes first. In the second call 99 is cut to the length of 3,
    // so only the "f" is removed.
    EXPECT_EQ(erase(text, 4, 1), 1u);
    EXPECT_EQ(text, "aef");
    EXPECT_EQ(erase(text, 2, 99), 2u);
    EXPECT_EQ(text, "ae");
}

} // namespace
} // namespace app::text_editing
