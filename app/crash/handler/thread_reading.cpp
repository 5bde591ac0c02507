/*
 * Gathers the registers and stack bytes of a crashed process's threads from outside it, using
 * /proc and ptrace. threadsOf drives the work: it takes the crashed thread from the message, then
 * goes through the ids in /proc and has registersOf seize, interrupt, read and detach each other
 * thread in turn. The stack pointer found in a thread's registers then tells readStack where to
 * copy from. Failures stay local to one thread, so a thread that has ended or won't stop doesn't
 * end the walk.
 */
#include "app/crash/handler/thread_reading.h"

#include <elf.h>
#include <sys/ptrace.h>
#include <sys/uio.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <time.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

namespace app::crash::handler {
namespace {

// A thread blocked where no signal reaches it (uninterruptible sleep) must not hold the game's dump up for long.
constexpr auto kStopWait = std::chrono::seconds(1);

// Puts ptrace's registers into the form a signal handler gets, so that all threads of the result
// can be read the same way. Just the general registers are filled; floating-point state stays
// zero, and on other architectures the whole context does.
ucontext_t contextOf(const user_regs_struct& regs) {
    ucontext_t context{};
#if defined(__x86_64__)
    greg_t* r = context.uc_mcontext.gregs;
    r[REG_R8] = static_cast<greg_t>(regs.r8);
    r[REG_R9] = static_cast<greg_t>(regs.r9);
    r[REG_R10] = static_cast<greg_t>(regs.r10);
    r[REG_R11] = static_cast<greg_t>(regs.r11);
    r[REG_R12] = static_cast<greg_t>(regs.r12);
    r[REG_R13] = static_cast<greg_t>(regs.r13);
    r[REG_R14] = static_cast<greg_t>(regs.r14);
    r[REG_R15] = static_cast<greg_t>(regs.r15);
    r[REG_RDI] = static_cast<greg_t>(regs.rdi);
    r[REG_RSI] = static_cast<greg_t>(regs.rsi);
    r[REG_RBP] = static_cast<greg_t>(regs.rbp);
    r[REG_RBX] = static_cast<greg_t>(regs.rbx);
    r[REG_RDX] = static_cast<greg_t>(regs.rdx);
    r[REG_RAX] = static_cast<greg_t>(regs.rax);
    r[REG_RCX] = static_cast<greg_t>(regs.rcx);
    r[REG_RSP] = static_cast<greg_t>(regs.rsp);
    r[REG_RIP] = static_cast<greg_t>(regs.rip);
    r[REG_EFL] = static_cast<greg_t>(regs.eflags);
    // Three 16-bit selectors share this slot: cs in bits 0 to 15, gs in 16 to 31, fs in 32 to 47.
    // With cs 0x33 and the other two 0 the value is 0x33.
    r[REG_CSGSFS] = static_cast<greg_t>((regs.cs & 0xFFFF) | ((regs.gs & 0xFFFF) << 16) | ((regs.fs & 0xFFFF) << 32));
#elif defined(__aarch64__)
    // x0 to x30; the stack pointer and program counter have fields of their own.
    for (int i = 0; i < 31; ++i)
        context.uc_mcontext.regs[i] = regs.regs[i];
    context.uc_mcontext.sp = regs.sp;
    context.uc_mcontext.pc = regs.pc;
    context.uc_mcontext.pstate = regs.pstate;
#else
    (void)regs;
#endif
    return context;
}

// Waits for the seized thread's stop; the signal it stopped for when that was one meant for it, else 0.
std::optional<int> waitForStop(pid_t thread) {
    const auto deadline = std::chrono::steady_clock::now() + kStopWait;
    for (;;) {
        int status = 0;
        // WNOHANG returns 0 while the thread has not stopped yet, which is what lets the deadline
        // below count. __WALL covers threads as well as child processes.
        const pid_t got = waitpid(thread, &status, __WALL | WNOHANG);
        if (got == thread) {
            if (!WIFSTOPPED(status)) return std::nullopt; // it ended
            // The stop asked for by PTRACE_INTERRUPT carries PTRACE_EVENT_STOP above bit 15, and
            // its signal number must not reach the thread, hence 0. A stop for a real signal has
            // nothing there: SIGUSR1 gives status 0x0A7F, the shift leaves 0, and 10 is returned.
            const bool interrupted = (status >> 16) == PTRACE_EVENT_STOP;
            return interrupted ? 0 : WSTOPSIG(status);
        }
        if (got < 0 || std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Stops the thread, reads its registers and lets it go on as it was.
std::optional<ucontext_t> registersOf(pid_t thread) {
    // Seizing attaches without stopping the thread or sending it a SIGSTOP; the stop comes from
    // the interrupt that follows.
    if (ptrace(PTRACE_SEIZE, thread, nullptr, nullptr) != 0) return std::nullopt;
    std::optional<ucontext_t> context;
    if (ptrace(PTRACE_INTERRUPT, thread, nullptr, nullptr) == 0) {
        const std::optional<int> pendingSignal = waitForStop(thread);
        if (pendingSignal) {
            user_regs_struct regs{};
            iovec into{&regs, sizeof regs};
            if (ptrace(PTRACE_GETREGSET, thread, reinterpret_cast<void*>(NT_PRSTATUS), &into) == 0)
                context = contextOf(regs);
            // A signal taken on the way is handed back, so the thread still gets it.
            ptrace(PTRACE_DETACH, thread, nullptr, reinterpret_cast<void*>(static_cast<long>(*pendingSignal)));
            return context;
        }
    }
    ptrace(PTRACE_DETACH, thread, nullptr, nullptr);
    return context;
}

} // namespace

std::uint64_t stackPointerOf(const ucontext_t& context) {
#if defined(__x86_64__)
    return static_cast<std::uint64_t>(context.uc_mcontext.gregs[REG_RSP]);
#elif defined(__aarch64__)
    return context.uc_mcontext.sp;
#else
    (void)context;
    return 0;
#endif
}

std::vector<pid_t> threadIdsOf(pid_t pid) {
    std::vector<pid_t> ids;
    std::error_code error;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    // With the error code a missing directory gives an empty list instead of an exception, and an
    // error midway ends the walk with the ids found so far.
    for (auto it = std::filesystem::directory_iterator(tasks, error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().string();
        char* end = nullptr;
        const long id = std::strtol(name.c_str(), &end, 10);
        if (!name.empty() && *end == '\0' && id > 0) ids.push_back(static_cast<pid_t>(id));
    }
    return ids;
}

std::vector<ThreadState> threadsOf(const CrashMessage& crash, const std::string& maps) {
    std::vector<ThreadState> threads;
    // This reference is good only until the next emplace_back, which may move the vector's
    // elements, so the crashed thread is filled completely before the loop.
    ThreadState& crashed = threads.emplace_back();
    crashed.id = crash.thread;
    crashed.context = crash.context;
    crashed.stack = readStack(crash.pid, stackPointerOf(crash.context), maps);
    for (const pid_t id : threadIdsOf(crash.pid)) {
        if (id == crash.thread) continue;
        ThreadState& other = threads.emplace_back();
        // The id is stored before the registers are tried, so a thread that can't be read keeps
        // its entry with a zeroed context and an empty stack.
        other.id = id;
        if (const std::optional<ucontext_t> context = registersOf(id)) {
            other.context = *context;
            other.stack = readStack(crash.pid, stackPointerOf(other.context), maps);
        }
    }
    return threads;
}

} // namespace app::crash::handler
