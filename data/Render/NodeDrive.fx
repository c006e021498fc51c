// The node-drive tube a ship slides out of: two drive layers (streaks along
// the tube, rings across it) tinted by Colour, added over the scene and faded
// by FadeAmount. Scale stretches the streaks along the tube. The tube's
// placement arrives as World (semantic WORLD); the camera comes from the
// scene.
include "../Effects/Lib/Common.fxh"

shared
{
uniform sampler2D Layer1Map;
uniform sampler2D Layer2Map;
uniform float Scale;
uniform vec4 Colour;
uniform float FadeAmount;
}

vertex VS_NodeDrive
{
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 2) in vec2 inTexCoord;
out vec2 vTexCoord;
void main()
{
    vTexCoord = inTexCoord;
    gl_Position = SceneClipPosition(inPosition);
}
}

fragment PS_NodeDrive
{
in vec2 vTexCoord;
out vec4 outColour;
void main()
{
    // Unbound layers read as size 0: the tube then shows its tint alone.
    vec4 streaks = textureSize(Layer1Map, 0).x > 0 ? texture(Layer1Map, vec2(vTexCoord.x, vTexCoord.y * Scale))
                                                    : vec4(1.0);
    vec4 rings = textureSize(Layer2Map, 0).x > 0 ? texture(Layer2Map, vTexCoord) : vec4(1.0);
    float glow = clamp(streaks.a * 0.7 + rings.a * 0.5, 0.0, 1.0);
    outColour = vec4(Colour.rgb * glow, Colour.a * glow * clamp(FadeAmount, 0.0, 1.0));
}
}

sampler Layer1Map { filter linear  mipfilter linear  address wrap }
sampler Layer2Map { filter linear  mipfilter linear  address wrap }

technique NodeDrive level "High"
{
    pass P0
    {
        vertex VS_NodeDrive
        fragment PS_NodeDrive
        depthtest true
        depthwrite false
        blend add
        cull none
    }
}
