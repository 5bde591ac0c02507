// The quarter-size bounce light brought to full size, each pixel taking the nearby quarter texel whose surface
// is most like its own; the occlusion picture rides along in alpha.
layout(binding = WRN_SAMPLER(0)) uniform sampler2D bounce;
layout(binding = WRN_SAMPLER(1)) uniform sampler2D depth;
layout(binding = WRN_SAMPLER(2)) uniform sampler2D occlusion;
layout(binding = WRN_SAMPLER(3)) uniform sampler2D normals;

layout(location = 0) out vec4 result;

void main0() {
    ivec2 at = ivec2(gl_FragCoord.xy);
    ivec2 size = textureSize(depth, 0);
    ivec2 last = textureSize(bounce, 0) - 1;
    float own = texelFetch(depth, at, 0).r;
    vec3 facing = texelFetch(normals, at, 0).xyz * 2.0 - 1.0;
    ivec2 home = min(at / 4, last);
    ivec2 away = ivec2((at.x & 3) < 2 ? -1 : 1, (at.y & 3) < 2 ? -1 : 1);
    ivec2 best = home;
    float least = 1e30;
    for (int i = 0; i < 4; ++i) {
        ivec2 tap = clamp(home + away * ivec2(i & 1, i >> 1), ivec2(0), last);
        ivec2 source = min(tap * 4, size - 1);
        float gap = abs(texelFetch(depth, source, 0).r - own) / max(own, 1e-6);
        gap += 0.1 * (1.0 - dot(facing, texelFetch(normals, source, 0).xyz * 2.0 - 1.0));
        if (gap < least) {
            least = gap;
            best = tap;
        }
    }
    result = vec4(texelFetch(bounce, best, 0).rgb, texelFetch(occlusion, at, 0).r);
}
