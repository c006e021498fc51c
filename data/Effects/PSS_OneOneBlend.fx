// Screen-space squares added onto the scene: the texture times the vertex
// colour, added as it is (one, one), without depth test or depth writes.
// Vertices arrive in back-buffer pixels (x, y, z, rhw); ViewportRect (x, y,
// width, height) maps them into the viewport. The main menu's nebula and its
// opening flash draw with it. Written by tools/make_frontend_art.py.
shared
{
uniform vec4 ViewportRect;
uniform sampler2D Texture0;
}

sampler Texture0 { filter linear  mipfilter linear  address clamp }

vertex VS_Screen
{
layout(location = 0) in vec4 inPosition;
// The packed colour's bytes arrive as blue, green, red, alpha.
layout(location = 1) in vec4 inColour;
layout(location = 2) in vec2 inTexCoord;
out vec4 vColour;
out vec2 vTexCoord;
void main()
{
    vec2 ndc = vec2((inPosition.x - ViewportRect.x) / ViewportRect.z * 2.0 - 1.0,
                    1.0 - (inPosition.y - ViewportRect.y) / ViewportRect.w * 2.0);
    gl_Position = vec4(ndc, 0.0, 1.0);
    vColour = inColour.bgra;
    vTexCoord = inTexCoord;
}
}

fragment PS_Screen
{
in vec4 vColour;
in vec2 vTexCoord;
out vec4 outColour;
void main()
{
    outColour = vColour * texture(Texture0, vTexCoord);
}
}

technique OneOne level "High"
{
    pass P0
    {
        vertex VS_Screen
        fragment PS_Screen
        depthtest false
        depthwrite false
        srcblend one
        destblend one
        cull none
    }
}
