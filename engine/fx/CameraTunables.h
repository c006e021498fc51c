#pragma once
// The battle cameras' tunable constants (Data/Combat/camera.txt): 0 until the
// constant files are loaded; no defaults are built in.
extern float g_CameraAutoOrbitRotationSpeed; // seconds for one full auto-orbit turn
extern float g_CameraMoveTransitionTime;     // focus moves, seconds
extern float g_CameraRotTransitionTime;      // yaw and pitch changes, seconds
extern float g_CameraShuttleTransitionTime;  // zoom changes, seconds
extern float g_CameraMinTargetRange;
extern float g_CameraMaxTargetRange;
extern float g_CameraMaxPitch; // radians (the file gives degrees)
extern float g_CameraShakeDuration;
// The path camera divides its path factor by this scale.
extern float g_CameraPathScale;
