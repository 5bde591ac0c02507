#pragma once

#include <cstdint>

struct lua_State;

namespace wrn::sim::lua_detail {

// Lua instructions one run may take; the count hook raises the error below at the call that passes it.
inline constexpr std::uint64_t kInstructionLimit = 10'000'000;
inline constexpr int kHookInterval = 1000;
inline constexpr const char* kTooLongMessage = "script ran too long (an endless loop?)";

// A state whose memory is capped by the program's allocation function, with only the base, table, string and
// math libraries, no way to load code or start a coroutine, and the instruction count hook set. The stack is
// empty. Throws std::runtime_error when it can't be made.
lua_State* openSandbox();

} // namespace wrn::sim::lua_detail
