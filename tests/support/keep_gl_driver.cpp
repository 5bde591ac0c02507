#include <dlfcn.h>

#include <initializer_list>

// Mesa unloads its driver when a program's last GL context goes. The leak check at exit then sees the driver's own
// allocations from an unknown module, which no suppression can name. Opened once more here with RTLD_NODELETE, the
// driver stays mapped until exit, so the check names it and its suppression applies. A driver not installed under
// this path is simply not held.
namespace {

const bool kDriverHeld = [] {
    for (const char* driver :
         {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "/usr/lib/x86_64-linux-gnu/dri/kms_swrast_dri.so"})
        dlopen(driver, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    return true;
}();

} // namespace
