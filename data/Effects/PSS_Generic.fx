// Camera-facing textured squares in world positions, blended over the scene
// by their vertex alpha (the battle's drifting dust). Each vertex carries its
// world position, its packed colour and its texture coordinate; the camera
// comes from WORLDVIEWPROJECTION (the world is the identity). Depth tested,
// never depth written.
shared
{
uniform mat4 WORLDVIEWPROJECTION;
uniform sampler2D Texture0;
}

sampler Texture0 { filter linear  mipfilter linear  address clamp }

vertex VS_Dust
{
layout(location = 0) in vec3 inPosition;
// The packed colour's bytes arrive as blue, green, red, alpha.
layout(location = 1) in vec4 inColour;
layout(location = 2) in vec2 inTexCoord;
out vec4 vColour;
out vec2 vTexCoord;
void main()
{
    gl_Position = WORLDVIEWPROJECTION * vec4(inPosition, 1.0);
    // The projection's depth runs from 0 to 1, GL's from -1 to 1.
    gl_Position.z = gl_Position.z * 2.0 - gl_Position.w;
    vColour = inColour.bgra;
    vTexCoord = inTexCoord;
}
}

fragment PS_Dust
{
in vec4 vColour;
in vec2 vTexCoord;
out vec4 outColour;
void main()
{
    outColour = texture(Texture0, vTexCoord) * vColour;
}
}

technique Generic level "High"
{
    pass P0
    {
        vertex VS_Dust
        fragment PS_Dust
        depthtest true
        depthwrite false
        zfunc lessequal
        blend alpha
        cull none
    }
}
