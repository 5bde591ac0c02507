#pragma once

#include "formats/lot/roofs.h"
#include "scene/model/mesh.h"
#include "scene/roofs/roof_look.h"
#include "scene/roofs/roof_shapes.h"

#include <string>
#include <vector>

// The roofs that have no height grid: flat faces cut where they meet, the
// valley strips between two such roofs and the glass pieces of a greenhouse roof.
namespace wrn::scene {

// One glass model of a greenhouse roof, placed by the lot roof stage.
struct GreenhousePiece {
    std::string model{};
    float x = 0;
    float y = 0;
    float z = 0;
    float turn = 0; // radians about the vertical
};

inline constexpr float kFacetedThickness = 0.28f;
inline constexpr int kGreenhouseKind = 15;

// Draws a roof of flat faces, one rising from each sloped side and cut where it meets the others, with its
// underside, ridge caps and trims, and returns its shape.
RoofShape addRoof(RoofPrimitives& primitives, const roofs::Roof& roof, const RoofLook& look, float baseHeight,
                  float risePerUnit);

// Lays a strip along every line where a face of `shape` crosses a face of `otherShape`.
void addValleys(RoofPrimitives& primitives, const RoofShape& shape, const RoofShape& otherShape, int material);

// The glass models that make up a greenhouse roof; none for a footprint less than a tile across.
std::vector<GreenhousePiece> greenhousePieces(const roofs::Roof& roof, float baseHeight);

// The part of a convex polygon where a x + b y + c <= 0, with the crossing points put in.
std::vector<RoofPoint> clip(const std::vector<RoofPoint>& polygon, float a, float b, float c);

} // namespace wrn::scene
