layout(binding = WRN_SAMPLER(0)) uniform samplerCube environment;
layout(binding = WRN_SAMPLER(1)) uniform sampler2D firstWaves;
layout(binding = WRN_SAMPLER(2)) uniform sampler2D secondWaves;
layout(std140, binding = WRN_UNIFORM(0)) uniform PondLight {
    vec4 colour; // the lighting's colour and 1
} light;

layout(location = 0) in vec2 firstAt;
layout(location = 1) in vec2 secondAt;
layout(location = 2) in vec3 towardEye;

layout(location = 0) out vec4 result;

// The environment seen in the surface tilted by the two wave pictures, lit by the lighting's colour.
void main0() {
    vec2 slope = texture(firstWaves, firstAt).xy + texture(secondWaves, secondAt).xy - 1.0;
    vec3 n = normalize(vec3(slope * 0.5, 1.0));
    vec3 seen = texture(environment, reflect(-normalize(towardEye), n)).rgb * light.colour.rgb;
    float alpha = 0.7;
    result = vec4(seen * alpha, alpha);
}
