#include "app/neighborhood/neighborhood_build.h"

#include "fuzz_target.h"

#include <sstream>
#include <stdexcept>
#include <string>

// The input up to its first zero byte as a Neighborhood.ini, the rest as a "lotSkirtSizeIncrease" value: the offset
// is a number or one of std::stof's two refusals, the margin at least 1.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    std::istringstream ini(input.substr(0, split));
    try {
        app::neighborhood_detail::imposterZOffset(ini);
    } catch (const std::invalid_argument&) {
    } catch (const std::out_of_range&) {
    }
    const std::string value = split == std::string::npos ? std::string() : input.substr(split + 1);
    const int margin = app::neighborhood_detail::skirtMargin({{"lotSkirtSizeIncrease", value}});
    wrn::fuzz::require(margin >= 1, "a skirt margin below 1");
    return 0;
}
