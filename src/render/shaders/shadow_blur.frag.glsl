// Kernel A (rows dy = -3..3 of 7 taps, weight in x), kernel B, then the indoor flag of each atlas cell.
layout(binding = WRN_SAMPLER(0)) uniform sampler2D atlas;
layout(std140, binding = WRN_UNIFORM(0)) uniform ShadowBlur {
    vec4 kernels[114];
} values;

layout(location = 0) out vec4 result;

const int kCell = 128;
const int kKernelB = 49;
const int kIndoorFlags = 98;

// Indoor shadows lie on the floor right under the Zora and take the narrower kernel; taps stay in the cell, so
// one Zora's shadow never bleeds into its neighbour's.
void main0() {
    ivec2 at = ivec2(gl_FragCoord.xy);
    ivec2 cell = at / kCell;
    int caster = cell.y * 4 + cell.x;
    int kernel = values.kernels[kIndoorFlags + caster].x != 0.0 ? 0 : kKernelB;
    ivec2 low = cell * kCell;
    ivec2 high = low + ivec2(kCell - 1);
    vec4 sum = vec4(0.0);
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx) {
            float weight = values.kernels[kernel + (dy + 3) * 7 + dx + 3].x;
            if (weight != 0.0) sum += weight * texelFetch(atlas, clamp(at + ivec2(dx, dy), low, high), 0);
        }
    result = sum;
}
