#pragma once

#include <string_view>

namespace wrn::dbpf {

// Throws std::runtime_error with "DBPF: " + text; shared by the package reader, writer and images.
[[noreturn]] void fail(std::string_view text);

} // namespace wrn::dbpf
