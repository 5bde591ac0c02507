layout(binding = WRN_SAMPLER(0)) uniform sampler2D mirrorImage;

layout(location = 0) out vec4 result;

// The mirror picture was drawn over the same screen with left and right swapped, so the glass shows the texel
// at its own position swapped back.
void main0() {
    ivec2 size = textureSize(mirrorImage, 0);
    ivec2 at = clamp(ivec2(size.x - 1 - int(gl_FragCoord.x), int(gl_FragCoord.y)), ivec2(0), size - 1);
    result = vec4(texelFetch(mirrorImage, at, 0).rgb, 1.0);
}
