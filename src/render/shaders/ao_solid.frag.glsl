
layout(location = 0) out vec4 result;

void main0() { result = vec4(0.5, 0.5, 1.0, 1.0); }
