layout(binding = WRN_SAMPLER(0)) uniform sampler2D reflection;
layout(binding = WRN_SAMPLER(1)) uniform sampler2D bump;

layout(location = 0) out vec4 result;

void main0() { result = vec4(1.0); }
