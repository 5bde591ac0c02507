layout(binding = WRN_SAMPLER(0)) uniform sampler2D atlas;
layout(std140, binding = WRN_UNIFORM(0)) uniform ShadowBlur {
    vec4 kernels[114];
} values;

layout(location = 0) out vec4 result;

void main0() { result = vec4(1.0); }
