/*
 * Finds a quality group by its exact option name, scanning the static table.
 */
#include "content/settings/graphics_groups.h"

namespace wrn::content {

const GraphicsGroup* graphicsGroupNamed(std::string_view option) {
    for (const GraphicsGroup& group : kGraphicsGroups)
        if (group.option == option) return &group;
    return nullptr;
}

} // namespace wrn::content
