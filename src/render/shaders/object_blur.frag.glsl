// The 5 x 5 outdoor kernel (rows dy = -2..2, weight in x), then the picture's cell: x, y, size in atlas texels.
layout(binding = WRN_SAMPLER(0)) uniform sampler2D objectShadows;
layout(std140, binding = WRN_UNIFORM(0)) uniform ObjectBlur {
    vec4 kernel[25];
    vec4 cell;
} values;

layout(location = 0) out vec4 result;

// The small picture, drawn at full size, is laid into its cell at the picture's size; taps step one cell texel.
// Colours are weighted by cover, so what no object covered blurs to (0, 0, 0, 0).
void main0() {
    float size = values.cell.z;
    vec2 at = (gl_FragCoord.xy - values.cell.xy) / size;
    vec4 sum = vec4(0.0);
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            float weight = values.kernel[(dy + 2) * 5 + dx + 2].x;
            vec4 tap = texture(objectShadows, at + vec2(dx, dy) / size);
            sum += weight * vec4(tap.rgb * tap.a, tap.a);
        }
    result = sum;
}
