layout(binding = WRN_SAMPLER(0)) uniform sampler2DArray roadPictures;
layout(binding = WRN_SAMPLER(1)) uniform sampler2D terrainLightMap;
layout(std140, binding = WRN_UNIFORM(0)) uniform RoadValues {
    vec4 textureScale;
} values;

layout(location = 0) out vec4 result;

void main0() { result = vec4(1.0); }
