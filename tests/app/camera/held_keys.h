#pragma once

#include "app/camera/orbit.h"

#include <set>

namespace app::test {

// A keyboard the test holds keys on.
struct HeldKeys {
    std::set<wrn::platform::Key> down{};

    KeyHeld asFunction() const {
        return [this](wrn::platform::Key key) { return down.count(key) > 0; };
    }
};

} // namespace app::test
