// The pre-pass of draws that need no texels: depth, and the surface's facing from the slopes of its world place.
layout(location = 3) in vec3 worldPlace;

layout(location = 0) out vec4 result;

void main0() {
    vec3 across = cross(dFdx(worldPlace), dFdy(worldPlace));
    vec3 n = dot(across, across) > 1e-20 ? normalize(across) : vec3(0.0, 0.0, 1.0);
    result = vec4(n * 0.5 + 0.5, 1.0);
}
