layout(binding = WRN_SAMPLER(0)) uniform sampler2D imposterTexture;
// part: the light map's scale (2) and weight, then the alpha threshold (below 0: none); look: the shader mode and
// the imposter light; alpha: the lot's alpha.
layout(std140, binding = WRN_UNIFORM(0)) uniform ImposterValues {
    vec4 part;
    vec4 look;
    vec4 alpha;
} values;

layout(location = 0) in vec2 uv;
layout(location = 1) in vec2 secondUv;

layout(location = 0) out vec4 result;

void main0() {
    float mode = values.look.x;
    if (mode < 0.5) {
        // The lot's light map, multiplied into the ground under it by the pipeline, weighted by the part.
        vec3 light = texture(imposterTexture, secondUv * values.part.xy).rgb;
        result = vec4(mix(vec3(1.0), light, values.part.z), 1.0);
        return;
    }
    vec4 texel = texture(imposterTexture, uv);
    if (values.part.w >= 0.0 && texel.a < values.part.w) discard;
    float alpha = values.alpha.x;
    // The pictures are drawn over clear black, so their colour already carries their alpha.
    vec3 colour = texel.rgb * values.look.yzw * alpha;
    result = vec4(colour, mode < 1.5 ? texel.a * alpha : alpha);
}
