#pragma once
// Mode 9 of the main strategy screen: the frame that holds the combat setup
// dialog over the whole screen while the host asks which encounters to
// fight. The left column is dimmed at 0.7 and the lower part of the view area
// fully, with a fuzzy black edge between the lower shade and the map strip
// that stays visible above the dialog, where the map shows the encounter
// being chosen. The screen makes one frame for each visit of mode 9 and
// deletes it when the mode changes again, which it allows only once the
// frame is done.
#include "engine/render/Sprite.h"
#include "engine/ui/Panel.h"

#include <cstdint>
#include <memory>

class StarMapScreen;

// The combat setup dialog the frame holds; it tells its parents 0 when the
// encounter it shows changes and 1 when the player has chosen.
class CombatSetup : public Panel {
public:
    virtual int32_t GetPreferredWidth() const = 0;
    int32_t GetPreferredHeight(int32_t width) const override = 0;
    // The network id of the system of the encounter shown; -1 for none.
    virtual int32_t GetEncounterSystemId() const = 0;
    // The screen's per-frame step (the countdown's end).
    virtual void Update() {}
};

// A plain shade: the GUI resources' selection fill in black at its alpha.
class DimPanel : public Panel {
public:
    explicit DimPanel(float alpha);
    void Draw() override;
    float GetAlpha() const { return m_Alpha; }

private:
    float m_Alpha;
};

class CombatSetupFrame : public Panel {
public:
    // The notification codes of the combat setup.
    enum SetupCode : int32_t { SETUP_REFOCUS = 0, SETUP_DONE = 1 };
    static constexpr float kColumnDim = 0.7f;
    static constexpr float kViewDim = 1.0f;

    // Takes the dialog (none: nothing to choose, the frame is done at once),
    // focuses the map on its encounter and plays the combat sting.
    CombatSetupFrame(StarMapScreen& screen, std::unique_ptr<CombatSetup> setup);
    ~CombatSetupFrame() override;

    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;
    // Centres the screen's active map view on the encounter's system, when it still exists.
    void Refocus();

    bool IsDone() const { return m_bDone; }
    CombatSetup* GetCombatSetup() const { return m_pSetup.get(); }
    DimPanel* GetColumnDim() const { return m_pColumnDim.get(); }
    DimPanel* GetViewDim() const { return m_pViewDim.get(); }
    const Rect& GetStripRect() const { return m_Strip; }

private:
    StarMapScreen& m_Screen;
    std::unique_ptr<CombatSetup> m_pSetup;
    std::unique_ptr<DimPanel> m_pColumnDim;
    std::unique_ptr<DimPanel> m_pViewDim;
    Sprite m_Hedge;
    Rect m_Strip{0, 0, 0, 0};
    bool m_bDone = false;
};
