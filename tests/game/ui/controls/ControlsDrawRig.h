#pragma once
// The drawing set-up of the strategy controls' offscreen tests: a hidden
// window and its draw device, the shipped data (a scratch folder first), the
// texture, effect, mesh, sprite and font systems, the GUI resources and the
// stock skin, and the game definitions (sections and weapons) once per test
// program. Frame() draws on black and reads the back buffer back; Save()
// writes the last frame as a .tga to look at.
#include "BackBuffer.h"
#include "HiddenWindow.h"
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/Log.h"
#include "engine/core/RefCounted.h"
#include "engine/core/StringTable.h"
#include "engine/render/DrawDeviceGL.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/Font.h"
#include "engine/render/Mesh.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteTable.h"
#include "engine/render/Texture.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/UIMetrics.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/SectionDictionary.h"
#include "game/defs/ShipClass.h"
#include "game/defs/SpeciesInfo.h"
#include "game/ui/controls/StockUIStyles.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace qvtest {

class ControlsDrawRig : public ::testing::Test {
protected:
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 300;

    static void SetUpTestSuite()
    {
        FileSystem::Shutdown();
        FileSystem::Initialise({DataDir().string()});
        SpeciesInfo::Init();
        ShipClassEdict::Init();
        const unsigned verbosity = GetConsoleVerbosity();
        SetConsoleVerbosity(2);
        CaptureFd err(2);
        StringTable::Load("Locale/English/Strings.csv");
        GlobalConsts::LoadAll();
        s_pDefinitions = new GameDefinitions();
        s_pDefinitions->LoadGameDefinitions();
        err.Restore();
        SetConsoleVerbosity(verbosity);
    }
    static void TearDownTestSuite()
    {
        delete s_pDefinitions;
        s_pDefinitions = nullptr;
        FileSystem::Shutdown();
    }
    void SetUp() override
    {
        m_Window = CreateHiddenWindow("controls draw test", m_Width, m_Height);
        ASSERT_NE(m_Window, nullptr);
        m_Device = static_cast<DrawDeviceGL*>(
            DrawDevice::Create(m_Window.get(), m_Width, m_Height, 0, 0, true, true));
        ASSERT_NE(m_Device, nullptr);
        FileSystem::Shutdown();
        FileSystem::Initialise({m_Dir.Path().string(), DataDir().string()});
        ASSERT_TRUE(InitEffectLibrary(m_Device));
        ASSERT_TRUE(InitTextureSystem(m_Device));
        ASSERT_TRUE(InitMeshSystem(m_Device));
        ASSERT_TRUE(InitSprites(m_Device));
        ASSERT_TRUE(InitFontSystem(m_Device));
        ASSERT_TRUE(CreateGUIResources());
        ASSERT_TRUE(StockUIStyles::Init());
    }
    void TearDown() override
    {
        StockUIStyles::Shutdown();
        DestroyGUIResources();
        ShutdownFontSystem();
        ShutdownSprites();
        ShutdownMeshSystem();
        ShutdownTextureSystem();
        ShutdownEffectLibrary();
        SafeRelease(m_Device);
        m_Window.reset();
        FileSystem::Shutdown();
        FileSystem::Initialise({DataDir().string()});
    }
    // The first section of the class and type that has a model, in file order.
    static const SectionDictionary::Section* FindSection(int32_t shipClass, int32_t sectionType)
    {
        for (const auto& section : s_pDefinitions->GetSectionDictionary()->GetSections())
            if (section->m_ShipClass == shipClass && section->m_SectionType == sectionType &&
                !section->m_Model.empty() && !section->m_NoDesign && section->m_Species == 0)
                return section.get();
        return nullptr;
    }
    void Frame(const std::function<void()>& draw)
    {
        static const float kBlack[4] = {0, 0, 0, 1};
        ASSERT_TRUE(m_Device->BeginScene());
        m_Device->Clear(kBlack, CLEAR_TARGET | CLEAR_ZBUFFER);
        draw();
        m_Device->EndScene();
        m_Pixels = ReadBackBuffer(m_Device, (m_Dir.Path() / "frame.tga").c_str());
        ASSERT_EQ(m_Pixels.m_Argb.size(), size_t(m_Width * m_Height));
    }
    // Keeps the last frame's file under the name, in the build's test folder.
    void Save(const char* name)
    {
        std::filesystem::copy_file(m_Dir.Path() / "frame.tga",
                                   std::filesystem::path(QV_BINARY_DIR) / "tests" / name,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // Pixels of the last frame inside the rectangle that are not black.
    int CountLit(int x0, int y0, int x1, int y1) const
    {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (m_Pixels.Rgb(x, y) != 0)
                    ++count;
        return count;
    }

    static GameDefinitions* s_pDefinitions;
    // The window's size; a test that needs a wider one sets it in its constructor.
    int m_Width = kWidth;
    int m_Height = kHeight;
    ScopedTempDir m_Dir;
    std::unique_ptr<platform::Window> m_Window;
    DrawDeviceGL* m_Device = nullptr;
    BackBufferPixels m_Pixels;
};

inline GameDefinitions* ControlsDrawRig::s_pDefinitions = nullptr;

} // namespace qvtest
