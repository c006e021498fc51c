#pragma once
// What the ship icons and the ship preview share about showing a design's
// three sections as one ship: the socket frames of a section model (the root
// when a name is missing), the join of the fore and aft sections to the middle
// one at their sockets, the camera distance and target offset by the middle
// section's class, the side-on camera, and the player colour of the
// player-coloured materials.
#include "engine/core/Geometry.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <string>

class Camera;
class Model;
class NamedFrame;

struct SectionCameraSetting {
    float m_Distance = 150.0f;
    Vec3 m_TargetOffset{0.0f, -5.0f, 0.0f};
};

// By section class 0, 1, 2; any other class takes class 0's.
const SectionCameraSetting& GetSectionCameraSetting(int32_t sectionClass);

// The frame of that name in the model, or its root frame when the name is
// empty or not found.
NamedFrame& FindSocketFrame(Model& model, const std::string& name);

// Moves the child model's root so that its socket frame coincides with the
// parent's socket frame (root = root x inverse(own socket) x parent socket),
// then updates its world transforms.
void JoinAtSocket(Model& child, const NamedFrame& childSocket, const NamedFrame& parentSocket);

// The model's bounding sphere in world space.
Sphere WorldBoundingSphere(const Model& model);

// The side view: basis = a quarter turn about the vertical axis followed by
// the spin about the vertical axis; target moved by the offset in that basis;
// the eye the distance back along the basis' forward row, its up row up.
void PlaceSectionCamera(Camera& camera, const Vec3& target, const Vec3& previewOffset, float distance,
                        float spin);

// Every player-coloured material of the model gets playerColour_f; with a
// ghost colour also ghostColor_f.
void ApplyPlayerColour(Model& model, const float rgba[4], const float* ghost = nullptr);
