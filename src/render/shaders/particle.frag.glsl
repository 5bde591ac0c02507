layout(binding = WRN_SAMPLER(0)) uniform sampler2D particleImage;
layout(std140, binding = WRN_UNIFORM(0)) uniform ParticleAlpha {
    vec4 alphaReference;
} values;

layout(location = 0) out vec4 result;

void main0() { result = vec4(1.0); }
