#pragma once

#include "scene/rig/rig.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace app {

// A figure's note of the bindings its last clip list asked for, in the order it asked, so that the next frame's
// list, mostly the same, skips the library's lookups by name. It keeps the rig it was made for alive, so that its
// address can't come to stand for another rig; a figure given another rig starts it again, and so does a library
// whose count of bindings changed, the one way to see that the library dropped what the memo holds.
struct BindingMemo {
    struct Entry {
        std::string name{};
        bool mirrored = false;
        std::shared_ptr<const wrn::scene::RigAnimation> animation{}; // null: nothing binds
    };

    std::shared_ptr<const wrn::scene::Rig> rig{};
    std::size_t libraryBindings = 0;
    std::vector<Entry> entries{};
};

} // namespace app
