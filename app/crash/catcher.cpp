/*
 * Has a separate handler process write a dump when the game gets a fatal signal. startCatcher
 * makes a socket pair, spawns the handler with one end, waits for its ready byte and only then
 * publishes the other end and installs the signal handlers. On a crash onFatalSignal sends one
 * CrashMessage, waits for an answer and lets the signal's default action end the process. Listing
 * and removing dumps is separate from this and goes through a DumpDatabase that can be replaced.
 */
#include "app/crash/catcher.h"

#include "app/crash/crash_message.h"
#include "app/crash/dump_folder.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <system_error>

extern char** environ;

namespace app::crash {
namespace {

constexpr int kReadyWaitMs = 5000;
constexpr int kWrittenWaitMs = 30000;
constexpr std::size_t kAlternateStackBytes = 64 * 1024;
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS};

// The game's end of the socket to its handler; -1 while no handler runs.
std::atomic<int> handlerSocket{-1};
// Set by the first crashing thread and never cleared, so only one thread ever fills crashMessage.
std::atomic<bool> crashing{false};
// Filled in the signal handler, which must not allocate.
CrashMessage crashMessage;

class DumpFolder final : public DumpDatabase {
public:
    std::vector<CaughtDump> caught(const std::filesystem::path& databaseFolder) override {
        return listDumps(databaseFolder);
    }
    void forget(const std::filesystem::path& databaseFolder, std::string_view id) override {
        removeDump(databaseFolder, id);
    }
};

// Returns a reference to the pointer itself, so that UsingDumpDatabase can put another database in
// its place.
DumpDatabase*& currentDatabase() {
    static DumpFolder folder;
    static DumpDatabase* database = &folder;
    return database;
}

// Only async-signal-safe calls: the handler reads the rest of the game from outside.
void onFatalSignal(int signal, siginfo_t* info, void* context) {
    if (crashing.exchange(true)) {
        // A second crash waits for the first one's dump; the first one ends the process.
        for (;;)
            pause();
    }
    const int socket = handlerSocket.load();
    if (socket >= 0) {
        crashMessage.pid = getpid();
        crashMessage.thread = static_cast<pid_t>(syscall(SYS_gettid));
        crashMessage.signal = signal;
        crashMessage.info = *info;
        crashMessage.context = *static_cast<ucontext_t*>(context);
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        crashMessage.seconds = now.tv_sec;
        // The socket keeps packet boundaries, so the message goes out whole or not at all.
        // MSG_NOSIGNAL makes a dead handler an error here instead of a SIGPIPE.
        if (send(socket, &crashMessage, sizeof crashMessage, MSG_NOSIGNAL) ==
            static_cast<ssize_t>(sizeof crashMessage)) {
            pollfd answer{socket, POLLIN, 0};
            char written = 0;
            // poll also wakes when the handler has closed its end, and recv then returns 0. The
            // result doesn't matter: answered, closed or timed out, the process goes on to end.
            if (poll(&answer, 1, kWrittenWaitMs) == 1) (void)!recv(socket, &written, 1, MSG_DONTWAIT);
        }
    }
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    // Without the default action back in place, the signal raised below would enter this function
    // again and stay in its pause loop. The signal is blocked while its handler runs, so the
    // raised one takes effect on return.
    sigaction(signal, &fallback, nullptr);
    // Raised again on this thread, so the exit status shows the true signal.
    syscall(SYS_tgkill, getpid(), syscall(SYS_gettid), signal);
}

void installSignalHandlers() {
    // Allocated ahead because the signal handler can't allocate, and never freed because the
    // kernel keeps using it. With SA_ONSTACK the handler can run even after the normal stack has
    // overflowed. An alternate stack belongs to the calling thread alone.
    static char* alternateStack = static_cast<char*>(std::malloc(kAlternateStackBytes));
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = kAlternateStackBytes;
    if (alternateStack) sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_sigaction = onFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (const int signal : kFatalSignals)
        sigaction(signal, &action, nullptr);
}

// Waits for the handler's one "ready" byte.
bool handlerReady(int socket) {
    pollfd ready{socket, POLLIN, 0};
    int polled = 0;
    while ((polled = poll(&ready, 1, kReadyWaitMs)) < 0 && errno == EINTR) {
    }
    char byte = 0;
    return polled == 1 && recv(socket, &byte, 1, 0) == 1 && byte == kReadyByte;
}

pid_t spawnHandler(const std::filesystem::path& handler, int theirs, const std::filesystem::path& databaseFolder,
                   std::string_view version) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // The copy made by dup2 has no close-on-exec flag, so it stays open in the handler while the
    // socket pair's own descriptors close.
    posix_spawn_file_actions_adddup2(&files, theirs, kHandlerSocket);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Gives the handler a process group of its own, so a signal sent to the game's group, such as
    // Ctrl+C in a terminal, doesn't end it.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    std::string path = handler.string();
    std::string database = databaseFolder.string();
    std::string product = "product=Wrenhold";
    std::string versionAnnotation = "version=" + std::string(version);
    char* arguments[] = {path.data(), database.data(), product.data(), versionAnnotation.data(), nullptr};
    pid_t pid = -1;
    // posix_spawn returns its error number and takes writable argument strings, which is why the
    // strings above are local copies that live past the call.
    const int failed = posix_spawn(&pid, path.c_str(), &files, &attributes, arguments, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
    return failed == 0 ? pid : -1;
}

} // namespace

bool hasCatcher() { return true; }

std::filesystem::path ownExecutable() {
    std::error_code error;
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
    return error ? path : canonical;
}

bool startCatcher(const std::filesystem::path& databaseFolder, std::string_view version) {
    const std::filesystem::path handler = ownExecutable().parent_path() / "crashpad_handler";
    std::error_code error;
    if (!std::filesystem::is_regular_file(handler, error)) return false;
    if (!makeDumpFolder(databaseFolder)) return false;
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) return false;
    // The handler's end becomes its descriptor 3; one that already is 3 would keep its close-on-exec flag.
    int theirs = ends[1];
    if (theirs == kHandlerSocket) {
        // Takes the lowest free descriptor from 4 up, so the dup2 in spawnHandler really makes a
        // copy.
        theirs = fcntl(ends[1], F_DUPFD_CLOEXEC, kHandlerSocket + 1);
        close(ends[1]);
    }
    const pid_t pid = spawnHandler(handler, theirs, databaseFolder, version);
    // The game must drop its copy of the handler's end: if the handler then dies, handlerReady
    // sees a closed socket at once instead of waiting out its time.
    close(theirs);
    if (pid < 0 || !handlerReady(ends[0])) {
        // A handler that started but never got ready is killed and reaped, so it doesn't stay
        // behind as a zombie.
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        close(ends[0]);
        return false;
    }
    // Where the kernel lets processes trace only their descendants, the handler, being a child,
    // needs this permission to read its parent. A failure is ignored.
    prctl(PR_SET_PTRACER, static_cast<unsigned long>(pid), 0, 0, 0);
    // Stored before the signal handlers are installed, so a crash they catch finds the socket.
    handlerSocket.store(ends[0]);
    installSignalHandlers();
    return true;
}

std::vector<CaughtDump> caughtDumps(const std::filesystem::path& databaseFolder) {
    return currentDatabase()->caught(databaseFolder);
}

void forgetDump(const std::filesystem::path& databaseFolder, std::string_view id) {
    currentDatabase()->forget(databaseFolder, id);
}

// Keeps the database it replaces, so nested values restore the right one when they end in reverse
// order. The given database must outlive this object.
UsingDumpDatabase::UsingDumpDatabase(DumpDatabase& database) : before(currentDatabase()) {
    currentDatabase() = &database;
}

UsingDumpDatabase::~UsingDumpDatabase() { currentDatabase() = before; }

} // namespace app::crash
