// Compiles 5.0 source text into a prototype plan, without a state, so that tests and fuzzers can use it alone.
#pragma once

#include "lua50/wrn_proto.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace wrn::lua50 {

// A syntax error, its text already in 5.0's form: "CHUNKID:LINE: MESSAGE near `TOKEN'".
class SyntaxError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The main function of the text; `chunkName` is its source name ("=x", "@file" or the text's own name).
ProtoPlan compileSource(std::string_view text, const std::string& chunkName);

} // namespace wrn::lua50
