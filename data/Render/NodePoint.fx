// The node point's ring, made by tools/make_terrain_models.py. The band model lies in the
// x-z plane with unit outer radius; it is sized by Radius, turned by NewWorld
// (right, forward from the camera, up) so it always faces the camera, and
// placed at Origin. The band's texture gives the glow, tinted by HazeColour
// and HazeIntensity; GlowWidth above 1 widens the glow, below 1 narrows it.
// The camera comes from the scene.
include "../Effects/Lib/Common.fxh"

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

vertex VS_NodePointRing
{
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 2) in vec2 inTexCoord;
out vec2 vTexCoord;
void main()
{
    vTexCoord = inTexCoord;
    vec3 world = Origin + (NewWorld * vec4(inPosition * Radius, 0.0)).xyz;
    vec4 clip = VIEWPROJECTION * vec4(world, 1.0);
    clip.z = clip.z * 2.0 - clip.w;
    gl_Position = clip;
}
}

fragment PS_NodePointRing
{
in vec2 vTexCoord;
out vec4 outColour;
void main()
{
    // An unbound texture reads as size 0: the band then glows evenly.
    vec4 band = textureSize(Texture0Param, 0).x > 0 ? texture(Texture0Param, vTexCoord) : vec4(1.0);
    float glow = pow(clamp(band.a, 0.0, 1.0), 1.0 / max(GlowWidth, 0.05));
    outColour = vec4(HazeColour.rgb * band.rgb * HazeIntensity * glow, HazeColour.a * glow);
}
}

sampler Texture0Param { filter linear  mipfilter linear  address wrap }

technique NodePointRing level "High"
{
    pass P0
    {
        vertex VS_NodePointRing
        fragment PS_NodePointRing
        depthtest true
        depthwrite false
        blend add
        cull none
    }
}
