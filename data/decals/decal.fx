// Decals: textured patches laid onto meshes, drawn by the decal manager from
// one batch whose vertices are already in world space. WORLDVIEW is the
// camera's view and PROJECTION its projection. The vertex colour is halved by
// the decals (Decal::SetColor), so it is doubled here; its alpha carries the
// fade. Drawn over the surface without writing depth, pulled slightly towards
// the camera so that it never fights the mesh below.
shared
{
uniform mat4 WORLDVIEW;
uniform mat4 PROJECTION;
uniform sampler2D Texture0;
}

sampler Texture0 { filter linear  mipfilter linear  address clamp }

vertex VS_Decal
{
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inNormal;
// The packed colour's bytes arrive as blue, green, red, alpha.
layout(location = 2) in vec4 inColour;
layout(location = 3) in vec2 inTexCoord;
out vec4 vColour;
out vec2 vTexCoord;
void main()
{
    gl_Position = PROJECTION * (WORLDVIEW * vec4(inPosition, 1.0));
    // The projection's depth runs from 0 to 1, GL's from -1 to 1.
    gl_Position.z = gl_Position.z * 2.0 - gl_Position.w;
    vColour = inColour.bgra;
    vTexCoord = inTexCoord;
}
}

fragment PS_Decal
{
in vec4 vColour;
in vec2 vTexCoord;
out vec4 outColour;
void main()
{
    vec4 colour = vec4(min(vColour.rgb * 2.0, vec3(1.0)), vColour.a);
    // An unbound sampler reads as size 0: the colour alone then.
    if (textureSize(Texture0, 0).x > 0)
        colour *= texture(Texture0, vTexCoord);
    outColour = colour;
}
}

technique Decal level "High"
{
    pass P0
    {
        vertex VS_Decal
        fragment PS_Decal
        depthtest true
        depthwrite false
        zfunc lessequal
        depthbias -0.0001
        blend alpha
        cull none
    }
}
