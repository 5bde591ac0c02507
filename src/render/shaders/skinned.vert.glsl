// The vertex half of a scene draw's uniforms: the same bytes, at the same offsets, as the renderer's record.
layout(std140, binding = WRN_UNIFORM(0)) uniform SceneVertex {
    layout(offset = 0, row_major) mat4 viewProj;
    layout(offset = 64, row_major) mat4 model;
    layout(offset = 128) vec3 ambient;
    layout(offset = 140) float ambientMode;
    layout(offset = 144) vec4 lightPositions[8];
    layout(offset = 272) vec4 lightColours[8];
    layout(offset = 400) vec4 lightDirections[8];
    layout(offset = 528) vec4 lightCones[8];
    layout(offset = 656) vec3 fillColour;
    layout(offset = 668) float fillAmount;
    layout(offset = 672) float pixelLightCount;
    layout(offset = 676) float pixelLights_0;
    layout(offset = 680) float pixelLights_1;
    layout(offset = 684) float pixelLights_2;
    layout(offset = 688) vec3 eye;
    layout(offset = 704) vec3 specular;
    layout(offset = 716) float specularPower;
    layout(offset = 720) uint jointRow;
    layout(offset = 724) int morphRow;
    layout(offset = 736) vec4 eyes;
};

layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 coordinates;
layout(location = 3) in float curvature;
layout(location = 6) in vec2 secondCoordinates;
layout(location = 7) in vec3 tangent;
layout(location = 8) in vec3 bitangent;
layout(location = 4) in uvec4 joints;
layout(location = 5) in vec4 weights;
layout(location = 9) in uint morphBlock;
layout(location = 10) in vec2 eyePair;

// Joint matrices and morph weights in rows of three vec4s; the mesh's morph records.
layout(std430, binding = WRN_STORAGE(0)) readonly buffer JointPool { vec4 jointPool[]; };
layout(std430, binding = WRN_STORAGE(1)) readonly buffer SkinRecords { vec4 skinRecords[]; };

layout(location = 0) out vec2 uv;

void main0() {
    uv = coordinates;
    gl_Position = viewProj * model * vec4(position, 1.0);
}
