// A gas cloud of the gas cloud encounter, drawn over its model's parts. The
// hull swells and ripples along its normals in waves WaveSize long that roll
// with TIME (the battle time); the cloud's colour (MATERIALDIFFUSE) is spread
// through wisps of Texture, sampled from the world position, and the cloud
// thins where its surface turns edge-on. The glow of a hit shortens the waves and
// brightens the colour in the code. The camera and the part's world matrix
// come from the scene.
include "../Effects/Lib/Common.fxh"

shared
{
uniform vec4 MaterialDiffuse;
uniform float Time;
uniform float WaveSize;
uniform sampler2D Texture;
}

semantic MATERIALDIFFUSE MaterialDiffuse
semantic TIME Time

vertex VS_GasCloud
{
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inNormal;
out vec3 vWorld;
out vec3 vNormal;
void main()
{
    float wave = max(WaveSize, 1.0);
    float ripple = sin(dot(inPosition, vec3(0.7, 0.5, 0.3)) / wave * 6.2831853 + Time * 1.7);
    vec3 swollen = inPosition + inNormal * (0.08 * wave * ripple);
    vec4 world = WORLD * vec4(swollen, 1.0);
    vWorld = world.xyz;
    vNormal = normalize((WORLD * vec4(inNormal, 0.0)).xyz);
    vec4 clip = VIEWPROJECTION * world;
    clip.z = clip.z * 2.0 - clip.w;
    gl_Position = clip;
}
}

fragment PS_GasCloud
{
in vec3 vWorld;
in vec3 vNormal;
out vec4 outColour;
void main()
{
    vec2 drift = vec2(Time * 0.011, Time * 0.007);
    vec4 wisps = textureSize(Texture, 0).x > 0 ? texture(Texture, (vWorld.xy + vWorld.zz) * 0.02 + drift) : vec4(1.0);
    // Brighter where the surface faces up or down, the way the battle is seen.
    float facing = abs(normalize(vNormal).z);
    float alpha = clamp(MaterialDiffuse.a * (0.35 + 0.65 * wisps.a), 0.0, 1.0);
    outColour = vec4(MaterialDiffuse.rgb * (1.2 + 1.6 * wisps.rgb) * (0.6 + 0.4 * facing), alpha * 0.7);
}
}

sampler Texture { filter linear  mipfilter linear  address wrap }

technique GasCloud level "High"
{
    pass P0
    {
        vertex VS_GasCloud
        fragment PS_GasCloud
        depthtest true
        depthwrite false
        blend alpha
        cull none
    }
}
