#pragma once
// A boarding pod's chosen spot on a ship's hull: the frame of the ship's
// collision mesh, the transform in that frame's space (forward the face's
// normal, origin its centroid) and the room the pod keeps around it. The
// battle keeps the spots by the boarded ship's id, so pods aimed at one ship
// spread over its hull.
#include "engine/core/Math.h"
#include "engine/net/NetworkObject.h"

class Frame;

struct BoardingRecord {
    NetworkObjectRef m_Pod;
    Frame* m_pFrame = nullptr;
    Mat4 m_Transform;
    float m_ClearanceRadius = 0.0f;
};
