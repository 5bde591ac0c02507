/*
 * Leaves the command line as it is: neither argument is read or changed.
 */
#include "app/start/diagnostics_seam.h"

namespace app {

void startDiagnostics(int&, char**&) {}

} // namespace app
