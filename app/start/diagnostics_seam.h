#pragma once

namespace app {

// The start of every run, before anything else reads the command line: the place where the run's log, run markers
// and crash catcher start and take their own options out of the arguments. Until they exist it takes nothing out
// and opens no log, so log lines reach only the standard streams and a diagnostic option reaches the mode's parse
// like any other argument.
void startDiagnostics(int& argc, char**& argv);

} // namespace app
