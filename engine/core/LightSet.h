#pragma once
// The lighting of a scene: an ambient colour and two directional lights given by
// yaw and pitch (radians). One default instance serves the whole program; the
// battle, the design screen and the star map copy it before changing their own.
#include <cstdint>

struct LightSet {
    float m_Ambient[4] = {0.1f, 0.1f, 0.1f, 1.0f};
    float m_Light1Yaw = 90.0f;
    float m_Light1Pitch = 0.0f;
    float m_Light1Diffuse[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float m_Light1Specular[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float m_Light2Yaw = 270.0f;
    float m_Light2Pitch = 0.0f;
    float m_Light2Diffuse[4] = {0.7f, 0.7f, 0.7f, 1.0f};
    float m_Light2Specular[4] = {0.7f, 0.7f, 0.7f, 1.0f};
    int32_t m_NumLights = 0;
    int32_t m_UseSpecular = 0; // a boolean
};
static_assert(sizeof(LightSet) == 104);

const LightSet* GetDefaultLightSet();
