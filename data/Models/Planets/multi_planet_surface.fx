// A planet's surface in three passes over the same sphere: the ground (surface
// texture with detail noise, lit by the scene, with the population's lights
// showing on the night side), the atmosphere's clouds blended over it, and
// the "Haze" pass, which brightens the limb with the haze colour. The planet
// renderer skips the haze pass when the haze intensity is 0.
// Textures: 0 noise, 1 surface, 2 population lights, 3 atmosphere, 4 glow.
include "../../Effects/Lib/SceneLighting.fxh"

shared
{
uniform mat4 VIEWINVERSE;
uniform sampler2D Texture0Param;
uniform sampler2D Texture1Param;
uniform sampler2D Texture2Param;
uniform sampler2D Texture3Param;
uniform mat4 TEXTURETRANSFORM0PARAM;
uniform mat4 TEXTURETRANSFORM1PARAM;
uniform float PLANETRADIUS;
uniform float PLANETSCALE;
uniform vec4 HazeColour;
uniform float HazeIntensity;
}

shared VIEWINVERSE

vertex VS_Planet
{
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 2) in vec2 inTexCoord;
out vec3 vNormal;
out vec3 vWorld;
out vec2 vSurfaceUV;
out vec2 vNoiseUV;
out vec2 vUV;
void main()
{
    vNormal = SceneWorldNormal(inNormal);
    vWorld = (WORLD * vec4(inPosition, 1.0)).xyz;
    vUV = inTexCoord;
    vSurfaceUV = (TEXTURETRANSFORM0PARAM * vec4(inTexCoord, 0.0, 1.0)).xy;
    vNoiseUV = (TEXTURETRANSFORM1PARAM * vec4(inTexCoord, 0.0, 1.0)).xy;
    gl_Position = SceneClipPosition(inPosition);
}
}

fragment PS_Ground
{
in vec3 vNormal;
in vec3 vWorld;
in vec2 vSurfaceUV;
in vec2 vNoiseUV;
in vec2 vUV;
out vec4 outColour;
void main()
{
    vec3 n = normalize(vNormal);
    vec3 light = SceneLight(n);
    // Noise of 0.5 leaves the surface as it is.
    float detail = 0.75 + 0.5 * texture(Texture0Param, vNoiseUV).r;
    vec3 ground = texture(Texture1Param, vSurfaceUV).rgb * detail * light;
    float night = clamp(1.0 - max(max(light.r, light.g), light.b), 0.0, 1.0);
    vec3 cities = texture(Texture2Param, vUV).rgb * night;
    outColour = vec4(ground + cities, 1.0);
}
}

fragment PS_Clouds
{
in vec3 vNormal;
in vec3 vWorld;
in vec2 vSurfaceUV;
in vec2 vNoiseUV;
in vec2 vUV;
out vec4 outColour;
void main()
{
    vec4 clouds = texture(Texture3Param, vSurfaceUV * vec2(1.3, 1.0));
    outColour = vec4(clouds.rgb * SceneLight(normalize(vNormal)), clouds.a);
}
}

fragment PS_Haze
{
in vec3 vNormal;
in vec3 vWorld;
in vec2 vSurfaceUV;
in vec2 vNoiseUV;
in vec2 vUV;
out vec4 outColour;
void main()
{
    vec3 toEye = normalize(VIEWINVERSE[3].xyz - vWorld);
    float rim = pow(1.0 - clamp(dot(normalize(vNormal), toEye), 0.0, 1.0), 3.0);
    outColour = vec4(HazeColour.rgb, rim * HazeIntensity);
}
}

technique Planet level "High"
{
    pass Ground
    {
        vertex VS_Planet
        fragment PS_Ground
        depthtest true
        depthwrite true
        cull none
        blend none
    }
    pass Atmosphere
    {
        vertex VS_Planet
        fragment PS_Clouds
        depthtest true
        depthwrite false
        zfunc lessequal
        cull none
        blend alpha
    }
    pass Haze
    {
        vertex VS_Planet
        fragment PS_Haze
        depthtest true
        depthwrite false
        zfunc lessequal
        cull none
        srcblend srcalpha
        destblend one
    }
}
