// The fragment half of a scene draw's uniforms, at the record's offsets less the vertex half's 752 bytes.
layout(std140, binding = WRN_UNIFORM(0)) uniform SceneFragment {
    layout(offset = 0) vec4 diffuse;
    layout(offset = 16) vec3 lightDirection;
    layout(offset = 32) float hasBaseTexture;
    layout(offset = 36) float alphaReference;
    layout(offset = 40) float unlit;
    layout(offset = 44) float textureAlphaFlag;
    layout(offset = 48) float lightMapValue;
    layout(offset = 52) float lightMapFlagA;
    layout(offset = 56) float lightMapFlagB;
    layout(offset = 60) float hasWallMap;
    layout(offset = 64) vec4 pixelLightColours[3];
    layout(offset = 112) float pixelLightCount2;
    layout(offset = 116) float hasBump;
    layout(offset = 120) float lampShading;
    layout(offset = 124) float lightMapFade;
    layout(offset = 128) vec3 reflectionColour;
    layout(offset = 140) float hasReflection;
    layout(offset = 144) vec3 reflectionRight;
    layout(offset = 156) float reflectionViewAligned;
    layout(offset = 160) vec3 reflectionUp;
    layout(offset = 176) vec3 reflectionForward;
    layout(offset = 192) vec3 emissive;
    layout(offset = 204) float hasEmissive;
    layout(offset = 208) vec2 frameScale;
    layout(offset = 216) float frameOffset;
    layout(offset = 224) float hasLevel;
    layout(offset = 228) float level;
    layout(offset = 232) float isShownLevel;
    layout(offset = 236) float floorOfLevel;
    layout(offset = 240) float caustics;
    layout(offset = 244) float causticsColour_0;
    layout(offset = 248) float causticsColour_1;
    layout(offset = 252) float causticsColour_2;
    layout(offset = 268) float skirtShading;
    layout(offset = 272) float hasMask;
    layout(offset = 276) float maskFlag;
    layout(offset = 288) float overlayWanted;
    layout(offset = 292) float hasOverlay;
    layout(offset = 296) float overlayAmount;
    layout(offset = 304) float materialFlagB;
    layout(offset = 308) float materialFlagC;
    layout(offset = 312) float groundShading;
    layout(offset = 320) vec4 skirtLightMap[2];
    layout(offset = 352) float skirtLightMapAmount;
    layout(offset = 368) float softSkin;
    layout(offset = 372) float skinModeTwo;
    layout(offset = 376) float instanceFlag;
    layout(offset = 384) float highlightKind;
    layout(offset = 388) float highlightValue;
    layout(offset = 400) vec4 highlightColour;
    layout(offset = 416) vec4 highlightRect;
};

// The frame's shared block: shadow casters, the pool light, the sea, neighbour grounds, occlusion, object shadows.
layout(std140, binding = WRN_UNIFORM(1)) uniform SceneShadows {
    layout(offset = 0, row_major) mat4 casterCameras[16];
    layout(offset = 1024) vec4 casterCells[16];
    layout(offset = 1280) vec3 shadeColour;
    layout(offset = 1292) float casterCount;
    layout(offset = 1296) float seaValue;
    layout(offset = 1300) float lastWaterSetting;
    layout(offset = 1304) float gradientCount;
    layout(offset = 1308) float waterStyle;
    layout(offset = 1312, row_major) mat4 lightTexture;
    layout(offset = 1376, row_major) mat4 poolLocal;
    layout(offset = 1440) vec3 sunDirection;
    layout(offset = 1456) float waterLevel;
    layout(offset = 1460) float seaLight;
    layout(offset = 1464) float seaDepthColumns;
    layout(offset = 1468) float seaDepthRows;
    layout(offset = 1472) vec4 neighborGrounds[32];
    layout(offset = 1984) float neighborGroundCount;
    layout(offset = 1988) float occlusionOn;
    layout(offset = 1992) float bounceOnly;
    layout(offset = 1996) float bounceFlag;
    layout(offset = 2000) vec4 objectShadows[5];
    layout(offset = 2080) vec4 litGround[5];
    layout(offset = 2160) vec4 filledLight[2];
    layout(offset = 2192) vec4 seaDepthPlacement;
    layout(offset = 2208) vec4 gradient[64];
    layout(offset = 3232) vec4 shadowsEnd;
};

// Slots 0-7: the draw's own bindings; 8-15: the frame's shared pictures.
layout(binding = WRN_SAMPLER(0)) uniform sampler2D baseTexture;
layout(binding = WRN_SAMPLER(1)) uniform sampler2D lightMapTexture;
layout(binding = WRN_SAMPLER(2)) uniform sampler2D bumpTexture;
layout(binding = WRN_SAMPLER(3)) uniform sampler2D wallMapTexture;
layout(binding = WRN_SAMPLER(4)) uniform sampler2D fadeFromTexture;
layout(binding = WRN_SAMPLER(5)) uniform samplerCube reflectionCube;
layout(binding = WRN_SAMPLER(6)) uniform sampler2D maskTexture;
layout(binding = WRN_SAMPLER(7)) uniform sampler2D overlayTexture;
layout(binding = WRN_SAMPLER(8)) uniform sampler2D zoraShadows;
layout(binding = WRN_SAMPLER(9)) uniform sampler2D objectShadowAtlas;
layout(binding = WRN_SAMPLER(10)) uniform sampler2D objectPlaces;
layout(binding = WRN_SAMPLER(11)) uniform sampler2D objectTable;
layout(binding = WRN_SAMPLER(12)) uniform sampler2D causticsTexture;
layout(binding = WRN_SAMPLER(13)) uniform sampler2D poolShadowMap;
layout(binding = WRN_SAMPLER(14)) uniform sampler2D occlusionTexture;
layout(binding = WRN_SAMPLER(15)) uniform sampler2D tileIndex;

// The scene's sea cells and the lit-ground records.
layout(std430, binding = WRN_STORAGE(0)) readonly buffer SeaCells { vec4 seaCells[]; };
layout(std430, binding = WRN_STORAGE(1)) readonly buffer LitCells { vec4 litCells[]; };

layout(location = 0) in vec2 uv;
layout(location = 1) in vec4 colour;
layout(location = 2) in vec3 light;
layout(location = 3) in vec3 worldPlace;
layout(location = 4) in float zoraShadowed; // 0 none, 1 Zora shadows, 2 object shadows too
layout(location = 5) in vec2 lightUv;
layout(location = 0) out vec4 result;

// What the Zora' shadows leave of the light at a point: each caster's camera finds the point in its atlas
// cell, whose blurred alpha says how far the shade colour takes over. Outdoor cameras also bound the depth, so
// ground far below or above the Zora is left alone; the indoor quad has none.
vec3 zoraShade(vec3 world) {
    vec3 kept = vec3(1.0);
    int count = int(casterCount);
    for (int i = 0; i < 16 && i < count; ++i) {
        vec4 seen = casterCameras[i] * vec4(world, 1.0);
        vec2 inCell = vec2(seen.x, -seen.y) * 0.5 + 0.5;
        if (any(lessThan(inCell, vec2(0.0))) || any(greaterThan(inCell, vec2(1.0)))) continue;
        if (casterCells[i].w == 0.0 && (seen.z < 0.0 || seen.z > 1.0)) continue;
        float cover = texture(zoraShadows, casterCells[i].xy + inCell * 0.25).a;
        kept = min(kept, mix(vec3(1.0), shadeColour, cover));
    }
    return kept;
}

// Whether the floor mask lets an object's shadow lie at a point of a storey: only where that quarter of the
// lot's tile is outdoors. Without a mask, and off the lot or its storeys, shadows lie everywhere.
bool shadowFloor(vec3 world, float storey) {
    vec4 mask = objectShadows[4]; // D, E, lowest level, C
    if (mask.w == 0.0) return true;
    vec4 point = vec4(world, 1.0);
    vec2 local = vec2(dot(objectShadows[1], point), dot(objectShadows[2], point));
    int row = int(storey - mask.z);
    ivec2 tile = ivec2(floor(local));
    if (row < 0 || row >= int(mask.w) || any(lessThan(tile, ivec2(0))) || tile.x >= int(mask.x) ||
        tile.y >= int(mask.y))
        return true;
    vec2 f = local - vec2(tile);
    int quarter = f.x < f.y ? (f.x < 1.0 - f.y ? 0 : 3) : (f.y < 1.0 - f.x ? 1 : 2);
    return texelFetch(tileIndex, ivec2(tile.x, row * int(mask.y) + tile.y), 0)[quarter] > 0.5;
}

// What the objects' shadow pictures leave of the light at a point: the tile's table names up to eight
// placements, each of whose cameras finds the point in its picture's atlas cell.
vec3 objectShade(vec3 world) {
    vec4 area = objectShadows[0]; // x0, y0, w, h
    ivec2 tile = ivec2(floor(world.xy - area.xy));
    if (area.z == 0.0 || any(lessThan(tile, ivec2(0))) || tile.x >= int(area.z) || tile.y >= int(area.w))
        return vec3(1.0);
    vec3 kept = vec3(1.0);
    vec4 point = vec4(world, 1.0);
    for (int side = 0; side < 2; ++side) {
        vec4 rows = texelFetch(objectTable, ivec2(tile.x * 2 + side, tile.y), 0);
        for (int j = 0; j < 4; ++j) {
            int k = int(rows[j]);
            if (k < 0) continue;
            vec4 cell = texelFetch(objectPlaces, ivec2(3, k), 0); // cell x, cell y, size, level
            vec4 rect = texelFetch(objectPlaces, ivec2(4, k), 0);
            if (world.x < rect.x || world.x > rect.y || world.y < rect.z || world.y > rect.w) continue;
            if ((hasLevel != 0.0 && cell.w != level) || !shadowFloor(world, cell.w)) continue;
            vec2 seen = vec2(dot(texelFetch(objectPlaces, ivec2(0, k), 0), point),
                             dot(texelFetch(objectPlaces, ivec2(1, k), 0), point));
            vec2 inPicture = vec2(seen.x, -seen.y) * 0.5 + 0.5;
            if (any(lessThan(inPicture, vec2(0.0))) || any(greaterThan(inPicture, vec2(1.0)))) continue;
            float edge = 0.5 / 2048.0;
            vec2 at = clamp(cell.xy + inPicture * cell.z, cell.xy + edge, cell.xy + cell.z - edge);
            kept = min(kept, mix(vec3(1.0), shadeColour, texture(objectShadowAtlas, at).a));
        }
    }
    return kept;
}

// The pool's caustics at a point: the pool light finds it in the caustics picture, and what stands nearer the
// sun in the pool shadow map keeps them off.
vec3 causticLight(vec3 world) {
    vec4 seen = lightTexture * vec4(world, 1.0);
    if (seen.z > texture(poolShadowMap, seen.xy).r + 0.002) return vec3(0.0);
    return texture(causticsTexture, seen.xy * 4.0).rgb * vec3(causticsColour_0, causticsColour_1, causticsColour_2);
}

// A cut-out mask opens the wall where its texel is clear, as the walls' caps take its holes; mirrored when the
// material says so.
bool cutOut(vec2 at) {
    if (hasMask < 0.5) return false;
    return texture(maskTexture, maskFlag > 0.5 ? vec2(1.0 - at.x, at.y) : at).a < 128.0 / 255.0;
}

void main0() {
    vec4 base = hasBaseTexture != 0.0 ? texture(baseTexture, uv) : vec4(1.0);
    vec4 shade = diffuse * base * colour;
    if (alphaReference > 0.0 && shade.a < alphaReference) discard;
    if (cutOut(uv)) discard;
    if (unlit == 0.0) {
        vec3 kept = zoraShadowed != 0.0 ? zoraShade(worldPlace) : vec3(1.0);
        if (zoraShadowed > 1.5) kept = min(kept, objectShade(worldPlace));
        // What no lamp lights (its object shadows on) takes its light from its light map when it has one, whose
        // texels hold the light times 1 / lightMapValue.
        vec3 lit = zoraShadowed > 1.5 && lightMapValue > 0.0 ? texture(lightMapTexture, lightUv).rgb * lightMapValue
                                                               : light;
        shade.rgb *= lit * kept;
    }
    if (caustics != 0.0) shade.rgb += shade.rgb * causticLight(worldPlace);
    // Slot 14 is read only while the frame drew occlusion (its red) or bounce light (rgb, occlusion in alpha).
    if (occlusionOn != 0.0 || bounceFlag != 0.0) {
        vec4 ambientTexel = texelFetch(occlusionTexture, ivec2(gl_FragCoord.xy), 0);
        if (occlusionOn != 0.0) shade.rgb *= bounceFlag != 0.0 ? ambientTexel.a : ambientTexel.r;
        if (bounceFlag != 0.0) shade.rgb += ambientTexel.rgb * diffuse.rgb;
    }
    result = shade;
}
