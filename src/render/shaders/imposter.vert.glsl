layout(std140, binding = WRN_UNIFORM(0)) uniform ImposterFrame {
    layout(row_major) mat4 viewProj;
} frame;

layout(location = 0) in vec3 position;
layout(location = 1) in vec2 coordinates;
layout(location = 2) in vec2 atlasCoordinates;

layout(location = 0) out vec2 uv;
layout(location = 1) out vec2 secondUv;

void main0() {
    gl_Position = frame.viewProj * vec4(position, 1.0);
    uv = coordinates;
    secondUv = atlasCoordinates;
}
