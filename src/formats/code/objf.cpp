/*
 * Reads an object's function table, a counted list of tree number pairs after a fixed header,
 * keeping stored order because the position is the function number.
 */
#include "formats/code/objf.h"

#include "formats/binary_reader.h"

#include <algorithm>
#include <stdexcept>

namespace wrn::objf {
namespace {

constexpr std::size_t kHeaderSize = 76; // the file name and three words, not interpreted
constexpr std::size_t kFunctionSize = 4;

} // namespace

std::vector<Function> parse(std::span<const std::uint8_t> bytes) {
    BinaryReader reader{bytes};
    reader.skip(kHeaderSize);
    std::uint32_t count = reader.u32();
    if (count > kMaxFunctions) throw std::runtime_error("OBJf: too many functions");
    std::vector<Function> functions;
    // A count within the limit may still exceed the data; the reserve stays small and the first
    // missing word throws.
    functions.reserve(std::min<std::size_t>(count, reader.left() / kFunctionSize));
    for (std::uint32_t i = 0; i < count; ++i) {
        Function function;
        function.checkTree = reader.u16();
        function.actionTree = reader.u16();
        functions.push_back(function);
    }
    return functions;
}

} // namespace wrn::objf
