// The glow around a planet: a flat ring turned to the camera ("NewWorld": a
// side row, the view direction, a third row and the centre) at the circle
// where the lines of sight touch the planet. The ring's inner edge lies on that
// circle (texture u 0) and its outer edge GlowWidth further out (u 1); the
// glow texture fades the haze colour across it.
include "../../Effects/Lib/Common.fxh"

shared
{
uniform vec3 Origin;
uniform mat4 NewWorld;
uniform vec4 HazeColour;
uniform float HazeIntensity;
uniform float Radius;
uniform sampler2D Texture0Param;
uniform float GlowWidth;
}

vertex VS_Glow
{
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 2) in vec2 inTexCoord;
out float vAcross;
void main()
{
    float reach = Radius + inTexCoord.x * GlowWidth;
    vec3 world = Origin + (NewWorld[0].xyz * inPosition.x + NewWorld[2].xyz * inPosition.z) * reach;
    vAcross = inTexCoord.x;
    vec4 clip = VIEWPROJECTION * vec4(world, 1.0);
    clip.z = clip.z * 2.0 - clip.w;
    gl_Position = clip;
}
}

fragment PS_Glow
{
in float vAcross;
out vec4 outColour;
void main()
{
    float fade = texture(Texture0Param, vec2(vAcross, 0.5)).a;
    outColour = vec4(HazeColour.rgb, fade * clamp(HazeIntensity, 0.0, 1.0));
}
}

technique Glow level "High"
{
    pass P0
    {
        vertex VS_Glow
        fragment PS_Glow
        depthtest true
        depthwrite false
        zfunc lessequal
        cull none
        srcblend srcalpha
        destblend one
    }
}
