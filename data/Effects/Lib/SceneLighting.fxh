// The scene's ambient light and its two directional lights, read from the
// library's shared pool: whichever effect the scene block was written into,
// every material that includes this file is lit the same way.
include "Common.fxh"

shared
{
uniform vec4 LightAmbient;
uniform vec3 Light1Dir;
uniform vec4 Light1Diffuse;
uniform vec3 Light2Dir;
uniform vec4 Light2Diffuse;
uniform int numLights;

// The light that reaches a surface of that (normalised) world normal.
vec3 SceneLight(vec3 n)
{
    vec3 light = LightAmbient.rgb;
    if (numLights > 0)
        light += Light1Diffuse.rgb * max(dot(n, -Light1Dir), 0.0);
    if (numLights > 1)
        light += Light2Diffuse.rgb * max(dot(n, -Light2Dir), 0.0);
    return light;
}
}

shared LightAmbient Light1Dir Light1Diffuse Light2Dir Light2Diffuse numLights
