#pragma once

#include <string>
#include <vector>

namespace wrn::sim {

// A Zora's changed face overlays, as the live lot hands them to the face rebuild: what the new face material
// composites over the skin and which overlays it lists.
struct FaceOverlays {
    struct Layer {
        std::string texture;  // the layer's texture name
        std::string material; // the material it comes from; joins the composite texture's name
    };

    std::string skinMaterial;                // the skin's catalog face material, its "_txmt" removed
    std::vector<Layer> layers;               // composited in this order
    std::vector<std::string> overlayEntries; // the chosen overlays' GUIDs, dashed
};

} // namespace wrn::sim
