layout(std140, binding = WRN_UNIFORM(0)) uniform SpriteTarget {
    vec4 targetSize;
} target;

layout(location = 0) in vec2 position;
layout(location = 1) in vec2 coordinates;
layout(location = 2) in vec4 colour;

layout(location = 0) out vec2 uv;
layout(location = 1) out vec4 tint;

// Pixels with y down onto the target, whose clip space has y up.
void main0() {
    vec2 clip = position / target.targetSize.xy * 2.0 - 1.0;
    gl_Position = vec4(clip.x, -clip.y, 0.0, 1.0);
    uv = coordinates;
    tint = colour;
}
