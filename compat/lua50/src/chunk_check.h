// The structural check every loaded or compiled prototype passes before it may run: nothing a checked function
// does can reach outside its frame, its constants, its upvalues or its code.
#pragma once

#include "func.h"

#include <string>

namespace wrn::lua50 {

constexpr int kMaxFrameSize = 250;
constexpr int kMaxUpvalues = 32;
constexpr int kMaxNesting = 200;

// Why the prototype (nested ones already checked) may not run, or empty when it may. `depth` is its nesting level,
// 0 for a main function.
std::string codeProblem(const Proto* p, int depth = 0);

// Checks the prototype and every nested one.
std::string treeProblem(const Proto* p, int depth = 0);

} // namespace wrn::lua50
