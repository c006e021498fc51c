#pragma once
// The main menu's nebula: pictures that cross-fade into one another every
// three seconds, drawn additively over the 3D scene. The next picture comes
// from a random slot of the pictures not shown, chosen by the menu's own
// generator; the picture it replaces goes into that slot.
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ScreenQuadPainter;

class MainMenuBackdrop {
public:
    static constexpr int32_t kPictureWidth = 1024;
    static constexpr int32_t kPictureHeight = 758;
    static constexpr float kFadeSeconds = 3.0f;
    static constexpr const char* kEffect = "Effects/PSS_OneOneBlend.fx";

    // Loads the pictures that load (the others are skipped), then takes the
    // last as the current picture and the one before as the next.
    MainMenuBackdrop(const std::vector<std::string>& files, uint32_t seed);
    ~MainMenuBackdrop();
    MainMenuBackdrop(const MainMenuBackdrop&) = delete;
    MainMenuBackdrop& operator=(const MainMenuBackdrop&) = delete;

    // The names of the six nebula pictures.
    static std::vector<std::string> NebulaFiles();

    // The fade timer; at three seconds the pictures advance (the timer starts
    // there, so the first update advances at once).
    void Update(float seconds);
    void Draw() const;
    void SetRect(const Rect& rect) { m_Rect = rect; }

    const Rect& GetRect() const { return m_Rect; }
    const Sprite* GetCurrent() const { return m_pCurrent.get(); }
    const Sprite* GetNext() const { return m_pNext.get(); }
    float GetCurrentAlpha() const { return m_CurrentAlpha; }
    float GetNextAlpha() const { return m_NextAlpha; }
    float GetTimer() const { return m_Timer; }
    int32_t GetAdvanceCount() const { return m_Advances; }
    // The pictures not shown.
    size_t GetWaitingCount() const { return m_Pictures.size(); }
    size_t GetPictureCount() const { return m_Pictures.size() + (m_pCurrent ? 1 : 0) + (m_pNext ? 1 : 0); }

private:
    void Advance();

    std::vector<std::unique_ptr<Sprite>> m_Pictures;
    std::unique_ptr<Sprite> m_pCurrent;
    std::unique_ptr<Sprite> m_pNext;
    float m_CurrentAlpha = 1.0f;
    float m_NextAlpha = 0.0f;
    float m_Timer = kFadeSeconds;
    uint32_t m_Seed = 0;
    int32_t m_Advances = 0;
    Rect m_Rect;
    std::unique_ptr<ScreenQuadPainter> m_pPainter;
};
