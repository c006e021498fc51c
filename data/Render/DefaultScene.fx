// The strategy layer's default scene effect: meshes of the star map (stars,
// planets, markers) in one colour per draw ("Diffuse"), lit by the scene's
// ambient light and up to two directional lights, plus "Emissive".
include "../Effects/Lib/SceneLighting.fxh"

shared
{
uniform vec4 Diffuse;
uniform vec4 Emissive;
}

vertex VS_Scene
{
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inNormal;
out vec3 vNormal;
void main()
{
    vNormal = SceneWorldNormal(inNormal);
    gl_Position = SceneClipPosition(inPosition);
}
}

fragment PS_Scene
{
in vec3 vNormal;
out vec4 outColour;
void main()
{
    outColour = vec4(Diffuse.rgb * SceneLight(normalize(vNormal)) + Emissive.rgb, Diffuse.a);
}
}

technique Scene level "High"
{
    pass P0
    {
        vertex VS_Scene
        fragment PS_Scene
        depthtest true
        depthwrite true
        blend none
        cull back
    }
}
