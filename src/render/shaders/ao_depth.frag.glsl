// The pre-pass of draws with an alpha test, a mask or lamp shading: the base texel's alpha test and the mask's
// cut-outs as the scene shader runs them, so both passes keep the same pixels.
layout(std140, binding = WRN_UNIFORM(0)) uniform SceneFragment {
    layout(offset = 0) vec4 diffuse;
    layout(offset = 32) float hasBaseTexture;
    layout(offset = 36) float alphaReference;
    layout(offset = 272) float hasMask;
    layout(offset = 276) float maskFlag;
};

layout(binding = WRN_SAMPLER(0)) uniform sampler2D baseTexture;
layout(binding = WRN_SAMPLER(1)) uniform sampler2D maskTexture;

layout(location = 0) in vec2 uv;
layout(location = 1) in vec4 colour;
layout(location = 3) in vec3 worldPlace;

layout(location = 0) out vec4 result;

void main0() {
    vec4 base = hasBaseTexture != 0.0 ? texture(baseTexture, uv) : vec4(1.0);
    if (alphaReference > 0.0 && diffuse.a * base.a * colour.a < alphaReference) discard;
    if (hasMask > 0.5 && texture(maskTexture, maskFlag > 0.5 ? vec2(1.0 - uv.x, uv.y) : uv).a < 128.0 / 255.0)
        discard;
    vec3 across = cross(dFdx(worldPlace), dFdy(worldPlace));
    vec3 n = dot(across, across) > 1e-20 ? normalize(across) : vec3(0.0, 0.0, 1.0);
    result = vec4(n * 0.5 + 0.5, 1.0);
}
