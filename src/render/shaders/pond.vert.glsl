layout(std140, binding = WRN_UNIFORM(0)) uniform PondDraw {
    layout(offset = 0, row_major) mat4 viewProj;
    layout(offset = 64, row_major) mat4 model;
    layout(offset = 128) vec3 eye;
    layout(offset = 160) float time;
    layout(offset = 164) float waveSpeed;
    layout(offset = 168) float waveScale;
} pond;

layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 coordinates;
layout(location = 3) in float curvature;

layout(location = 0) out vec2 firstAt;
layout(location = 1) out vec2 secondAt;
layout(location = 2) out vec3 towardEye;

// The two pond pictures turn slowly against each other, one whole turn in 25 s.
void main0() {
    vec4 world = pond.model * vec4(position, 1.0);
    float turn = pond.time * pond.waveSpeed;
    mat2 spin = mat2(cos(turn), sin(turn), -sin(turn), cos(turn));
    firstAt = spin * world.xy * pond.waveScale;
    secondAt = transpose(spin) * world.xy * pond.waveScale;
    towardEye = pond.eye - world.xyz;
    gl_Position = pond.viewProj * world;
}
