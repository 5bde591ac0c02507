#pragma once

#include "formats/scenegraph/scenegraph_mesh.h"
#include "scene/model/mesh.h"
#include "scene/model/transform.h"

#include <map>
#include <string>
#include <vector>

// The joints and morphs of one mesh group while the model builder turns it into a primitive. Joint indices are
// named through the model's tree; names are lower case.
namespace wrn::scene::skinning {

using JointNames = std::map<int, std::string>;
using JointPlaces = std::map<std::string, Transform>;

// Vertex lists a joint move changes; normals and directions take part only when as long as the positions.
struct VertexLists {
    std::vector<float>& positions;
    std::vector<float>& normals;
    std::vector<float>& directions;
};

// Poses the vertices by model-space joint placements.
void skin(const scenegraph::Mesh& mesh, const scenegraph::ElementLink& link, const scenegraph::Group& group,
          const JointNames& jointNames, const JointPlaces& joints, VertexLists vertices);
// Moves the vertices into a saved pose given as each moved joint's change; true when the group could be moved.
bool followSavedJoints(const scenegraph::Mesh& mesh, const scenegraph::ElementLink& link,
                       const scenegraph::Group& group, const JointNames& jointNames, const JointPlaces& poseDeltas,
                       const Transform& restPlace, VertexLists vertices);
// Bone indices and weights into `skinJoints`; false when the group carries no usable joints.
bool skinData(const scenegraph::Mesh& mesh, const scenegraph::ElementLink& link, const scenegraph::Group& group,
              const JointNames& jointNames, const JointPlaces& jointRests, const Transform& place,
              std::vector<SkinJoint>& skinJoints, Primitive& primitive);
// The index of the skin joint, appended when new; -1 when the list is full.
int skinEntry(const std::string& name, const Transform& inverseBind, const Transform& place,
              const JointPlaces& jointRests, std::vector<SkinJoint>& skinJoints);
// Binds every vertex wholly to one joint; false when the list is full.
bool skinToNode(const std::string& name, const Transform& jointPlace, std::vector<SkinJoint>& skinJoints,
                Primitive& primitive);
// Every vertex wholly on skin joint `entry`.
void bindWhole(Primitive& primitive, int entry);
// Morph slots 0 to 3 with their position and normal deltas, naming entries of `morphNames`.
void morphData(const scenegraph::Mesh& mesh, const scenegraph::ElementLink& link, std::vector<MorphName>& morphNames,
               Primitive& primitive);

} // namespace wrn::scene::skinning
