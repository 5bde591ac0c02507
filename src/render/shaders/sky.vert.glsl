// A triangle over the whole target, drawn from three vertices without a vertex buffer.
layout(location = 0) out vec2 uv;

void main0() {
    uv = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    gl_Position = vec4(uv * 2.0 - 1.0, 0.0, 1.0);
}
