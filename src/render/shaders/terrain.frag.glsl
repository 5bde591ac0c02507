layout(binding = WRN_SAMPLER(0)) uniform sampler2D paint;
layout(binding = WRN_SAMPLER(1)) uniform sampler2D weight;
layout(binding = WRN_SAMPLER(2)) uniform sampler2D secondWeight;
layout(binding = WRN_SAMPLER(3)) uniform sampler2D terrainLightMap;
layout(binding = WRN_SAMPLER(4)) uniform sampler2D gradient;
layout(std140, binding = WRN_UNIFORM(0)) uniform TerrainValues {
    vec4 values[4];
} values;

layout(location = 0) out vec4 result;

void main0() { result = vec4(1.0); }
