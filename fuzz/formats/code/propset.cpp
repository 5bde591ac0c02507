/*
 * Runs the input through the loose parser, then through the lossless binary and XML readers, whose
 * results must write back to the input.
 */
#include "formats/code/propset.h"

#include "fuzz_target.h"

#include <algorithm>
#include <stdexcept>

// The loose readers take anything; a set the lossless readers accept writes back to the same bytes.
namespace {

// With four iterators std::equal compares lengths too, so output that is merely a prefix of the
// input fails.
bool sameBytes(const std::vector<std::uint8_t>& written, std::span<const std::uint8_t> bytes) {
    return std::equal(written.begin(), written.end(), bytes.begin(), bytes.end());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes = wrn::fuzz::bytesOf(data, size);
    try {
        wrn::propset::Map values = wrn::propset::parse(bytes);
        for (const auto& [key, value] : values)
            wrn::propset::number(values, key);
    } catch (const std::runtime_error&) {
    }
    // The lossless readers refuse input by a false result, not by throwing; they run outside the
    // try, so an exception from them ends the run.
    if (auto properties = wrn::propset::readBinary(bytes))
        wrn::fuzz::require(sameBytes(wrn::propset::writeBinary(*properties), bytes),
                           "a binary property set read losslessly writes back differently");
    if (auto properties = wrn::propset::readXml(bytes))
        wrn::fuzz::require(sameBytes(wrn::propset::writeXml(*properties), bytes),
                           "an XML property set read strictly writes back differently");
    return 0;
}
