// Screen-space occlusion: points of a hemisphere around each surface point's normal, found in the pre-pass's
// depth; a sample behind a nearer surface close by counts as blocked. 1 is open, 0 fully occluded.
layout(binding = WRN_SAMPLER(0)) uniform sampler2D depth;
layout(binding = WRN_SAMPLER(1)) uniform sampler2D normals;
layout(std140, binding = WRN_UNIFORM(0)) uniform OcclusionValues {
    layout(offset = 0, row_major) mat4 inverseViewProj;
    layout(offset = 64, row_major) mat4 viewProj;
    layout(offset = 128) vec3 eye;
    layout(offset = 144) vec4 sizes; // this target's width and height, then the frame's
    layout(offset = 160) float radius;
    layout(offset = 164) float strength;
} values;

layout(location = 0) out vec4 result;

const int kSamples = 16;
const float kGoldenAngle = 2.3999632;

vec3 worldAt(ivec2 pixel, float d) {
    vec2 ndc = (vec2(pixel) + 0.5) / values.sizes.zw * vec2(2.0, -2.0) + vec2(-1.0, 1.0);
    vec4 w = values.inverseViewProj * vec4(ndc, d, 1.0);
    return w.xyz / w.w;
}

void main0() {
    ivec2 size = ivec2(values.sizes.zw);
    ivec2 stride = ivec2(round(values.sizes.zw / values.sizes.xy));
    ivec2 full = min(ivec2(gl_FragCoord.xy) * stride, size - 1);
    float d = texelFetch(depth, full, 0).r;
    vec4 encoded = texelFetch(normals, full, 0);
    if (d <= 0.0 || encoded.a == 0.0) {
        result = vec4(1.0);
        return;
    }
    vec3 p = worldAt(full, d);
    vec3 n = normalize(encoded.xyz * 2.0 - 1.0);
    if (dot(n, values.eye - p) < 0.0) n = -n;
    // The frame around the normal turns from pixel to pixel in a 4 x 4 pattern that the blur evens out.
    float turn = float((full.x & 3) * 4 + ((full.y & 3) ^ 2)) * (6.2831853 / 16.0);
    vec3 helper = abs(n.z) < 0.9 ? vec3(0.0, 0.0, 1.0) : vec3(1.0, 0.0, 0.0);
    vec3 t = normalize(cross(helper, n));
    vec3 b = cross(n, t);
    float blocked = 0.0;
    for (int i = 0; i < kSamples; ++i) {
        float k = (float(i) + 0.5) / float(kSamples);
        float azimuth = float(i) * kGoldenAngle + turn;
        float spread = sqrt(k);
        vec3 towards = (t * cos(azimuth) + b * sin(azimuth)) * spread + n * sqrt(1.0 - k);
        vec3 s = p + n * (0.05 * values.radius) + towards * values.radius * mix(0.25, 1.0, k);
        vec4 clip = values.viewProj * vec4(s, 1.0);
        if (clip.w <= 1e-6) continue;
        vec3 ndc = clip.xyz / clip.w;
        if (abs(ndc.x) >= 1.0 || abs(ndc.y) >= 1.0) continue;
        ivec2 at = clamp(ivec2((ndc.xy * vec2(0.5, -0.5) + 0.5) * values.sizes.zw), ivec2(0), size - 1);
        float surface = texelFetch(depth, at, 0).r;
        if (surface <= 0.0) continue;
        vec3 q = worldAt(at, surface);
        if (length(q - values.eye) > length(s - values.eye) - 0.02) continue;
        // A surface far in front of the point hides the sample but doesn't shade the point.
        blocked += clamp(3.0 - length(q - p) / values.radius, 0.0, 1.0);
    }
    result = vec4(clamp(1.0 - values.strength * blocked / float(kSamples), 0.0, 1.0));
}
