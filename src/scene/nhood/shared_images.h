#pragma once

#include "scene/model/image.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace wrn::scene {

// A picture list that copies share. Appending copies a list someone else still holds first, so a holder that
// appends never changes what another holder sees, and no lock is needed. No list counts as no pictures.
struct SharedImages {
    std::shared_ptr<std::vector<Image>> list{};

    std::size_t size() const { return list ? list->size() : 0; }
    bool empty() const { return size() == 0; }
    // Only below size().
    const Image& operator[](std::size_t index) const { return (*list)[index]; }

    void push_back(Image picture);
};

} // namespace wrn::scene
