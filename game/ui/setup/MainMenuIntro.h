#pragma once
// The flash over the main menu when the game first opens it: three pictures
// added onto the menu, fading out one after the other over five seconds. A
// typed character or a mouse button ends it at once.
#include "engine/render/Sprite.h"
#include "engine/ui/Panel.h"

#include <array>
#include <memory>

class MainMenu;
class ScreenQuadPainter;

class MainMenuIntro : public Panel {
public:
    static constexpr float kDuration = 5.0f;
    // Each picture's share of the five seconds.
    static constexpr float kPictureSeconds = 1.6666666f;
    static constexpr const char* kEffect = "Effects/PSS_OneOneBlend.fx";

    explicit MainMenuIntro(MainMenu* owner);
    ~MainMenuIntro() override;

    // Advances the time; once it has reached five seconds the intro asks to end.
    void Update(float seconds);
    void Draw() override;
    // A character or mouse button ends the intro; everything else passes.
    bool OnEvent(const InputEvent& event) override;
    void OnParentResize(const Rect& parentRect) override { SetRect(parentRect); }

    // Hides the intro; its owner deletes it at its next update.
    void End();
    bool HasEnded() const { return m_bEnded; }
    MainMenu* GetOwner() const { return m_Owner; }
    float GetTime() const { return m_Time; }
    // The intensity of picture i at the time (0 .. 1), negative when it is
    // not drawn any more.
    static float Intensity(int32_t image, float time);

private:
    float m_Time = 0.0f;
    std::array<Sprite, 3> m_Images;
    MainMenu* m_Owner = nullptr; // not owned; it owns the intro
    std::unique_ptr<ScreenQuadPainter> m_Effect;
    bool m_bEnded = false;
};
