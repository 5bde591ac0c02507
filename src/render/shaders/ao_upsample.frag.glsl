// Each full-size pixel takes the blurred occlusion of the nearby half-size texel whose depth is closest to its own.
layout(binding = WRN_SAMPLER(0)) uniform sampler2D occlusion;
layout(binding = WRN_SAMPLER(1)) uniform sampler2D halfDepth;
layout(binding = WRN_SAMPLER(2)) uniform sampler2D depth;

layout(location = 0) out vec4 result;

void main0() {
    ivec2 at = ivec2(gl_FragCoord.xy);
    ivec2 last = textureSize(occlusion, 0) - 1;
    float own = texelFetch(depth, at, 0).r;
    ivec2 home = min(at / 2, last);
    ivec2 away = ivec2((at.x & 1) == 0 ? -1 : 1, (at.y & 1) == 0 ? -1 : 1);
    ivec2 best = home;
    float closest = abs(texelFetch(halfDepth, home, 0).r - own);
    for (int i = 1; i < 4; ++i) {
        ivec2 tap = clamp(home + away * ivec2(i & 1, i >> 1), ivec2(0), last);
        float gap = abs(texelFetch(halfDepth, tap, 0).r - own);
        if (gap < closest) {
            closest = gap;
            best = tap;
        }
    }
    result = vec4(texelFetch(occlusion, best, 0).r);
}
