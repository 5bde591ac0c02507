layout(binding = WRN_SAMPLER(0)) uniform sampler2D baseTexture;
layout(binding = WRN_SAMPLER(1)) uniform sampler2D maskTexture;
layout(std140, binding = WRN_UNIFORM(0)) uniform DepthValues {
    vec4 values[2];
} values;

layout(location = 0) out vec4 result;

void main0() { result = vec4(0.5, 0.5, 1.0, 1.0); }
