#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>

// What a call logs to the standard error, and how often a text stands in it.
namespace wrn::test {

inline std::string warned(const std::function<void()>& call) {
    testing::internal::CaptureStderr();
    call();
    return testing::internal::GetCapturedStderr();
}

inline std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

} // namespace wrn::test
