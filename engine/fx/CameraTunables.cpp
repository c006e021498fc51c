/*
 * Defines the camera constants and ties each to its key, its parser and the data file through a
 * static table of entries. The variables are constant-initialised, so their zeros are in place
 * before the table's constructors receive their addresses. The table is private to this file, and
 * the function at the end registers by source file name.
 */
#include "engine/fx/CameraTunables.h"

#include "engine/core/GlobalConsts.h"

float g_CameraAutoOrbitRotationSpeed = 0.0f;
float g_CameraMoveTransitionTime = 0.0f;
float g_CameraRotTransitionTime = 0.0f;
float g_CameraShuttleTransitionTime = 0.0f;
float g_CameraMinTargetRange = 0.0f;
float g_CameraMaxTargetRange = 0.0f;
float g_CameraMaxPitch = 0.0f;
float g_CameraShakeDuration = 0.0f;
float g_CameraPathScale = 0.0f;

namespace {

constexpr const char* kCameraDataFile = "Data/Combat/camera.txt";

#define CAMERA_TUNABLE(variable, key, parser) GlobalConstEntry(&variable, key, parser, kCameraDataFile)

// A new constant needs its variable, its extern declaration and a row here. The pitch limit uses
// the degree parser, so 90 in the file becomes about 1.571; the other rows take the number as a
// plain float.
GlobalConstEntry s_Entries[] = {
    CAMERA_TUNABLE(g_CameraAutoOrbitRotationSpeed, "CAMERA_AUTOORBIT_ROTATION_SPEED", ParseConstFloat),
    CAMERA_TUNABLE(g_CameraMoveTransitionTime, "CAMERA_MOVE_TRANSITION_TIME", ParseConstFloat),
    CAMERA_TUNABLE(g_CameraRotTransitionTime, "CAMERA_ROT_TRANSITION_TIME", ParseConstFloat),
    CAMERA_TUNABLE(g_CameraShuttleTransitionTime, "CAMERA_SHUTTLE_TRANSITION_TIME", ParseConstFloat),
    CAMERA_TUNABLE(g_CameraMinTargetRange, "CAMERA_MIN_TARGET_RANGE", ParseConstFloat),
    CAMERA_TUNABLE(g_CameraMaxTargetRange, "CAMERA_MAX_TARGET_RANGE", ParseConstFloat),
    CAMERA_TUNABLE(g_CameraMaxPitch, "CAMERA_MAX_PITCH", ParseConstDegrees),
    CAMERA_TUNABLE(g_CameraShakeDuration, "CAMERA_SHAKE_DURATION", ParseConstFloat),
    CAMERA_TUNABLE(g_CameraPathScale, "CAMERA_PATH_SCALE", ParseConstFloat),
};

#undef CAMERA_TUNABLE

} // namespace

void RegisterCameraTunablesLabels()
{
    RegisterConstantsDeclaredIn(__FILE__);
}
