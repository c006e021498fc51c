// The object and camera matrices of every scene effect, and the step from the
// engine's depth (0 to 1) to GL's (-1 to 1). The camera belongs to the scene:
// it lives in the library's shared pool, so one effect's scene block sets it
// for every effect.
shared
{
uniform mat4 WORLD;
uniform mat4 VIEWPROJECTION;

vec4 SceneClipPosition(vec3 position)
{
    vec4 clip = VIEWPROJECTION * (WORLD * vec4(position, 1.0));
    clip.z = clip.z * 2.0 - clip.w;
    return clip;
}

vec3 SceneWorldNormal(vec3 normal)
{
    return (WORLD * vec4(normal, 0.0)).xyz;
}
}

shared VIEWPROJECTION
