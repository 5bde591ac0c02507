/*
 * Finds which members of two lots differ by walking both with one overloaded function, `same`,
 * which has versions for plain values, containers and records. `lotDifferences` hands it each
 * listed member of the lot; containers pass on their items and records their listed fields,
 * through `fields`, until plain values or a type's own == decide. The walk of one member stops at
 * its first difference, but the next member is still compared, so one call names all that differ.
 * What isn't listed, in a record or in `lotDifferences`, is not compared.
 */
#include "support/lot_compare.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace wrn::content::lotfixture {
namespace {

// Most records have no equality of their own, so each is compared field by field here. All overloads are declared
// before the templates that call them, so that the templates find them.
template <typename T>
requires std::is_arithmetic_v<T> || std::is_enum_v<T>
bool same(T first, T second) { return first == second; }
bool same(const std::string& first, const std::string& second);
template <typename T> bool same(const std::optional<T>& first, const std::optional<T>& second);
template <typename T> bool same(const std::vector<T>& first, const std::vector<T>& second);
template <typename T, std::size_t N> bool same(const std::array<T, N>& first, const std::array<T, N>& second);
template <typename K, typename V> bool same(const std::pair<K, V>& first, const std::pair<K, V>& second);
template <typename K, typename V> bool same(const std::map<K, V>& first, const std::map<K, V>& second);
template <typename K, typename V>
bool same(const std::unordered_map<K, V>& first, const std::unordered_map<K, V>& second);

// Inside a template, a function declared later is found only through the namespaces of the
// argument's type, and this unnamed namespace is none of them. An overload for a new record type
// therefore has to be declared in this list; a definition further down would not be enough.
bool same(const WorldBounds& first, const WorldBounds& second);
bool same(const CurvedPoolCorner& first, const CurvedPoolCorner& second);
bool same(const LotObject& first, const LotObject& second);
bool same(const LotProblem& first, const LotProblem& second);
bool same(const objt::Entry& first, const objt::Entry& second);
bool same(const objt::ObjectTypeTable& first, const objt::ObjectTypeTable& second);
bool same(const objm::ObjectMap& first, const objm::ObjectMap& second);
bool same(const objm::ObjectGroups& first, const objm::ObjectGroups& second);
bool same(const xobj::SavedObject& first, const xobj::SavedObject& second);
bool same(const wallgraph::Point& first, const wallgraph::Point& second);
bool same(const wallgraph::Wall& first, const wallgraph::Wall& second);
bool same(const wallgraph::WallGraph& first, const wallgraph::WallGraph& second);
bool same(const walllayer::Entry& first, const walllayer::Entry& second);
bool same(const stringmap::Entry& first, const stringmap::Entry& second);
bool same(const array3d::Array3D& first, const array3d::Array3D& second);
bool same(const array3d::ListGrid& first, const array3d::ListGrid& second);
bool same(const terrain::Array2D& first, const terrain::Array2D& second);
bool same(const terrain::LotTexture& first, const terrain::LotTexture& second);
bool same(const fencepostlayer::Post& first, const fencepostlayer::Post& second);
bool same(const roofs::Roof& first, const roofs::Roof& second);
bool same(const cobject::SavedAnimation& first, const cobject::SavedAnimation& second);
bool same(const cobject::SavedJoint& first, const cobject::SavedJoint& second);
bool same(const cobject::SavedBlend& first, const cobject::SavedBlend& second);
bool same(const datatables::Value& first, const datatables::Value& second);
bool same(const datatables::Entry& first, const datatables::Entry& second);
bool same(const datatables::Table& first, const datatables::Table& second);
bool same(const datatables::DataTables& first, const datatables::DataTables& second);
bool same(const neighbor_remap::NeighborRemap& first, const neighbor_remap::NeighborRemap& second);

// Folds the member pointers with &&: `fields(a, b, &C::x, &C::y)` becomes `same(a.x, b.x) &&
// same(a.y, b.y)` and stops at the first false. Each field picks its overload by its own type, so
// numbers, strings and vectors can be mixed in one list. Floating-point fields end in ==, so a NaN
// differs even from itself, while 0 and -0 are equal.
template <typename S, typename... M> bool fields(const S& first, const S& second, M S::*... field) {
    return (same(first.*field, second.*field) && ...);
}

// Compares in iteration order, so two vectors with the same items in another order are different.
// The size check has to come first: `other` moves in step with the loop and has no end check of
// its own, so 3 items against 2 would run past the end.
template <typename Range> bool sameRanges(const Range& first, const Range& second) {
    if (first.size() != second.size()) return false;
    auto other = second.begin();
    for (const auto& item : first)
        if (!same(item, *other++)) return false;
    return true;
}

bool same(const std::string& first, const std::string& second) { return first == second; }

template <typename T> bool same(const std::optional<T>& first, const std::optional<T>& second) {
    if (first.has_value() != second.has_value()) return false;
    // Here both are filled or both are empty, so an empty `first` means equal, and neither is
    // dereferenced unless both hold a value.
    return !first || same(*first, *second);
}

template <typename T> bool same(const std::vector<T>& first, const std::vector<T>& second) {
    return sameRanges(first, second);
}

template <typename T, std::size_t N> bool same(const std::array<T, N>& first, const std::array<T, N>& second) {
    return sameRanges(first, second);
}

template <typename K, typename V> bool same(const std::pair<K, V>& first, const std::pair<K, V>& second) {
    return same(first.first, second.first) && same(first.second, second.second);
}

// A std::map is walked in key order, so equal maps give their pairs in the same order however they
// were filled.
template <typename K, typename V> bool same(const std::map<K, V>& first, const std::map<K, V>& second) {
    return sameRanges(first, second);
}

// Unordered, so looked up key by key.
template <typename K, typename V>
bool same(const std::unordered_map<K, V>& first, const std::unordered_map<K, V>& second) {
    // With equal sizes and unique keys, finding each key of `first` in `second` proves the key
    // sets equal, so no pass the other way is needed. Without this check {1: a} would equal {1: a,
    // 2: b}. Walking the two side by side would not do, since equal maps may iterate in different
    // orders.
    if (first.size() != second.size()) return false;
    for (const auto& [key, value] : first) {
        auto other = second.find(key);
        if (other == second.end() || !same(value, other->second)) return false;
    }
    return true;
}

bool same(const WorldBounds& first, const WorldBounds& second) {
    using W = WorldBounds;
    // Lists like this one are kept by hand: a field added to the struct compiles without being
    // named here, and a difference in it would then go unreported.
    return fields(first, second, &W::minX, &W::minY, &W::minLevel, &W::maxX, &W::maxY, &W::maxLevel);
}

bool same(const CurvedPoolCorner& first, const CurvedPoolCorner& second) {
    using C = CurvedPoolCorner;
    return fields(first, second, &C::x, &C::y, &C::direction);
}

bool same(const LotObject& first, const LotObject& second) {
    using O = LotObject;
    return fields(first, second, &O::instance, &O::recordType, &O::type, &O::saved);
}

bool same(const LotProblem& first, const LotProblem& second) {
    return fields(first, second, &LotProblem::instance, &LotProblem::message);
}

// These two compare every field themselves.
bool same(const objt::Entry& first, const objt::Entry& second) { return first == second; }
bool same(const xobj::SavedObject& first, const xobj::SavedObject& second) { return first == second; }

bool same(const objt::ObjectTypeTable& first, const objt::ObjectTypeTable& second) {
    using T = objt::ObjectTypeTable;
    return fields(first, second, &T::header0, &T::header1, &T::entries);
}

bool same(const objm::ObjectMap& first, const objm::ObjectMap& second) {
    using M = objm::ObjectMap;
    return fields(first, second, &M::firstValue, &M::version, &M::typeIds, &M::order, &M::waits);
}

bool same(const objm::ObjectGroups& first, const objm::ObjectGroups& second) {
    return fields(first, second, &objm::ObjectGroups::version, &objm::ObjectGroups::groups);
}

bool same(const wallgraph::Point& first, const wallgraph::Point& second) {
    using P = wallgraph::Point;
    return fields(first, second, &P::id, &P::x, &P::y, &P::level);
}

bool same(const wallgraph::Wall& first, const wallgraph::Wall& second) {
    using W = wallgraph::Wall;
    return fields(first, second, &W::id, &W::from, &W::fromValue, &W::to, &W::toValue);
}

bool same(const wallgraph::WallGraph& first, const wallgraph::WallGraph& second) {
    using G = wallgraph::WallGraph;
    // The graph is compared as stored, not as a drawing: walls name their points by id, so the
    // same walls between renumbered points, or listed in another order, count as different.
    return fields(first, second, &G::classId, &G::version, &G::className, &G::header, &G::points, &G::values,
                  &G::walls);
}

bool same(const walllayer::Entry& first, const walllayer::Entry& second) {
    using E = walllayer::Entry;
    return fields(first, second, &E::wallId, &E::style, &E::patternA, &E::patternB);
}

bool same(const stringmap::Entry& first, const stringmap::Entry& second) {
    return fields(first, second, &stringmap::Entry::name, &stringmap::Entry::value);
}

bool same(const array3d::Array3D& first, const array3d::Array3D& second) {
    using A = array3d::Array3D;
    // The sizes count as well as the bytes: 2 by 3 and 3 by 2 one-byte cells on one level both
    // make 6 bytes and could match in `cells` alone. The cells are raw bytes here, so floats kept
    // in them match only bit for bit, and 0 and -0 differ.
    return fields(first, second, &A::classId, &A::version, &A::sizeX, &A::sizeY, &A::levels, &A::cellSize, &A::cells);
}

bool same(const array3d::ListGrid& first, const array3d::ListGrid& second) {
    using L = array3d::ListGrid;
    // Each list keeps its own length in the comparison, so {1}, {2, 3} differs from {1, 2}, {3}
    // although the values run the same.
    return fields(first, second, &L::sizeX, &L::sizeY, &L::levels, &L::lists);
}

bool same(const terrain::Array2D& first, const terrain::Array2D& second) {
    using A = terrain::Array2D;
    return fields(first, second, &A::version, &A::width, &A::height, &A::cellSize, &A::cells);
}

bool same(const terrain::LotTexture& first, const terrain::LotTexture& second) {
    using T = terrain::LotTexture;
    return fields(first, second, &T::version, &T::word1, &T::word2, &T::firstName, &T::paints);
}

bool same(const fencepostlayer::Post& first, const fencepostlayer::Post& second) {
    using P = fencepostlayer::Post;
    return fields(first, second, &P::level, &P::x, &P::y, &P::value);
}

bool same(const roofs::Roof& first, const roofs::Roof& second) {
    using R = roofs::Roof;
    return fields(first, second, &R::id, &R::x1, &R::y1, &R::level, &R::x2, &R::y2, &R::word6, &R::shape, &R::word8,
                  &R::slope, &R::word10);
}

bool same(const cobject::SavedAnimation& first, const cobject::SavedAnimation& second) {
    using A = cobject::SavedAnimation;
    return fields(first, second, &A::kind, &A::name, &A::secondName, &A::requestWord1, &A::shortLow, &A::shortHigh,
                  &A::requestWord20, &A::requestWord4, &A::headWord0, &A::headWord7, &A::bodyWord1, &A::headWord8,
                  &A::curveSum, &A::kind0Total, &A::kind2Total, &A::flag, &A::delta, &A::requestWord10, &A::tail0,
                  &A::tail1);
}

bool same(const cobject::SavedJoint& first, const cobject::SavedJoint& second) {
    using J = cobject::SavedJoint;
    return fields(first, second, &J::name, &J::position, &J::rotation);
}

bool same(const cobject::SavedBlend& first, const cobject::SavedBlend& second) {
    using B = cobject::SavedBlend;
    return fields(first, second, &B::name, &B::secondName, &B::weight);
}

bool same(const datatables::Value& first, const datatables::Value& second) {
    using V = datatables::Value;
    // All these fields count, whatever `type` says, so two values of one type still differ when a
    // field that belongs to another type does. `entries` goes back through the overloads here, so
    // nested values are followed all the way down.
    return fields(first, second, &V::type, &V::f32Value, &V::i32Value, &V::u32Value, &V::boolValue, &V::textValue,
                  &V::entries);
}

bool same(const datatables::Entry& first, const datatables::Entry& second) {
    return fields(first, second, &datatables::Entry::key, &datatables::Entry::value);
}

bool same(const datatables::Table& first, const datatables::Table& second) {
    using T = datatables::Table;
    return fields(first, second, &T::id, &T::name, &T::entries);
}

bool same(const datatables::DataTables& first, const datatables::DataTables& second) {
    using D = datatables::DataTables;
    return fields(first, second, &D::version, &D::tables, &D::unreadBytes);
}

bool same(const neighbor_remap::NeighborRemap& first, const neighbor_remap::NeighborRemap& second) {
    using R = neighbor_remap::NeighborRemap;
    return fields(first, second, &R::version, &R::table);
}

} // namespace

// The names come in the order of the `compare` calls, so the result is stable: lots that differ in
// one roof's slope and one grid byte give `grids`, then `roofs`.
std::vector<std::string> lotDifferences(const Lot& first, const Lot& second) {
    std::vector<std::string> differing;
    // `member` is `auto`, so the lambda is compiled anew for each member type and picks the
    // matching `same`. A member type that no overload takes stops the build instead of being
    // passed over.
    auto compare = [&](const char* name, auto member) {
        if (!same(first.*member, second.*member)) differing.emplace_back(name);
    };
    // The text is what the caller gets back and nothing ties it to the pointer beside it, so the
    // two have to be kept alike. A member new to the lot needs its own line here.
    compare("worldBounds", &Lot::worldBounds);
    compare("objectTypes", &Lot::objectTypes);
    compare("objectMap", &Lot::objectMap);
    compare("objectGroups", &Lot::objectGroups);
    compare("objects", &Lot::objects);
    compare("problems", &Lot::problems);
    compare("skippedRecords", &Lot::skippedRecords);
    compare("wallGraph", &Lot::wallGraph);
    compare("layerGraphs", &Lot::layerGraphs);
    compare("grids", &Lot::grids);
    compare("listGrids", &Lot::listGrids);
    compare("floorPatterns", &Lot::floorPatterns);
    compare("wallPatterns", &Lot::wallPatterns);
    compare("roomWallCoverings", &Lot::roomWallCoverings);
    compare("wallGraphs", &Lot::wallGraphs);
    compare("wallLayer", &Lot::wallLayer);
    compare("stageWallGraph", &Lot::stageWallGraph);
    compare("stageWallLayer", &Lot::stageWallLayer);
    compare("archWallLayer", &Lot::archWallLayer);
    compare("stagePatterns", &Lot::stagePatterns);
    compare("fencePosts", &Lot::fencePosts);
    compare("roofs", &Lot::roofs);
    compare("curvedPoolCorners", &Lot::curvedPoolCorners);
    compare("terrainTextures", &Lot::terrainTextures);
    compare("flatGrids", &Lot::flatGrids);
    compare("sceneObjectNames", &Lot::sceneObjectNames);
    compare("savedAnimations", &Lot::savedAnimations);
    compare("savedJoints", &Lot::savedJoints);
    compare("savedBlends", &Lot::savedBlends);
    compare("savedPositions", &Lot::savedPositions);
    compare("dataTables", &Lot::dataTables);
    compare("relationships", &Lot::relationships);
    compare("simulatorGlobals", &Lot::simulatorGlobals);
    compare("simulatorStamp", &Lot::simulatorStamp);
    compare("neighborRemap", &Lot::neighborRemap);
    compare("neighborRemapUnreliable", &Lot::neighborRemapUnreliable);
    return differing;
}

} // namespace wrn::content::lotfixture
