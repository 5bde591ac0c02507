layout(binding = WRN_SAMPLER(0)) uniform sampler2DArray roadPictures;
layout(binding = WRN_SAMPLER(1)) uniform sampler2DArray terrainLightMap;
layout(std140, binding = WRN_UNIFORM(0)) uniform RoadValues {
    vec4 textureScale; // world units the light map spans
} values;

layout(location = 0) in vec2 uv;
layout(location = 1) in float layer;
layout(location = 2) in vec2 ground;

layout(location = 0) out vec4 result;

void main0() {
    vec4 texel = texture(roadPictures, vec3(uv, floor(layer + 0.5)));
    vec3 light = texture(terrainLightMap, vec3(ground / max(values.textureScale.x, 0.001), 0.0)).rgb;
    result = vec4(texel.rgb * light, texel.a);
}
