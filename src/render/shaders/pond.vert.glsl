layout(std140, binding = WRN_UNIFORM(0)) uniform PondDraw {
    mat4 viewProj;
    mat4 model;
} frame;

layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 coordinates;
layout(location = 3) in float curvature;

void main0() { gl_Position = frame.viewProj * vec4(position, 1.0); }
