// The simple painter's world-space effect: untextured lines and shapes in one
// colour per vertex, placed by WORLD and the camera's VIEWPROJECTION, tested
// against the scene's depth.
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
    // The projection's depth runs from 0 to 1, GL's from -1 to 1.
    gl_Position.z = gl_Position.z * 2.0 - gl_Position.w;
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
        depthtest true
        depthwrite false
        blend alpha
        cull none
    }
}
