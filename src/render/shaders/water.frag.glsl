layout(binding = WRN_SAMPLER(0)) uniform sampler2D reflection;
layout(binding = WRN_SAMPLER(1)) uniform sampler2D waterPicture;
layout(std140, binding = WRN_UNIFORM(0)) uniform WaterValues {
    vec4 tint;  // rgb and how far it takes over
    vec4 wave;  // target width and height, wave size and speed
    vec4 extra; // blend, time
} values;

layout(location = 0) in vec2 uv;

layout(location = 0) out vec4 result;

// The water reflection was drawn over the same screen with left and right swapped; the waves push the texel read
// aside, and the tint takes over by its alpha.
void main0() {
    vec2 size = values.wave.xy;
    vec2 moving = uv + vec2(values.extra.y * values.wave.w * 0.01);
    vec2 slope = (texture(waterPicture, moving).xy * 255.0 - 128.0) / 127.0 * values.wave.z;
    ivec2 at = ivec2(int(size.x) - 1 - int(gl_FragCoord.x), int(gl_FragCoord.y)) + ivec2(slope * 8.0);
    vec3 seen = texelFetch(reflection, clamp(at, ivec2(0), ivec2(size) - 1), 0).rgb;
    result = vec4(mix(seen, values.tint.rgb, clamp(values.tint.a, 0.0, 1.0)), 1.0);
}
