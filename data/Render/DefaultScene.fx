// The strategy layer's default scene effect: meshes of the star map (stars,
// planets, markers) in one colour per draw ("Diffuse"), lit by the scene's
// ambient light and up to two directional lights, plus "Emissive".
shared
{
uniform mat4 WORLD;
uniform mat4 VIEWPROJECTION;
uniform vec4 LightAmbient;
uniform vec3 Light1Dir;
uniform vec4 Light1Diffuse;
uniform vec3 Light2Dir;
uniform vec4 Light2Diffuse;
uniform int numLights;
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
    vNormal = (WORLD * vec4(inNormal, 0.0)).xyz;
    gl_Position = VIEWPROJECTION * (WORLD * vec4(inPosition, 1.0));
    // The projection's depth runs from 0 to 1, GL's from -1 to 1.
    gl_Position.z = gl_Position.z * 2.0 - gl_Position.w;
}
}

fragment PS_Scene
{
in vec3 vNormal;
out vec4 outColour;
void main()
{
    vec3 n = normalize(vNormal);
    vec3 light = LightAmbient.rgb;
    if (numLights > 0)
        light += Light1Diffuse.rgb * max(dot(n, -Light1Dir), 0.0);
    if (numLights > 1)
        light += Light2Diffuse.rgb * max(dot(n, -Light2Dir), 0.0);
    outColour = vec4(Diffuse.rgb * light + Emissive.rgb, Diffuse.a);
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
