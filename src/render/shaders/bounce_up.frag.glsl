layout(binding = WRN_SAMPLER(0)) uniform sampler2D bounce;
layout(binding = WRN_SAMPLER(1)) uniform sampler2D halfDepth;
layout(binding = WRN_SAMPLER(2)) uniform sampler2D depth;
layout(binding = WRN_SAMPLER(3)) uniform sampler2D normals;

layout(location = 0) out vec4 result;

void main0() { result = vec4(0.0); }
