// A grapple's chain: a ribbon of links drawn over what lies behind it by the
// texture's alpha. Each vertex carries its world position, its colour (white)
// and its texture coordinate (u across the ribbon, v along the chain); the
// chain's texture is bound on unit 0. The camera comes from the scene's
// shared VIEWPROJECTION. Depth tested, never depth written.
shared
{
uniform mat4 VIEWPROJECTION;
uniform sampler2D ChainTexture;
}

shared VIEWPROJECTION

sampler ChainTexture { filter linear  mipfilter linear  address wrap }

vertex VS_Chain
{
layout(location = 0) in vec3 inPosition;
// The packed colour's bytes arrive as blue, green, red, alpha.
layout(location = 2) in vec4 inColour;
layout(location = 3) in vec2 inTexCoord;
out vec4 vColour;
out vec2 vTexCoord;
void main()
{
    gl_Position = VIEWPROJECTION * vec4(inPosition, 1.0);
    // The projection's depth runs from 0 to 1, GL's from -1 to 1.
    gl_Position.z = gl_Position.z * 2.0 - gl_Position.w;
    vColour = inColour.bgra;
    vTexCoord = inTexCoord;
}
}

fragment PS_Chain
{
in vec4 vColour;
in vec2 vTexCoord;
out vec4 outColour;
void main()
{
    outColour = texture(ChainTexture, vTexCoord) * vColour;
}
}

technique Chain level "High"
{
    pass P0
    {
        vertex VS_Chain
        fragment PS_Chain
        depthtest true
        depthwrite false
        zfunc lessequal
        blend alpha
        cull none
    }
}
