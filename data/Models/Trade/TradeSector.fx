// The star map's trade sector cubes: the face texture (TEXTURE) tinted by
// COLOR, placed by WORLDVIEWPROJECTION. Both sides of every face are drawn
// (half the cube's faces wind one way, half the other) and depth is tested
// but not written, so the cube lays a translucent box over the map.
shared
{
uniform mat4 WORLDVIEWPROJECTION;
uniform vec4 COLOR;
uniform sampler2D TEXTURE;
}

vertex VS_TradeSector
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

fragment PS_TradeSector
{
in vec2 vTexCoord;
out vec4 outColour;
void main()
{
    vec4 texel = textureSize(TEXTURE, 0).x > 0 ? texture(TEXTURE, vTexCoord) : vec4(1.0);
    outColour = texel * COLOR;
}
}

sampler TEXTURE { filter linear  mipfilter none  address clamp }

technique TradeSector level "High"
{
    pass P0
    {
        vertex VS_TradeSector
        fragment PS_TradeSector
        depthtest true
        depthwrite false
        blend alpha
        cull none
    }
}
