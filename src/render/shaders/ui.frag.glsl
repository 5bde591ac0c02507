layout(binding = WRN_SAMPLER(0)) uniform sampler2D spriteTexture;
layout(std140, binding = WRN_UNIFORM(0)) uniform SpriteTexture {
    vec4 textureSize;
} values;

layout(location = 0) in vec2 uv;
layout(location = 1) in vec4 tint;

layout(location = 0) out vec4 result;

void main0() { result = texture(spriteTexture, uv) * tint; }
