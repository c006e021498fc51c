// The star field: single-pixel star points (SpriteMode 0) and textured
// camera-facing squares of the given size in pixels for the glows and the
// local star (SpriteMode 1, drawn as four-corner instances, one per star).
// Positions are relative to the camera; WORLDVIEWPROJECTION puts them around
// it. Colours add onto the sky (source alpha, one) without depth, and sit on
// the far plane so no near or far plane cuts them off.
shared
{
uniform mat4 WORLDVIEWPROJECTION;
uniform vec2 ViewportSize;
uniform int SpriteMode;
uniform sampler2D Texture0;
}

sampler Texture0 { filter linear  mipfilter linear  address clamp }

vertex VS_Star
{
layout(location = 0) in vec3 inPosition;
layout(location = 1) in float inSize;
// The packed colour's bytes arrive as blue, green, red, alpha.
layout(location = 2) in vec4 inColour;
out vec4 vColour;
out vec2 vTexCoord;
void main()
{
    vec4 clip = WORLDVIEWPROJECTION * vec4(inPosition, 1.0);
    vColour = inColour.bgra;
    vTexCoord = vec2(0.5, 0.5);
    if (SpriteMode != 0) {
        // Corner 0..3 of a strip: the square is size pixels wide on screen.
        vec2 corner = vec2((gl_VertexID & 1) != 0 ? 1.0 : -1.0, (gl_VertexID & 2) != 0 ? 1.0 : -1.0);
        clip.xy += corner * inSize / ViewportSize * clip.w;
        vTexCoord = vec2(corner.x * 0.5 + 0.5, 0.5 - corner.y * 0.5);
    }
    gl_PointSize = inSize;
    clip.z = clip.w * 0.999999;
    gl_Position = clip;
}
}

fragment PS_Star
{
in vec4 vColour;
in vec2 vTexCoord;
out vec4 outColour;
void main()
{
    vec4 colour = vColour;
    if (SpriteMode != 0)
        colour *= texture(Texture0, vTexCoord);
    outColour = colour;
}
}

technique Stars level "High"
{
    pass P0
    {
        vertex VS_Star
        fragment PS_Star
        depthtest false
        depthwrite false
        srcblend srcalpha
        destblend one
        cull none
        pointsprite true
    }
}
