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
layout(location = 3) in float vertexAlpha;
layout(location = 6) in vec2 secondCoordinates;
layout(location = 7) in vec3 vertexColour;
layout(location = 8) in vec3 tangent;
layout(location = 4) in uvec4 joints;
layout(location = 5) in vec4 weights;
layout(location = 9) in uint morphBlock;
layout(location = 10) in vec2 eyePair;

// Joint matrices and morph weights in rows of three vec4s; the mesh's morph records.
layout(std430, binding = WRN_STORAGE(0)) readonly buffer JointPool { vec4 jointPool[]; };
layout(std430, binding = WRN_STORAGE(1)) readonly buffer SkinRecords { vec4 skinRecords[]; };

layout(location = 0) out vec2 uv;
layout(location = 1) out vec4 colour;
layout(location = 2) out vec3 light;
layout(location = 3) out vec3 worldPlace;
// Zora take no Zora shadows: their own blurred outline would darken them all over.
layout(location = 4) out float zoraShadowed;
layout(location = 5) out vec2 lightUv; // Zora have no light map

const uint kNoRow = 0xFFFFFFFFu;

// The ambient plus each lamp's colour by max(0, n . L): a directional lamp along its direction, a point lamp
// towards its position, weakened by 1 / (1 + falloff d^2) and nothing past its range.
vec3 lampLight(vec3 world, vec3 n) {
    vec3 sum = ambient;
    for (int i = 0; i < 8; ++i) {
        vec4 place = lightPositions[i];
        vec3 colour = lightColours[i].rgb;
        if (place.w > 0.0) {
            vec3 towards = lightDirections[i].xyz - world;
            float d2 = dot(towards, towards);
            if (d2 <= place.w && d2 > 0.0)
                sum += colour * max(0.0, dot(n, towards * inversesqrt(d2))) / (1.0 + lightDirections[i].w * d2);
        } else {
            sum += colour * max(0.0, dot(n, place.xyz));
        }
    }
    return sum;
}

// One joint's three rows as a matrix that takes column vectors.
mat4 jointMatrix(uint bone) {
    uint at = (jointRow + bone) * 3u;
    return transpose(mat4(jointPool[at], jointPool[at + 1u], jointPool[at + 2u], vec4(0.0, 0.0, 0.0, 1.0)));
}

// The morph deltas of this vertex, weighted by the instance's morph weights.
void addMorphs(inout vec3 place, inout vec3 towards) {
    if (morphBlock == kNoRow || morphRow < 0) return;
    uint at = morphBlock * 16u;
    for (uint slot = 0u; slot < 8u; ++slot) {
        vec4 delta = skinRecords[at + slot];
        uint number = uint(delta.w);
        float weight = jointPool[uint(morphRow) + number / 4u][number % 4u];
        place += weight * delta.xyz;
        towards += weight * skinRecords[at + 8u + slot].xyz;
    }
}

void main0() {
    vec3 place = position;
    vec3 towards = normal;
    addMorphs(place, towards);
    vec4 posed = vec4(place, 1.0);
    vec3 posedNormal = towards;
    // A vertex bound to no joint stays where it was modelled.
    if (jointRow != kNoRow && dot(weights, vec4(1.0)) > 0.0) {
        mat4 blend = weights.x * jointMatrix(joints.x) + weights.y * jointMatrix(joints.y) +
                     weights.z * jointMatrix(joints.z) + weights.w * jointMatrix(joints.w);
        posed = blend * posed;
        posedNormal = mat3(blend) * towards;
    }
    vec4 world = model * vec4(posed.xyz, 1.0);
    uv = coordinates;
    colour = vec4(vertexColour, vertexAlpha);
    // A draw no lamp lights (ambientMode 0: floors, walls, the ground) is lit by its light map alone, which isn't
    // shaded yet: it is drawn at full light rather than black.
    light = ambientMode == 0.0 ? vec3(1.0) : lampLight(world.xyz, normalize(mat3(model) * posedNormal));
    worldPlace = world.xyz;
    zoraShadowed = 0.0;
    lightUv = secondCoordinates;
    gl_Position = viewProj * world;
}
