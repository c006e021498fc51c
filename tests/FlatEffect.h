#pragma once
// The text of an effect that draws its meshes in one flat colour (the
// "Diffuse" parameter), without a technique: tests append the one they need.
namespace qvtest {

inline const char* const kFlatEffectText = R"(shared
{
uniform mat4 WORLDVIEWPROJECTION;
uniform vec4 Diffuse;
}
vertex VS
{
layout(location = 0) in vec3 inPosition;
void main()
{
    gl_Position = WORLDVIEWPROJECTION * vec4(inPosition, 1.0);
    gl_Position.z = gl_Position.z * 2.0 - gl_Position.w;
}
}
fragment PS
{
out vec4 outColour;
void main() { outColour = Diffuse; }
}
)";

} // namespace qvtest
