/*
 * Checks that message kinds 0, 1 and 2 become SDL's information, warning and error flags, and that
 * a number outside them, here 5, is treated as information.
 */
#include "platform/message_box.h"

#include <SDL3/SDL.h>

#include <gtest/gtest.h>

namespace wrn::platform {
namespace {

TEST(MessageBoxes, kindsMapToSdlsFlagsAndAnyOtherValueIsInformation) {
    const struct {
        int kind;
        std::uint32_t flags;
    } cases[] = {
        {0, SDL_MESSAGEBOX_INFORMATION},
        {1, SDL_MESSAGEBOX_WARNING},
        {2, SDL_MESSAGEBOX_ERROR},
        {5, SDL_MESSAGEBOX_INFORMATION},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(messageBoxFlags(static_cast<MessageKind>(c.kind)), c.flags) << c.kind;
    }
}

} // namespace
} // namespace wrn::platform
