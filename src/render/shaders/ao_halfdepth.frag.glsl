// The depth of each half-size texel: the full-size texel the occlusion pass reads for it.
layout(binding = WRN_SAMPLER(0)) uniform sampler2D depth;

layout(location = 0) out vec4 result;

void main0() {
    ivec2 at = min(ivec2(gl_FragCoord.xy) * 2, textureSize(depth, 0) - 1);
    result = vec4(texelFetch(depth, at, 0).r);
}
