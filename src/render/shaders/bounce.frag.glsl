layout(binding = WRN_SAMPLER(0)) uniform sampler2D depth;
layout(binding = WRN_SAMPLER(1)) uniform sampler2D normals;
layout(std140, binding = WRN_UNIFORM(0)) uniform BounceValues {
    vec4 values[4];
} values;
layout(std430, binding = WRN_STORAGE(0)) readonly buffer BounceLights { vec4 bounceLights[]; };
layout(std430, binding = WRN_STORAGE(1)) readonly buffer BounceColours { vec4 bounceColours[]; };
layout(std430, binding = WRN_STORAGE(2)) readonly buffer BounceCells { vec4 bounceCells[]; };

layout(location = 0) out vec4 result;

void main0() { result = vec4(0.0); }
