layout(binding = WRN_SAMPLER(0)) uniform sampler2D particleImage;
layout(std140, binding = WRN_UNIFORM(0)) uniform ParticleAlpha {
    vec4 alphaReference;
} values;

layout(location = 0) in vec2 uv;
layout(location = 1) in vec4 tint;

layout(location = 0) out vec4 result;

void main0() {
    result = texture(particleImage, uv) * tint;
    if (values.alphaReference.x > 0.0 && result.a < values.alphaReference.x) discard;
}
