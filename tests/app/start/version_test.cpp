/*
 * Checks the form and stability of the version text, and that the release flag agrees with how the
 * tests themselves were compiled.
 */
#include "app/start/version.h"

#include "support/text_pattern.h"

#include <gtest/gtest.h>

#include <string>

namespace app {
namespace {

TEST(BuildVersion, isOneStaticTextOfReleaseNumberPlusBuildIdentifier) {
    const char* first = buildVersion();
    ASSERT_NE(first, nullptr);
    const std::string text = first;
    // A text such as 1.2.3+0a1b2c3 fits; the identifier needs at least seven lowercase hex digits,
    // or the word unknown.
    EXPECT_TRUE(wrn::test::TextPattern(R"(^[0-9]+\.[0-9]+\.[0-9]+\+([0-9a-f]{7,}|unknown)$)").matches(text)) << text;
    for (int call = 0; call < 3; ++call) {
        // Compares addresses, not characters: each call must return the same pointer.
        EXPECT_EQ(buildVersion(), first);
        EXPECT_EQ(std::string(buildVersion()), text);
    }
}

// Told apart from the compiler's own marks, not from the build's setting the program reads.
TEST(ReleaseBuild, isFalseInSanitizedAndDebugBuildsOnly) {
#if defined(__SANITIZE_ADDRESS__)
    // GCC defines this macro, while Clang answers through __has_feature, which needs its own
    // nested #if because other compilers can't parse the call.
    constexpr bool sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    constexpr bool sanitized = true;
#else
    constexpr bool sanitized = false;
#endif
#else
    constexpr bool sanitized = false;
#endif
#ifdef NDEBUG
    constexpr bool debug = false;
#else
    constexpr bool debug = true;
#endif
    EXPECT_EQ(releaseBuild(), !sanitized && !debug);
}

} // namespace
} // namespace app
