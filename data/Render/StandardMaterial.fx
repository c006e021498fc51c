// The standard material of meshes whose .X material names no effect: the
// material's Diffuse colour (its alpha marks it translucent), Specular, Power
// and Emissive, modulated by Texture0 when the material has one, lit by the
// scene's ambient light and two directional lights from the shared pool.
// The per-object parameters that each drawn object may set: player colour,
// cloak and ghost colour, intangibility, a manual fade and one clip plane.
include "../Effects/Lib/SceneLighting.fxh"

shared
{
uniform vec4 Diffuse;
uniform vec3 Specular;
uniform float Power;
uniform vec3 Emissive;
uniform sampler2D Texture0;
uniform int usePlayerColour;
uniform vec4 playerColour_f;
uniform float cloakInterp;
uniform vec4 ghostColor_f;
uniform float intangInterp;
uniform float manualFadeAmount;
uniform int enabledClipPlanes;
uniform vec4 clipPlane0;
}

vertex VS_Standard
{
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 2) in vec2 inTexCoord;
out vec3 vNormal;
out vec2 vTexCoord;
out vec3 vWorld;
void main()
{
    vNormal = SceneWorldNormal(inNormal);
    vTexCoord = inTexCoord;
    vWorld = (WORLD * vec4(inPosition, 1.0)).xyz;
    gl_Position = SceneClipPosition(inPosition);
}
}

fragment PS_Standard
{
in vec3 vNormal;
in vec2 vTexCoord;
in vec3 vWorld;
out vec4 outColour;
void main()
{
    // One user clip plane in world space: the negative side is cut away.
    if ((enabledClipPlanes & 1) != 0 && dot(clipPlane0.xyz, vWorld) + clipPlane0.w < 0.0)
        discard;
    vec4 colour = Diffuse;
    // An unbound sampler reads as size 0: untextured materials keep their colour.
    if (textureSize(Texture0, 0).x > 0)
        colour *= texture(Texture0, vTexCoord);
    if (usePlayerColour != 0)
        colour.rgb *= playerColour_f.rgb;
    vec3 lit = colour.rgb * SceneLight(normalize(vNormal)) + Emissive;
    // A cloaking ship fades towards its ghost colour.
    lit = mix(lit, ghostColor_f.rgb, clamp(cloakInterp, 0.0, 1.0));
    float alpha = colour.a * manualFadeAmount * clamp(intangInterp, 0.0, 1.0);
    outColour = vec4(lit, alpha);
}
}

technique Opaque level "High"
{
    pass P0
    {
        vertex VS_Standard
        fragment PS_Standard
        depthtest true
        depthwrite true
        blend none
        cull none
    }
}

technique Translucent level "Medium"
{
    pass P0
    {
        vertex VS_Standard
        fragment PS_Standard
        depthtest true
        depthwrite false
        blend alpha
        cull none
    }
}
