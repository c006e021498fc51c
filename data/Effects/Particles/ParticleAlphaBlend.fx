// Particles blended over what lies behind them by their alpha (smoke, dust, debris).
// Each vertex carries its world position, its colour (the tracker's colour
// with the particle's alpha) and its texture coordinate; the texture is the
// one the particle manager binds on unit 0 for the tracker. The camera comes
// from the scene's shared VIEWPROJECTION. Depth tested, never depth written,
// so particles do not hide one another.
shared
{
uniform mat4 VIEWPROJECTION;
uniform sampler2D ParticleTexture;
}

shared VIEWPROJECTION

vertex VS_Particle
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

fragment PS_Particle
{
in vec4 vColour;
in vec2 vTexCoord;
out vec4 outColour;
void main()
{
    outColour = texture(ParticleTexture, vTexCoord) * vColour;
}
}

technique ParticleAlphaBlend level "High"
{
    pass P0
    {
        vertex VS_Particle
        fragment PS_Particle
        depthtest true
        depthwrite false
        zfunc lessequal
        blend alpha
        cull none
    }
}
