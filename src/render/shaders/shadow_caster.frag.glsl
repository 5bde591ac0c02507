// A caster's cell is cleared to (1, 1, 1, 0); the Zora covers it with alpha 1, which the blur softens.
layout(location = 0) out vec4 result;

void main0() { result = vec4(0.0, 0.0, 0.0, 1.0); }
