#pragma once

#include "app/crash/crash_message.h"
#include "app/crash/handler/process_reading.h"

#include <sys/types.h>
#include <ucontext.h>

#include <string>
#include <vector>

namespace app::crash::handler {

// One thread of the crashed process with its registers, held as a signal context, and its stack.
struct ThreadState {
    pid_t id = 0;
    ucontext_t context{};
    StackBytes stack;
};

// The stack pointer of a thread's context.
std::uint64_t stackPointerOf(const ucontext_t& context);

// The thread ids under /proc/PID/task.
std::vector<pid_t> threadIdsOf(pid_t pid);

// Every thread of the crashed process, the crashed one first with the context it sent. The others are stopped one at
// a time just long enough to read their registers; one that can't be stopped is listed without them or a stack.
std::vector<ThreadState> threadsOf(const CrashMessage& crash, const std::string& maps);

} // namespace app::crash::handler
