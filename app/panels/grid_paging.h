#pragma once

#include <cstddef>

namespace app {

// The first item of the page when every page holds `perPage` items; a page past the last item goes back one page
// at a time, so a shrinking list lands on its last page that still has items, and page 0 always stays.
constexpr std::size_t firstOnPage(int& page, std::size_t perPage, std::size_t count) {
    if (page < 0) page = 0;
    std::size_t first = perPage * static_cast<std::size_t>(page);
    while (first > 0 && first >= count) {
        --page;
        first -= perPage;
    }
    return first;
}

} // namespace app
