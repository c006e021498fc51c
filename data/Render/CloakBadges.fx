// Player badges on hulls: decals that carry the owner's badge picture, drawn
// by the decal manager from one batch whose vertices are already in world
// space. WORLDVIEW is the camera's view and PROJECTION its projection. The
// vertex colour is halved by the decals, so it is doubled here; its alpha
// carries the decal's fade. The ship's cloak block (cloakInterp, ghostColor,
// manualFadeAmount) turns the badge towards the ghost colour as the hull
// cloaks, so the badge vanishes into the ghosted hull, and fades it with the
// ship. The picture's own alpha cuts the badge's outline out of the hull.
shared
{
uniform mat4 WORLDVIEW;
uniform mat4 PROJECTION;
uniform sampler2D Texture0;
uniform float cloakInterp;
uniform vec4 ghostColor;
uniform float manualFadeAmount;
}

sampler Texture0 { filter linear  mipfilter linear  address clamp }

vertex VS_Badge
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

fragment PS_Badge
{
in vec4 vColour;
in vec2 vTexCoord;
out vec4 outColour;
void main()
{
    vec4 colour = vec4(min(vColour.rgb * 2.0, vec3(1.0)), vColour.a);
    // Without a picture the badge is not drawn at all.
    if (textureSize(Texture0, 0).x > 0)
        colour *= texture(Texture0, vTexCoord);
    else
        colour.a = 0.0;
    colour.rgb = mix(colour.rgb, ghostColor.rgb, clamp(cloakInterp, 0.0, 1.0));
    colour.a *= clamp(manualFadeAmount, 0.0, 1.0);
    outColour = colour;
}
}

technique Badge level "High"
{
    pass P0
    {
        vertex VS_Badge
        fragment PS_Badge
        depthtest true
        depthwrite false
        zfunc lessequal
        depthbias -0.0001
        blend alpha
        cull none
    }
}
