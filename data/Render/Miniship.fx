// Mini ships and trade sector markers on the star map: the mesh's texture
// (TEXTURE) tinted by COLOR, lit softly from the camera's side so that the
// shapes read at any angle. Placement by WORLD; the camera comes from the
// scene. Made by tools/make_miniship_models.py.
include "../Effects/Lib/Common.fxh"

shared
{
uniform vec4 MiniColour;
uniform sampler2D MiniTexture;
}

semantic COLOR MiniColour
semantic TEXTURE MiniTexture
sampler MiniTexture { filter linear  mipfilter none  address wrap }

vertex VS_Miniship
{
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 2) in vec2 inTexCoord;
out vec3 vNormal;
out vec2 vTexCoord;
void main()
{
    vNormal = SceneWorldNormal(inNormal);
    vTexCoord = inTexCoord;
    gl_Position = SceneClipPosition(inPosition);
}
}

fragment PS_Miniship
{
in vec3 vNormal;
in vec2 vTexCoord;
out vec4 outColour;
void main()
{
    vec4 texel = textureSize(MiniTexture, 0).x > 0 ? texture(MiniTexture, vTexCoord) : vec4(1.0);
    float light = 0.55 + 0.45 * abs(normalize(vNormal).z);
    outColour = vec4(MiniColour.rgb * texel.rgb * light, MiniColour.a * texel.a);
}
}

technique Miniship level "High"
{
    pass P0
    {
        vertex VS_Miniship
        fragment PS_Miniship
        depthtest true
        depthwrite true
        blend alpha
        cull none
    }
}
