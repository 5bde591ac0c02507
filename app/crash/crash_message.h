#pragma once

#include <signal.h>
#include <sys/types.h>
#include <ucontext.h>

#include <cstdint>

namespace app::crash {

// What the crashed game sends its handler, as one packet: plain bytes, so the signal handler fills it without
// allocating.
struct CrashMessage {
    pid_t pid = 0;
    pid_t thread = 0;
    int signal = 0;
    siginfo_t info{};
    ucontext_t context{};
    std::int64_t seconds = 0; // when it crashed, since the epoch
};

inline constexpr char kReadyByte = 'R';
inline constexpr char kWrittenByte = 'W';
// The handler's end of the socket in its own process.
inline constexpr int kHandlerSocket = 3;

} // namespace app::crash
