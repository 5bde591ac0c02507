// The light the lot's floors and the lit objects and Zora near them throw back onto a surface, at a quarter of
// the frame's size: light rising from the floor below and crossing sideways, never what falls from above.
layout(binding = WRN_SAMPLER(0)) uniform sampler2D depth;
layout(binding = WRN_SAMPLER(1)) uniform sampler2D normals;
layout(std140, binding = WRN_UNIFORM(0)) uniform BounceValues {
    layout(offset = 0, row_major) mat4 inverseViewProj;
    layout(offset = 64) vec3 eye;
    layout(offset = 80) vec4 sizes;         // this target's width and height, then the frame's
    layout(offset = 96) vec4 litGround[5];  // world to lot rows; columns, rows, levels, factor; lowest storey
    layout(offset = 176) vec4 filledLight[2]; // origin and cell size; three sizes and the level count
    layout(offset = 208) float ballCount;
} values;
// Six packed colours a cell (+x, -x, +y, -y, +z, -z), each beside the floor's own bounce, and its cover.
layout(std430, binding = WRN_STORAGE(0)) readonly buffer FilledLight { uint filled[]; };
// Three records a ball: centre and radius, then its six packed colours.
layout(std430, binding = WRN_STORAGE(1)) readonly buffer Balls { vec4 balls[]; };
// The direct, indirect and average grids of the floor cells, level by level.
layout(std430, binding = WRN_STORAGE(2)) readonly buffer LitCells { vec4 litCells[]; };

layout(location = 0) out vec4 result;

const float kNoFloor = -9999.0;

vec3 worldAt(ivec2 pixel, float d) {
    vec2 ndc = (vec2(pixel) + 0.5) / values.sizes.zw * vec2(2.0, -2.0) + vec2(-1.0, 1.0);
    vec4 w = values.inverseViewProj * vec4(ndc, d, 1.0);
    return w.xyz / w.w;
}

// A packed colour: bytes of v / 4 + 0.5 in 0 to 255.
vec3 unpacked(uint bits) {
    return (vec3(bits & 255u, (bits >> 8) & 255u, (bits >> 16) & 255u) / 255.0 - 0.5) * 4.0;
}

// The average bounce colour of the highest floor holding up a point in lot tile coordinates.
vec3 floorBounce(vec3 lot) {
    vec4 shape = values.litGround[3];
    ivec2 cell = ivec2(floor(lot.xy * 2.0));
    if (any(lessThan(cell, ivec2(0))) || cell.x >= int(shape.x) || cell.y >= int(shape.y)) return vec3(0.0);
    int cells = int(shape.x) * int(shape.y);
    for (int level = int(shape.z) - 1; level >= 0; --level) {
        int index = level * cells + cell.y * int(shape.x) + cell.x;
        if (litCells[index].w > kNoFloor && lot.z + 0.05 >= litCells[index].w)
            return litCells[2 * int(shape.z) * cells + index].rgb;
    }
    return vec3(0.0);
}

// What reaches a surface of normal n from six packed directions beside the floor's bounce: light travelling
// along +x reaches faces turned to -x, and so on; light travelling down (-z) is no bounce and left out.
vec3 received(vec3 n, vec3 floorLight, uint bits[6]) {
    vec3 sum = vec3(0.0);
    sum += max(-n.x, 0.0) * unpacked(bits[0]) + max(n.x, 0.0) * unpacked(bits[1]);
    sum += max(-n.y, 0.0) * unpacked(bits[2]) + max(n.y, 0.0) * unpacked(bits[3]);
    sum += max(-n.z, 0.0) * unpacked(bits[4]);
    float facing = max(-n.x, 0.0) + max(n.x, 0.0) + max(-n.y, 0.0) + max(n.y, 0.0) + max(-n.z, 0.0);
    return max(sum + facing * floorLight, vec3(0.0));
}

void main0() {
    ivec2 size = ivec2(values.sizes.zw);
    ivec2 full = min(ivec2(gl_FragCoord.xy) * 4, size - 1);
    float d = texelFetch(depth, full, 0).r;
    vec4 encoded = texelFetch(normals, full, 0);
    if (d <= 0.0 || encoded.a == 0.0 || values.litGround[3].z <= 0.0) {
        result = vec4(0.0, 0.0, 0.0, 1.0);
        return;
    }
    vec3 p = worldAt(full, d);
    vec3 n = normalize(encoded.xyz * 2.0 - 1.0);
    if (dot(n, values.eye - p) < 0.0) n = -n;
    vec4 point = vec4(p, 1.0);
    vec3 lot = vec3(dot(values.litGround[0], point), dot(values.litGround[1], point), dot(values.litGround[2], point));
    vec3 floorLight = floorBounce(lot);

    uint bits[6] = uint[6](0x7f7f7fu, 0x7f7f7fu, 0x7f7f7fu, 0x7f7f7fu, 0x7f7f7fu, 0x7f7f7fu);
    ivec3 sides = ivec3(values.filledLight[1].xyz);
    ivec3 cell = ivec3(floor((lot - values.filledLight[0].xyz) / values.filledLight[0].w));
    if (all(greaterThanEqual(cell, ivec3(0))) && all(lessThan(cell, sides))) {
        int index = ((cell.z * sides.y + cell.y) * sides.x + cell.x) * 6;
        for (int k = 0; k < 6; ++k)
            bits[k] = filled[index + k];
    }
    vec3 light = received(n, floorLight, bits);

    // A Zora's ball near the surface stands between it and the floor, and throws its own light instead.
    int count = int(values.ballCount);
    for (int i = 0; i < count; ++i) {
        vec4 ball = balls[3 * i];
        vec3 towards = ball.xyz - p;
        float far = max(dot(towards, towards), 1e-4);
        float share = clamp(ball.w * ball.w / far, 0.0, 1.0) * max(dot(n, towards * inversesqrt(far)), 0.0);
        if (share <= 0.0) continue;
        vec4 first = balls[3 * i + 1];
        vec4 second = balls[3 * i + 2];
        uint own[6] = uint[6](floatBitsToUint(first.x), floatBitsToUint(first.y), floatBitsToUint(first.z),
                              floatBitsToUint(first.w), floatBitsToUint(second.x), floatBitsToUint(second.y));
        light = mix(light, received(n, floorLight, own), share);
    }
    result = vec4(light * values.litGround[3].w, 1.0);
}
