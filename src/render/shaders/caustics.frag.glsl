layout(binding = WRN_SAMPLER(0)) uniform sampler2D causticsImage;
layout(std140, binding = WRN_UNIFORM(0)) uniform CausticsFrame {
    vec4 motion;
    vec4 strength;
} values;

layout(location = 0) out vec4 result;

void main0() { result = vec4(1.0); }
