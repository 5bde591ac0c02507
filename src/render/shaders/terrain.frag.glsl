layout(binding = WRN_SAMPLER(0)) uniform sampler2DArray paint;
layout(binding = WRN_SAMPLER(1)) uniform sampler2DArray weight;
layout(binding = WRN_SAMPLER(2)) uniform sampler2DArray secondWeight;
layout(binding = WRN_SAMPLER(3)) uniform sampler2DArray terrainLightMap;
layout(binding = WRN_SAMPLER(4)) uniform sampler2D gradient;
// 0: paint grid side (bits), tiles, cells a variant tile, layers; 1: variant columns, rows, map scale, sea value;
// 2: gradient depth, mirrored; 3: water style, water level, sea light.
layout(std140, binding = WRN_UNIFORM(0)) uniform TerrainValues {
    vec4 values[4];
} values;

layout(location = 0) in vec3 world;
layout(location = 1) in vec2 grid;

layout(location = 0) out vec4 result;

const int kMostLayers = 64;

void main0() {
    vec4 first = values.values[0];
    vec4 second = values.values[1];
    vec4 sea = values.values[2];
    vec4 water = values.values[3];
    float waterLevel = water.y;
    // The sea reflection shows only what stands above the water.
    if (sea.y > 0.5 && world.z < waterLevel) discard;

    float side = max(float(floatBitsToUint(first.x)), 1.0);
    vec2 weightAt = (grid + 0.5) / side;
    vec2 paintAt = grid / max(first.y, 0.001); // the paint repeats every `tiles` cells
    ivec2 tiles = textureSize(secondWeight, 0).xy;
    ivec2 tile = clamp(ivec2(floor(grid / max(first.z, 1.0))), ivec2(0), tiles - 1);
    int layers = min(int(first.w), kMostLayers);
    vec3 colour = vec3(0.0);
    float total = 0.0;
    for (int k = 0; k < layers; ++k) {
        float w = texture(weight, vec3(weightAt, float(k))).r;
        if (w <= 0.0) continue;
        float picture = floor(texelFetch(secondWeight, ivec3(tile, k), 0).r * 255.0 + 0.5);
        colour += w * texture(paint, vec3(paintAt, picture)).rgb;
        total += w;
    }
    colour = total > 0.0 ? colour / total : texture(paint, vec3(paintAt, 0.0)).rgb;
    colour *= texture(terrainLightMap, vec3(grid / max(second.z, 0.001), 0.0)).rgb;

    // Below the water the ground fades toward the gradient's colour of its depth.
    float depth = sea.x;
    if (depth > 0.0 && !isnan(second.w) && !isinf(second.w) && world.z < waterLevel) {
        float under = clamp((waterLevel - world.z) / depth, 0.0, 1.0);
        colour = mix(colour, texture(gradient, vec2(0.5, under)).rgb, under);
    }
    result = vec4(colour, 1.0);
}
