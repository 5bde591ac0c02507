layout(std140, binding = WRN_UNIFORM(0)) uniform MirrorDraw {
    layout(row_major) mat4 viewProj;
    layout(row_major) mat4 model;
} frame;

layout(location = 0) in vec3 position;

void main0() { gl_Position = frame.viewProj * (frame.model * vec4(position, 1.0)); }
