#pragma once

namespace wrn::scene::litground {

// The process-wide bounce-light switch, off at start. The command line sets it before any other thread exists;
// lighting tasks on any thread read it.
bool on();
void setOn(bool on);

} // namespace wrn::scene::litground
