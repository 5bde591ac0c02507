// A 4 x 4 average of the raw occlusion over the texels at about the same depth, so no edge bleeds into another.
layout(binding = WRN_SAMPLER(0)) uniform sampler2D occlusion;
layout(binding = WRN_SAMPLER(1)) uniform sampler2D depth;

layout(location = 0) out vec4 result;

void main0() {
    ivec2 at = ivec2(gl_FragCoord.xy);
    ivec2 last = textureSize(occlusion, 0) - 1;
    float centre = texelFetch(depth, at, 0).r;
    float sum = 0.0;
    float weight = 0.0;
    for (int dy = -2; dy <= 1; ++dy)
        for (int dx = -2; dx <= 1; ++dx) {
            ivec2 tap = clamp(at + ivec2(dx, dy), ivec2(0), last);
            float d = texelFetch(depth, tap, 0).r;
            if (abs(d - centre) > 0.02 * centre) continue;
            sum += texelFetch(occlusion, tap, 0).r;
            weight += 1.0;
        }
    result = vec4(weight > 0.0 ? sum / weight : texelFetch(occlusion, at, 0).r);
}
