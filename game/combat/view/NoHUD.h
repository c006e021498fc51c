#pragma once
// The cinematic view every battle opens in (view 0): no HUD. The camera flies
// along a path chosen for the local player's species while the screen fades
// in from black. The intro ends on Escape, once the battle's arrivals are
// ready and the path has played, or at once without an arrival manager;
// ending it hands the camera to the battle rig, selects the local player's
// first ship and switches to the tactical view.
#include "engine/core/Math.h"
#include "engine/fx/PathCamera.h"
#include "engine/render/Model.h"
#include "game/combat/view/CombatView.h"

#include <cstdint>
#include <memory>
#include <string>

class AnimController;

// Where in the battle the camera path is played: its origin is put at the
// position and turned by the orientation.
struct IntroPosition {
    Vec3 m_Position;
    float m_Radius = 0.0f;
    Quat m_Orientation;
    float m_Scale = 1.0f;
};

// The path files of one species family, from Data/Combat/camera.txt.
struct CameraPathFamily {
    int32_t m_NumPaths = 0;
    std::string m_Base;
    std::string m_Ext;
    std::string m_AnimName;
};

class NoHUD : public CombatView {
public:
    static constexpr float kFadeSeconds = 2.0f;
    static constexpr float kIntroSmoothing = 2.0f;

    explicit NoHUD(CombatScreen* screen);
    ~NoHUD() override;

    void OnActivate(CombatView* previous) override;
    void OnDeactivate() override;
    void OnSimulationTick() override;
    void UpdateCamera(float seconds) override;
    bool OnInput(const InputEvent& event) override;
    bool ScreenToBattlePlane(int32_t x, int32_t y, Vec3& out) override;
    void Draw() override;
    void EndIntro();

    // The family of a species index, null for one without camera paths.
    static CameraPathFamily* GetPathFamily(int32_t species);
    // The path number 1..numPaths drawn from the seed.
    static int32_t DrawPathNumber(uint32_t seed, int32_t numPaths);
    // Reads the "cameraintropos" block of the script file; false when it has none.
    static bool ReadIntroPosition(const std::string& path, IntroPosition& out);
    // Starts the path of that species with that seed (OnActivate uses the clock's seed).
    void StartPath(int32_t species, uint32_t seed);

    // While a path with both nodes plays, the view places the camera itself.
    bool IsDrivingCamera() const override { return m_bNodesBound; }
    float GetPathEndTime() const { return m_PathEndTime; }
    const std::string& GetPathName() const { return m_PathName; }
    bool IsFading() const { return m_bFading; }
    float GetFadeLeft() const { return m_FadeLeft; }
    const float* GetFadeColour() const { return m_FadeColour; }
    const IntroPosition& GetIntroStart() const { return m_IntroStart; }
    PathCamera& GetPathCamera() { return m_PathCamera; }

private:
    void Move(int32_t x, int32_t y, bool sprint);
    void PlaceAtAnchor();

    PathCamera m_PathCamera;
    std::unique_ptr<AnimController> m_pPathAnimation;
    Model m_PathModel;
    float m_PathEndTime = 0.0f;
    bool m_bNodesBound = false;
    std::string m_PathName;
    bool m_bFading = true;
    float m_FadeLeft = kFadeSeconds;
    float m_FadeColour[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    IntroPosition m_IntroStart;
    bool m_bRightDoubleClicked = false;
};
