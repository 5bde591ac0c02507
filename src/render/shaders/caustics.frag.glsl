layout(binding = WRN_SAMPLER(0)) uniform sampler2D causticsImage;
layout(std140, binding = WRN_UNIFORM(0)) uniform CausticsFrame {
    vec4 cell;   // origin, size
    vec4 colour; // rgb, 1
} values;

layout(location = 0) out vec4 result;

// The current cell of the atlas stretched over the 64 x 64 target.
void main0() {
    vec2 inCell = gl_FragCoord.xy / 64.0;
    result = vec4(texture(causticsImage, values.cell.xy + inCell * values.cell.zw).rgb * values.colour.rgb, 1.0);
}
