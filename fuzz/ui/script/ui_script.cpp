/*
 * Parses the input as a script and walks the window tree, asking for each stored attribute in
 * every form. The accessors run inside the same try as the parser, so a runtime_error from either
 * must carry the "ui script: " prefix, and an exception of another type escapes and ends the run.
 */
#include "ui/script/parse.h"

#include "fuzz_target.h"

#include <stdexcept>
#include <string_view>

// A script parses or fails with one of its own messages; every attribute of what parsed answers each accessor.
namespace {

void askEveryAttribute(const std::vector<wrn::ui::Window>& windows, int depth) {
    // Top windows count as depth 1 and an empty child list is still visited, so 64 nested windows
    // reach 65.
    wrn::fuzz::require(depth <= 65, "windows nest deeper than the parser allows");
    for (const wrn::ui::Window& window : windows) {
        for (const auto& [key, value] : window.attributes) {
            wrn::fuzz::require(window.get(key).has_value(), "a stored key is not found");
            window.flag(key);
            window.number(key);
            window.list(key);
        }
        askEveryAttribute(window.children, depth + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        askEveryAttribute(wrn::ui::parse(text), 1);
    } catch (const std::runtime_error& error) {
        wrn::fuzz::require(std::string_view(error.what()).starts_with("ui script: "),
                           "a failure without the parser's own message");
    }
    return 0;
}
