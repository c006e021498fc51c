#pragma once
// The camera of authored paths (the battle's intro, the view without HUD): it
// looks from a camera node towards a target node, two frames the owner moves
// along their paths, scaled by the path factor over CAMERA_PATH_SCALE.
#include "engine/core/Math.h"

class Camera;
class Frame;

class PathCamera {
public:
    explicit PathCamera(Camera* camera);

    void SetNodes(Frame* cameraNode, Frame* targetNode)
    {
        m_pCameraNode = cameraNode;
        m_pTargetNode = targetNode;
    }
    void Update();

    Vec3 m_Offset;
    Vec3 m_LookTarget; // the last target point
    float m_PathFactor = 2.0f;
    Mat4 m_OffsetMatrix;

private:
    Camera* m_pCamera = nullptr;
    Frame* m_pCameraNode = nullptr;
    Frame* m_pTargetNode = nullptr;
};
