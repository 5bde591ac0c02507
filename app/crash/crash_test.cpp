#include "app/crash/catcher.h"

#include "diag/log.h"

#include <csignal>
#include <exception>
#include <string>
#include <thread>

namespace app::crash {
namespace {

// The signal of an invalid memory access, raised on the calling thread.
void accessFault() { std::raise(SIGSEGV); }

} // namespace

void test(std::string_view kind) {
    wrn::diag::write(wrn::diag::Level::step, "crashing on purpose: " + std::string(kind));
    if (kind == "access") {
        accessFault();
    } else if (kind == "thread") {
        std::thread crashing(accessFault);
        crashing.join();
    } else if (kind == "abort") {
        std::abort();
    } else if (kind == "throw") {
        throw 42; // nothing catches an int, so the process terminates
    } else if (kind == "terminate") {
        std::terminate();
    }
}

} // namespace app::crash
