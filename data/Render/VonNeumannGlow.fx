// The glow of a Von Neumann transfer, drawn over a target's model parts
// while a machine collects it (it dissolves into the machine) or a new
// machine materialises. The hull burns in glowColor by glowInterp (0 to
// 0.5) and fades as deathInterp goes to 0; the glow is brightest toward the
// rim of the target's bounding sphere (position, radius). The camera and the
// part's world matrix come from the scene.
include "../Effects/Lib/Common.fxh"

shared
{
uniform float glowInterp;
uniform vec3 glowColor;
uniform float deathInterp;
uniform float radius;
uniform vec3 position;
}

vertex VS_VonNeumannGlow
{
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inNormal;
out vec3 vWorld;
out vec3 vNormal;
void main()
{
    vec4 world = WORLD * vec4(inPosition, 1.0);
    vWorld = world.xyz;
    vNormal = normalize((WORLD * vec4(inNormal, 0.0)).xyz);
    vec4 clip = VIEWPROJECTION * world;
    clip.z = clip.z * 2.0 - clip.w;
    gl_Position = clip;
}
}

fragment PS_VonNeumannGlow
{
in vec3 vWorld;
in vec3 vNormal;
out vec4 outColour;
void main()
{
    float rim = clamp(length(vWorld - position) / max(radius, 0.001), 0.0, 1.0);
    float glow = glowInterp * (0.5 + 0.5 * rim);
    float alpha = clamp(deathInterp + glow, 0.0, 1.0);
    outColour = vec4(glowColor * (glow * 2.0) + vec3(0.2) * deathInterp, alpha);
}
}

technique VonNeumannGlow level "High"
{
    pass P0
    {
        vertex VS_VonNeumannGlow
        fragment PS_VonNeumannGlow
        depthtest true
        depthwrite false
        blend alpha
        cull back
    }
}
