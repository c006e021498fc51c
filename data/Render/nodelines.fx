// Node lines of the star map: three textured quads a line (two end caps and
// the ribbon), in map space, tinted by one colour. Drawn over the map without
// writing depth.
shared
{
uniform mat4 WORLDVIEWPROJECTION;
uniform vec4 COLOR;
uniform sampler2D TEXTURE;
}

vertex VS_NodeLine
{
layout(location = 0) in vec3 inPosition;
layout(location = 2) in vec2 inTexCoord;
out vec2 vTexCoord;
void main()
{
    vTexCoord = inTexCoord;
    vec4 clip = WORLDVIEWPROJECTION * vec4(inPosition, 1.0);
    clip.z = clip.z * 2.0 - clip.w;
    gl_Position = clip;
}
}

fragment PS_NodeLine
{
in vec2 vTexCoord;
out vec4 outColour;
void main()
{
    // Without a texture the line is the colour alone.
    vec4 texel = textureSize(TEXTURE, 0).x > 0 ? texture(TEXTURE, vTexCoord) : vec4(1.0);
    outColour = texel * COLOR;
}
}

sampler TEXTURE { filter linear  mipfilter none  address clamp }

technique NodeLines level "High"
{
    pass P0
    {
        vertex VS_NodeLine
        fragment PS_NodeLine
        depthtest true
        depthwrite false
        blend alpha
        cull none
    }
}
