layout(location = 0) out vec4 result;

// The depth seen from the pool light; 1 where nothing stands.
void main0() { result = vec4(gl_FragCoord.z); }
