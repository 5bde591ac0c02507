layout(std140, binding = WRN_UNIFORM(0)) uniform SpriteTarget {
    vec4 targetSize;
} target;

layout(location = 0) in vec2 position;
layout(location = 1) in vec2 coordinates;
layout(location = 2) in vec4 colour;

void main0() { gl_Position = vec4(position / target.targetSize.xy * 2.0 - 1.0, 0.0, 1.0); }
