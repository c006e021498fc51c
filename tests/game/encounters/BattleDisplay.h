#pragma once
// A small offscreen Mesa display for the encounter tests that draw a battle
// and read its pixels back: a hidden window, a device with the texture,
// effect, mesh and particle systems, and one frame of the battle's drawing
// from a camera.
#include "engine/core/RefCounted.h"
#include "engine/fx/ParticleSystemManager.h"
#include "engine/fx/battle/BattleRenderServices.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/MeshData.h"
#include "engine/render/Texture.h"
#include "game/combat/session/GameCombatSim.h"

#include "BackBuffer.h"
#include "HiddenWindow.h"

#include <gtest/gtest.h>

#include <memory>

namespace qvtest {

struct BattleDisplay {
    explicit BattleDisplay(int size) : m_Size(size) {}
    bool Open(const char* title)
    {
        m_pWindow = CreateHiddenWindow(title, m_Size, m_Size);
        if (!m_pWindow)
            return false;
        m_pDevice = DrawDevice::Create(m_pWindow.get(), m_Size, m_Size, 0, 0, true, true);
        m_bOpen = m_pDevice && InitTextureSystem(m_pDevice) && InitEffectLibrary(m_pDevice) &&
                  InitMeshSystem(m_pDevice) && ParticleSystemManager::StartUp(m_pDevice);
        return m_bOpen;
    }
    ~BattleDisplay()
    {
        if (m_bOpen) {
            ParticleSystemManager::ShutDown();
            ShutdownMeshSystem();
            ShutdownEffectLibrary();
            ShutdownTextureSystem();
        }
        SafeRelease(m_pDevice);
    }
    BackBufferPixels Draw(GameCombatSim& battle, const Camera& camera, const char* file)
    {
        EXPECT_TRUE(m_pDevice->BeginScene());
        const float black[4] = {0, 0, 0, 1};
        m_pDevice->Clear(black, CLEAR_TARGET | CLEAR_ZBUFFER);
        SceneRenderContext context;
        FillSceneRenderContext(context, camera, m_pDevice);
        battle.Render(context);
        m_pDevice->EndScene();
        return ReadBackBuffer(m_pDevice, file);
    }

    int m_Size = 0;
    std::unique_ptr<platform::Window> m_pWindow;
    DrawDevice* m_pDevice = nullptr;
    bool m_bOpen = false;
};

} // namespace qvtest
