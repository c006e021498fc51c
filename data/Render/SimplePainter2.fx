// The simple painter's screen-space effect: untextured shapes in one colour per
// vertex, positioned in back-buffer pixels through VIEWPROJECTION (an
// orthographic matrix) and WORLD. Drawn over everything, without depth.
shared
{
uniform mat4 WORLD;
uniform mat4 VIEWPROJECTION;
}

vertex VS_Painter
{
layout(location = 0) in vec3 inPosition;
// The packed colour's bytes arrive as blue, green, red, alpha.
layout(location = 1) in vec4 inColour;
out vec4 vColour;
void main()
{
    gl_Position = VIEWPROJECTION * (WORLD * vec4(inPosition, 1.0));
    // Screen shapes have no depth.
    gl_Position.z = 0.0;
    vColour = inColour.bgra;
}
}

fragment PS_Painter
{
in vec4 vColour;
out vec4 outColour;
void main()
{
    outColour = vColour;
}
}

technique Painter level "High"
{
    pass P0
    {
        vertex VS_Painter
        fragment PS_Painter
        depthtest false
        depthwrite false
        blend alpha
        cull none
    }
}
