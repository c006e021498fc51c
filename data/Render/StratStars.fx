// Far systems of the star map: one camera-facing square each, built in world
// space on the CPU. The glow texture (Texture0) tinted by the vertex colour,
// with the white core (Texture1) on top, blended over the map without
// writing depth.
shared
{
uniform mat4 WORLDVIEWPROJECTION;
uniform sampler2D Texture0;
uniform sampler2D Texture1;
}

sampler Texture0 { filter linear  mipfilter none  address clamp }
sampler Texture1 { filter linear  mipfilter none  address clamp }

vertex VS_StratStar
{
layout(location = 0) in vec3 inPosition;
// The packed colour's bytes arrive as blue, green, red, alpha.
layout(location = 2) in vec4 inColour;
layout(location = 3) in vec2 inTexCoord;
out vec4 vColour;
out vec2 vTexCoord;
void main()
{
    vColour = inColour.bgra;
    vTexCoord = inTexCoord;
    vec4 clip = WORLDVIEWPROJECTION * vec4(inPosition, 1.0);
    clip.z = clip.z * 2.0 - clip.w;
    gl_Position = clip;
}
}

fragment PS_StratStar
{
in vec4 vColour;
in vec2 vTexCoord;
out vec4 outColour;
void main()
{
    // Without textures the square is the colour alone.
    float glow = textureSize(Texture0, 0).x > 0 ? texture(Texture0, vTexCoord).a : 1.0;
    float core = textureSize(Texture1, 0).x > 0 ? texture(Texture1, vTexCoord).a : 0.0;
    vec3 colour = mix(vColour.rgb, vec3(1.0), core * 0.3);
    outColour = vec4(colour, vColour.a * max(glow, core));
}
}

technique StratStars level "High"
{
    pass P0
    {
        vertex VS_StratStar
        fragment PS_StratStar
        depthtest true
        depthwrite false
        blend alpha
        cull none
    }
}
