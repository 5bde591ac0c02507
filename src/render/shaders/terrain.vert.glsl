layout(std140, binding = WRN_UNIFORM(0)) uniform TerrainFrame {
    layout(row_major) mat4 viewProj;
} frame;

layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 coordinates;

layout(location = 0) out vec3 world;
layout(location = 1) out vec2 grid;

void main0() {
    gl_Position = frame.viewProj * vec4(position, 1.0);
    world = position;
    grid = coordinates;
}
