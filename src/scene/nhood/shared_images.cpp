/*
 * Appends to a shared picture list, creating it when missing and copying it first while others
 * hold it.
 */
#include "scene/nhood/shared_images.h"

#include <utility>

namespace wrn::scene {

void SharedImages::push_back(Image picture) {
    if (!list)
        list = std::make_shared<std::vector<Image>>();
    else if (list.use_count() > 1)
        list = std::make_shared<std::vector<Image>>(*list);
    list->push_back(std::move(picture));
}

} // namespace wrn::scene
