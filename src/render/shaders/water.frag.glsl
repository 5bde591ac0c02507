layout(binding = WRN_SAMPLER(0)) uniform sampler2D reflection;
layout(binding = WRN_SAMPLER(1)) uniform sampler2D waterPicture;
layout(std140, binding = WRN_UNIFORM(0)) uniform WaterValues {
    vec4 values[3];
} values;

layout(location = 0) out vec4 result;

void main0() { result = vec4(0.4, 0.6, 0.9, 0.6); }
