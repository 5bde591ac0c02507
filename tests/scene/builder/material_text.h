/*
 * Prints a material as text, one member to a line, for tests that compare materials as strings.
 * Because the lines are listed by hand, a member added to Material has to be added here as well,
 * or a difference in it goes unseen.
 */
#pragma once

#include "scene/model/material.h"

#include <sstream>
#include <string>

namespace wrn::test {

// Every member of a material as one line each, so a test can compare a made material with the defaults plus
// exactly the members it expects changed, and see which member differs.
inline std::string materialText(const scene::Material& m) {
    std::ostringstream out;
    // Nine significant digits tell any two different floats apart; the default of six would print
    // close values alike.
    out.precision(9);
    // Streams have no operator for arrays, so the elements are written one by one.
    const auto three = [&](const char* name, const auto& v) {
        out << name << ' ' << v[0] << ',' << v[1] << ',' << v[2] << '\n';
    };
// Takes the printed label from the member's own name, so the two can't drift apart. Members that
// are arrays or need a cast are written out by hand.
#define WRN_MEMBER(name) out << #name << ' ' << m.name << '\n'
    out << "name " << m.name << '\n';
    out << "color " << m.color[0] << ',' << m.color[1] << ',' << m.color[2] << ',' << m.color[3] << '\n';
    WRN_MEMBER(texture);
    out << "alphaMode " << static_cast<int>(m.alphaMode) << '\n';
    WRN_MEMBER(alphaReference);
    WRN_MEMBER(cutout);
    WRN_MEMBER(mirrorMask);
    WRN_MEMBER(terrain);
    WRN_MEMBER(listedProp);
    WRN_MEMBER(seaCaustics);
    WRN_MEMBER(detailTexture);
    WRN_MEMBER(detailScale);
    WRN_MEMBER(lotGround);
    WRN_MEMBER(hairBlend);
    WRN_MEMBER(hairLikeBlend);
    WRN_MEMBER(depthBias);
    WRN_MEMBER(depthBiasReversed);
    WRN_MEMBER(blendedDepthBias);
    WRN_MEMBER(particleModel);
    WRN_MEMBER(twoSided);
    WRN_MEMBER(alphaReplicate);
    WRN_MEMBER(tileCount);
    WRN_MEMBER(tileSpeed);
    WRN_MEMBER(unlit);
    WRN_MEMBER(lightTinted);
    WRN_MEMBER(vertexAlpha);
    WRN_MEMBER(takesShapeColor);
    WRN_MEMBER(particle);
    WRN_MEMBER(layer);
    WRN_MEMBER(roof);
    WRN_MEMBER(floorScaleU);
    WRN_MEMBER(floorScaleV);
    WRN_MEMBER(normalMap);
    WRN_MEMBER(zoraMaterial);
    WRN_MEMBER(skinLight);
    WRN_MEMBER(eyeGizmo);
    WRN_MEMBER(envCube);
    three("envCubeCoef", m.envCubeCoef);
    WRN_MEMBER(envCubeLockedToCamera);
    WRN_MEMBER(envCubeLit);
    three("specular", m.specular);
    WRN_MEMBER(specularPower);
    three("emissive", m.emissive);
    WRN_MEMBER(poolSurface);
    WRN_MEMBER(causticsTexture);
    WRN_MEMBER(pondWater);
    out << "waterNormalMaps " << m.waterNormalMaps[0] << ',' << m.waterNormalMaps[1] << '\n';
    WRN_MEMBER(skirtSea);
    WRN_MEMBER(caustics);
    WRN_MEMBER(mirror);
    WRN_MEMBER(clamp);
    WRN_MEMBER(strongAlpha);
    WRN_MEMBER(textureAlpha);
    WRN_MEMBER(defaultLight);
    WRN_MEMBER(brightTint);
#undef WRN_MEMBER
    return out.str();
}

} // namespace wrn::test
