#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace app::crash {

struct PostOptions {
    std::filesystem::path authorityFile; // the certificate authorities to trust; empty: the system's
    std::chrono::milliseconds timeout{30000};
};

// The largest answer taken; a longer one ends the transfer as a failure.
inline constexpr std::size_t kAnswerLimit = 1 << 20;

// Readies the transport; call once before the first post's thread starts.
void preparePosting();

// One HTTPS POST with certificate checks, no redirects and no proxy. The answer's body when the exchange finished
// with status 200; nothing for any other address than "https://…", a failure, another status or an answer over
// kAnswerLimit.
std::optional<std::string> post(std::string_view address, std::string_view contentType, std::string_view body,
                                const PostOptions& options = {});

} // namespace app::crash
