layout(binding = WRN_SAMPLER(0)) uniform samplerCube sky;
layout(std140, binding = WRN_UNIFORM(0)) uniform SkyCamera {
    vec4 right;
    vec4 up;
    vec4 forward;
} values;

layout(location = 0) out vec4 result;

void main0() { result = vec4(1.0); }
