layout(binding = WRN_SAMPLER(0)) uniform sampler2D depth;

layout(location = 0) out vec4 result;

void main0() { result = vec4(1.0); }
