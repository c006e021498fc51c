// The political map's region surfaces: a translucent shell in the region's
// colour (MATERIALDIFFUSE), so that a territory glows with the stars seen
// through it.
// Lit by the scene's lights (MATERIALAMBIENT, MATERIALSPECULAR, MATERIALPOWER);
// placed by WORLD, the camera from the scene.
include "../Effects/Lib/SceneLighting.fxh"

shared
{
uniform vec4 MaterialDiffuse;
uniform vec4 MaterialSpecular;
uniform float MaterialPower;
uniform vec4 MaterialEmissive;
uniform vec4 MaterialAmbient;
}

semantic MATERIALDIFFUSE MaterialDiffuse
semantic MATERIALSPECULAR MaterialSpecular
semantic MATERIALPOWER MaterialPower
semantic MATERIALEMISSIVE MaterialEmissive
semantic MATERIALAMBIENT MaterialAmbient

vertex VS_Glow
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

fragment PS_Glow
{
in vec3 vNormal;
out vec4 outColour;
void main()
{
    vec3 n = normalize(vNormal);
    vec3 lit = MaterialAmbient.rgb * 0.4 + MaterialDiffuse.rgb * SceneLight(n) * 0.6 + MaterialEmissive.rgb * 0.0;
    float shine = pow(clamp(abs(n.z), 0.0, 1.0), max(MaterialPower, 1.0)) * 0.2;
    outColour = vec4(lit + MaterialSpecular.rgb * shine, clamp(MaterialDiffuse.a * 0.45, 0.0, 1.0));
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
        blend alpha
        cull none
    }
}
