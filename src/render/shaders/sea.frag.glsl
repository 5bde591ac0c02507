layout(binding = WRN_SAMPLER(0)) uniform sampler2D reflection;
layout(binding = WRN_SAMPLER(1)) uniform sampler2D bump;

layout(location = 0) in vec2 bumpAt;
layout(location = 1) in vec3 shift;
layout(location = 2) in vec4 tint;

layout(location = 0) out vec4 result;

// The sea's mirror was drawn over the same screen with left and right swapped; the bump picture's slope pushes
// the texel read aside (not at all for a flat (128, 128, 255)), and the tint takes over by its alpha.
void main0() {
    ivec2 size = textureSize(reflection, 0);
    vec2 slope = (texture(bump, bumpAt).xy * 255.0 - 128.0) / 127.0;
    ivec2 at = ivec2(size.x - 1 - int(gl_FragCoord.x), int(gl_FragCoord.y)) + ivec2(slope * 8.0);
    vec3 seen = texelFetch(reflection, clamp(at, ivec2(0), size - 1), 0).rgb;
    result = vec4(clamp(mix(seen, tint.rgb, clamp(tint.a, 0.0, 1.0)) + shift, 0.0, 1.0), 1.0);
}
