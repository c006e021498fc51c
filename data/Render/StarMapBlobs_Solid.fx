// The political map's region surfaces drawn solid: the region's colour
// (MATERIALDIFFUSE) lit by the scene's lights, for views that want the
// territory opaque. Placed by WORLD, the camera from the scene.
include "../Effects/Lib/SceneLighting.fxh"

shared
{
uniform vec4 MaterialDiffuse;
uniform vec4 MaterialEmissive;
}

semantic MATERIALDIFFUSE MaterialDiffuse
semantic MATERIALEMISSIVE MaterialEmissive

vertex VS_Solid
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

fragment PS_Solid
{
in vec3 vNormal;
out vec4 outColour;
void main()
{
    outColour = vec4(MaterialDiffuse.rgb * SceneLight(normalize(vNormal)) + MaterialEmissive.rgb, MaterialDiffuse.a);
}
}

technique Solid level "High"
{
    pass P0
    {
        vertex VS_Solid
        fragment PS_Solid
        depthtest true
        depthwrite true
        blend none
        cull none
    }
}
