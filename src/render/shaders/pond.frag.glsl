layout(binding = WRN_SAMPLER(0)) uniform sampler2D reflection;
layout(binding = WRN_SAMPLER(1)) uniform sampler2D bump;
layout(binding = WRN_SAMPLER(2)) uniform sampler2D bottom;
layout(std140, binding = WRN_UNIFORM(0)) uniform PondValues {
    vec4 values[4];
} values;

layout(location = 0) out vec4 result;

void main0() { result = vec4(1.0); }
