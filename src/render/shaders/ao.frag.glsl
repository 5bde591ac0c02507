layout(binding = WRN_SAMPLER(0)) uniform sampler2D depth;
layout(binding = WRN_SAMPLER(1)) uniform sampler2D normals;
layout(std140, binding = WRN_UNIFORM(0)) uniform OcclusionValues {
    vec4 values[4];
} values;

layout(location = 0) out vec4 result;

void main0() { result = vec4(1.0); }
