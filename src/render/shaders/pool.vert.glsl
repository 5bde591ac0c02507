layout(std140, binding = WRN_UNIFORM(0)) uniform PoolDraw {
    layout(offset = 0, row_major) mat4 viewProj;
    layout(offset = 64, row_major) mat4 model;
    layout(offset = 176) vec2 drift;
    layout(offset = 240) float time;
    layout(offset = 256) vec4 colour;
} pool;

layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;

layout(location = 0) out vec2 bumpAt;
layout(location = 1) out vec4 tint;

void main0() {
    vec4 world = pool.model * vec4(position, 1.0);
    bumpAt = world.xy * 0.25 + pool.drift * pool.time;
    tint = pool.colour;
    gl_Position = pool.viewProj * world;
}
