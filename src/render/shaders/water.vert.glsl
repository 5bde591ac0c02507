layout(std140, binding = WRN_UNIFORM(0)) uniform WaterFrame {
    layout(row_major) mat4 viewProj;
} frame;

layout(location = 0) in vec3 position;
layout(location = 1) in vec2 coordinates;

layout(location = 0) out vec2 uv;

void main0() {
    uv = coordinates;
    gl_Position = frame.viewProj * vec4(position, 1.0);
}
