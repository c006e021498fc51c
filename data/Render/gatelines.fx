// Fleet movement lines of the star map: the line body and its train of arrows
// as screen-space quads (render-target pixels through VIEWPROJECTION), each
// with its own texture and tint. Drawn over the map without depth.
shared
{
uniform mat4 VIEWPROJECTION;
uniform sampler2D TEXTURE;
}

vertex VS_GateLine
{
layout(location = 0) in vec2 inPosition;
layout(location = 1) in vec2 inTexCoord;
layout(location = 2) in vec4 inColour;
out vec2 vTexCoord;
out vec4 vColour;
void main()
{
    vTexCoord = inTexCoord;
    vColour = inColour;
    gl_Position = VIEWPROJECTION * vec4(inPosition, 0.0, 1.0);
    gl_Position.z = 0.0;
}
}

fragment PS_GateLine
{
in vec2 vTexCoord;
in vec4 vColour;
out vec4 outColour;
void main()
{
    vec4 texel = textureSize(TEXTURE, 0).x > 0 ? texture(TEXTURE, vTexCoord) : vec4(1.0);
    outColour = texel * vColour;
}
}

sampler TEXTURE { filter linear  mipfilter none  address clamp }

technique GateLines level "High"
{
    pass P0
    {
        vertex VS_GateLine
        fragment PS_GateLine
        depthtest false
        depthwrite false
        blend alpha
        cull none
    }
}
