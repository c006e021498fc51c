#pragma once
// The screen drawn while a battle loads, before its combat screen exists:
// the battle's title, the two sides (names, colours and emblems, or the
// halves of the application's splash picture), a versus or observe emblem,
// the turning planet of a battle fought at one, and the loading bar. The
// battle makes it through the combat session's links, steps it until its
// slide-in has played and keeps it as the progress display until the end of
// its construction. The bar and the splash picture are the application's,
// handed in by the links (the view does not include the application).
#include "engine/core/LightSet.h"
#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/EffectParams.h"
#include "engine/render/Font.h"
#include "engine/render/Sprite.h"
#include "game/combat/session/CombatSessionLinks.h"
#include "game/ui/controls/PlanetSphereView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class DrawDevice;
class ShaderEffect;
struct CombatLoadScreenInfo;

// The application's loading bar as this screen uses it.
class ICombatLoadBar {
public:
    virtual ~ICombatLoadBar() = default;
    virtual void Place(int32_t x, int32_t y, int32_t width) = 0;
    virtual void SetProgress(float progress) = 0;
    virtual void Draw() = 0;
};

// What the loading screen shows, filled from the battle's loading record.
struct CombatLoadingDesc {
    struct Side {
        std::string m_Name;
        float m_Colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        std::string m_Emblem; // a sprite name; may be empty
    };
    std::string m_Title;
    bool m_bHasPlanet = false;
    PlanetSphereDesc m_Planet;
    bool m_bObserver = false;
    Side m_Left;
    Side m_Right;
};

CombatLoadingDesc MakeCombatLoadingDesc(const CombatLoadScreenInfo& info);

// The splash picture the application's loading screen shows, when it shows one.
struct CombatLoadingSplash {
    std::string m_File;
    int32_t m_Rect[4] = {0, 0, 0, 0}; // the source rectangle; all 0: the whole picture
};

class CombatLoadingScreen : public ICombatLoadingScreen {
public:
    static constexpr double kStepSeconds = 0.015;
    static constexpr float kStepProgress = 0.015f;
    using Clock = std::function<double()>;
    using RootRect = std::function<Rect()>;

    // device may be null (nothing drawn); no clock: the steady clock.
    CombatLoadingScreen(const CombatLoadingDesc& desc, DrawDevice* device,
                        std::unique_ptr<ICombatLoadBar> bar, const CombatLoadingSplash& splash,
                        RootRect rootRect, Clock clock = Clock());
    ~CombatLoadingScreen() override;
    CombatLoadingScreen(const CombatLoadingScreen&) = delete;
    CombatLoadingScreen& operator=(const CombatLoadingScreen&) = delete;

    // The loader's progress: update, then the bar takes the progress value.
    void ShowProgress() override;
    bool StepSlide() override;
    // Lays out again when the root rectangle changed, takes one slide step
    // when one is due and draws; false when nothing changed and nothing was drawn.
    bool Update();
    void Layout(const Rect& screen);

    bool IsSlideDone() const { return m_bSlideDone; }
    float GetProgress() const { return m_Progress; }
    int32_t GetSteps() const { return m_Steps; }
    bool IsSplashMode() const { return m_bSplashMode; }
    bool HasPlanet() const { return m_pPlanet != nullptr; }
    const PlanetSphereView* GetPlanet() const { return m_pPlanet.get(); }
    const Rect& GetScreenRect() const { return m_ScreenRect; }
    const Rect& GetTitleRect() const { return m_TitleRect; }
    const Rect& GetEmblemRect() const { return m_EmblemRect; }
    const Rect& GetPlanetRect() const { return m_PlanetRect; }
    const Rect& GetLeftFrameRect() const { return m_LeftFrameRect; }
    const Rect& GetRightFrameRect() const { return m_RightFrameRect; }
    const Rect& GetLeftFrameTarget() const { return m_LeftTarget; }
    const Rect& GetRightFrameTarget() const { return m_RightTarget; }
    // The emblem the screen shows: the observe sprite for an observer.
    const Sprite& GetEmblemSprite() const;
    const Sprite& GetLeftFrame() const { return m_LeftFrame; }
    const Sprite& GetRightFrame() const { return m_RightFrame; }
    int32_t GetDrawCount() const { return m_DrawCount; }

private:
    double Now() const;
    void Slide();
    void Draw();
    void DrawPlanet();

    DrawDevice* m_pDevice = nullptr;
    std::unique_ptr<ICombatLoadBar> m_pBar;
    RootRect m_RootRect;
    Clock m_Clock;
    double m_LastStep = 0.0;
    bool m_bSplashMode = false;
    Rect m_ScreenRect;
    std::unique_ptr<Sprite> m_pTitleCap;
    std::unique_ptr<Sprite> m_pTitleFill;
    Rect m_TitleRect;
    Font m_TitleFont;
    std::string m_Title;
    std::unique_ptr<Sprite> m_pHazeCorner;
    std::unique_ptr<Sprite> m_pHazeHEdge;
    std::unique_ptr<Sprite> m_pHazeVEdge;
    std::unique_ptr<Sprite> m_pPlayerColour;
    float m_LeftColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float m_RightColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    bool m_bObserver = false;
    std::unique_ptr<Sprite> m_pObserve;
    std::unique_ptr<Sprite> m_pVersus;
    Rect m_EmblemRect;
    Font m_NameFont;
    Rect m_LeftNameRect;
    std::string m_LeftName;
    Rect m_RightNameRect;
    std::string m_RightName;
    std::unique_ptr<PlanetSphereView> m_pPlanet;
    Camera m_PlanetCamera;
    ShaderEffect* m_pSceneEffect = nullptr;
    SceneParams m_SceneParams;
    LightSet m_Lights;
    std::unique_ptr<Sprite> m_pPlanetHaze;
    Rect m_PlanetRect;
    Sprite m_LeftFrame;
    Rect m_LeftFrameRect;
    Rect m_LeftTarget;
    Sprite m_RightFrame;
    Rect m_RightFrameRect;
    Rect m_RightTarget;
    float m_Progress = 0.0f;
    bool m_bSlideDone = false;
    int32_t m_Steps = 0;
    int32_t m_DrawCount = 0;
};

// Registers the screen's constants and texts.
void RegisterCombatLoadingScreenLabels();
