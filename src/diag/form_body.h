#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wrn::diag {

// One file part of a multipart form.
struct FormFile {
    std::string name;     // the form field's name
    std::string fileName; // the file name the part announces
    std::vector<std::uint8_t> bytes;
};

using FormFields = std::vector<std::pair<std::string, std::string>>; // name and value, in order

struct FormBody {
    std::string boundary; // for the request's Content-Type
    std::string bytes;
};

// "----WrenholdReport" followed by four random 32-bit values as eight hexadecimal digits each.
std::string randomBoundary();

// The multipart/form-data body of the fields and files, lines ending in CR LF. Boundaries are taken from
// makeBoundary until one appears in no part. Empty when a field name or file name holds CR, LF or '"' (they
// would change the part's headers), or when no boundary was found after a few tries.
std::optional<FormBody> formBody(const FormFields& fields, const std::vector<FormFile>& files,
                                 const std::function<std::string()>& makeBoundary = randomBoundary);

// The string value of the first member named key that a plain text search finds; empty when there is none or
// its value is no string.
std::string jsonString(std::string_view json, std::string_view key);

} // namespace wrn::diag
