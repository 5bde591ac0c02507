/*
 * Checks that showMessage passes its arguments through to the message sink, by sending each row
 * once without and once with a parent and reading the boxes back from a recorder.
 */
#include "app/start/window_renderer.h"

#include "support/message_sink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app {
namespace {

using wrn::platform::MessageKind;

TEST(ShowMessage, handsKindTitleTextAndParentToTheBoxUnchanged) {
    struct Row {
        MessageKind kind;
        std::string text;
    };
    const std::vector<Row> rows = {
        {MessageKind::Information, "All is well."},
        {MessageKind::Warning, "Two lines:\n\nand a blank one between"},
        {MessageKind::Error, "caf\xC3\xA9 and a \t tab"},
        {MessageKind::Error, ""},
    };
    // Only the pointer is handed on, so any address stands for a parent here.
    int stand = 0;
    const auto* parent = reinterpret_cast<const wrn::platform::Window*>(&stand);
    wrn::test::MessageRecorder recorder;
    for (const Row& row : rows) {
        showMessage(row.kind, row.text, nullptr);
        showMessage(row.kind, row.text, parent);
    }
    // Two boxes come from each row, so row i is found at 2 * i without a parent and at 2 * i + 1
    // with one; row 2 gives boxes 4 and 5. An empty text still counts as a box.
    ASSERT_EQ(recorder.boxes.size(), rows.size() * 2);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (std::size_t withParent = 0; withParent < 2; ++withParent) {
            const auto& box = recorder.boxes[i * 2 + withParent];
            EXPECT_EQ(box.kind, rows[i].kind);
            EXPECT_EQ(box.title, "Wrenhold");
            EXPECT_EQ(box.text, rows[i].text);
            EXPECT_EQ(box.parent, withParent ? parent : nullptr);
        }
    }
}

} // namespace
} // namespace app
