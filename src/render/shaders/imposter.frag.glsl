layout(binding = WRN_SAMPLER(0)) uniform sampler2D imposterTexture;
layout(std140, binding = WRN_UNIFORM(0)) uniform ImposterValues {
    vec4 light;
} values;

layout(location = 0) out vec4 result;

void main0() { result = vec4(1.0); }
