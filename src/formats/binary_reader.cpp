#include "formats/binary_reader.h"

#include <stdexcept>

// The throws live out of line so that the inlined reads stay small.
namespace wrn::binary_detail {

void throwEndOfData() { throw std::runtime_error("BinaryReader: unexpected end of data"); }

void throwBadCount(std::int64_t count) { throw std::runtime_error("BinaryReader: bad count " + std::to_string(count)); }

void throwBadStringLength() { throw std::runtime_error("BinaryReader: bad string length"); }

void throwClassNameTooLong() { throw std::runtime_error("a class name is too long to write"); }

} // namespace wrn::binary_detail
