#pragma once

#include "scene/model/mesh.h"
#include "scene/model/transform.h"
#include "scene/rig/rig.h"

#include <span>
#include <vector>

namespace wrn::scene {

// Poses the rig by one bound animation (or none: the rest or held pose) at `time` ms and solves its limbs. The
// held list is the base only when it has one entry per joint. Scratch storage is per thread.
void poseRig(const Rig& rig, const RigAnimation* animation, float time, std::vector<Transform>& posed,
             const std::vector<HeldJoint>* held = nullptr);

// The first rig joint named exactly like each skin joint of the mesh, -1 for an empty name or none.
std::vector<int> skinNodes(const Mesh& mesh, const Rig& rig);

// One skinning Transform per skin joint. A skin joint's own local Transform stands in for the posed joint where
// no animation drives it, unless `allPosed` says every joint is posed.
void skinMatrices(const Mesh& mesh, std::span<const int> nodes, const Rig& rig,
                  std::span<const RigAnimation* const> animations, std::span<const Transform> posed,
                  std::vector<Transform>& matrices, bool allPosed);
void skinMatrices(const Mesh& mesh, std::span<const int> nodes, const Rig& rig, const RigAnimation* animation,
                  std::span<const Transform> posed, std::vector<Transform>& matrices);

// Four bone indices and four weights for every whole vertex.
bool isSkinned(const Primitive& primitive);
// Three floats a vertex: the weighted sum of the vertex placed by each of its joints' matrices, weights as given.
void posedPositions(const Primitive& primitive, std::span<const Transform> matrices, std::vector<float>& positions);

} // namespace wrn::scene
