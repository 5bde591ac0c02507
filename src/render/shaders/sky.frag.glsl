layout(binding = WRN_SAMPLER(0)) uniform samplerCube sky;
layout(std140, binding = WRN_UNIFORM(0)) uniform SkyCamera {
    vec4 right;
    vec4 up;
    vec4 forward;
} values;

layout(location = 0) in vec2 uv;

layout(location = 0) out vec4 result;

// The view ray through this pixel: forward + x * right + y * up at its device coordinates.
void main0() {
    vec2 device = uv * 2.0 - 1.0;
    result = texture(sky, values.forward.xyz + device.x * values.right.xyz + device.y * values.up.xyz);
}
