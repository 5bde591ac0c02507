#pragma once

#include "support/rcol_builder.h"

#include <ostream>
#include <string>
#include <vector>

// Scene-graph resources of every block kind and version the lossless reader knows, each of which writes back
// byte for byte; the round-trip tests and the fuzzers' seeds share them.
namespace wrn::test {

struct RcolSample {
    std::string name;
    Bytes bytes;
};

RenderableSpec someRenderable();
DataSpec everyValueType(); // a list holding one value of every type
MeshSpec someMesh();
std::vector<RcolSample> rcolSamples();

inline void PrintTo(const RcolSample& sample, std::ostream* out) { *out << sample.name; }

} // namespace wrn::test
