layout(std140, binding = WRN_UNIFORM(0)) uniform SeaDraw {
    layout(offset = 0, row_major) mat4 viewProj;
    layout(offset = 64, row_major) mat4 model;
    layout(offset = 144) float time;
    layout(offset = 160) vec3 colourShift;
    layout(offset = 176) vec4 tint;
} sea;

layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 coordinates;
layout(location = 3) in float curvature;

layout(location = 0) out vec2 bumpAt;
layout(location = 1) out vec3 shift;
layout(location = 2) out vec4 tint;

void main0() {
    vec4 world = sea.model * vec4(position, 1.0);
    bumpAt = world.xy * 0.125 + vec2(0.01, 0.013) * sea.time;
    shift = sea.colourShift;
    tint = sea.tint;
    gl_Position = sea.viewProj * world;
}
