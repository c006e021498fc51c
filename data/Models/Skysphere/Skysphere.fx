// Sky models: the mesh's texture (Texture0) unlit, placed around the camera by
// WORLDVIEWPROJECTION. Drawn first and behind everything: on the far plane,
// without depth test or depth writes, so every nearer mesh covers it.
shared
{
uniform mat4 WORLDVIEWPROJECTION;
uniform sampler2D Texture0;
}

sampler Texture0 { filter linear  mipfilter none  address wrap }

vertex VS_Sky
{
layout(location = 0) in vec3 inPosition;
layout(location = 2) in vec2 inTexCoord;
out vec2 vTexCoord;
void main()
{
    vec4 clip = WORLDVIEWPROJECTION * vec4(inPosition, 1.0);
    clip.z = clip.w * 0.999999;
    gl_Position = clip;
    vTexCoord = inTexCoord;
}
}

fragment PS_Sky
{
in vec2 vTexCoord;
out vec4 outColour;
void main()
{
    outColour = vec4(texture(Texture0, vTexCoord).rgb, 1.0);
}
}

technique Sky level "High"
{
    pass P0
    {
        vertex VS_Sky
        fragment PS_Sky
        depthtest false
        depthwrite false
        blend none
        cull none
    }
}
