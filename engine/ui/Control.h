#pragma once
// The interactive panel: a Panel with a four-valued control state driven by
// the mouse (idle, disabled, pressed, mouse-over), a style word whose bits the
// derived class defines, and the appearance set it draws itself from. A left
// press captures the mouse; the release inside the rectangle after a press is
// a click (OnClick). Buttons, check boxes and the other stock controls derive
// from it, and so do many widgets of the game's screens.
#include "engine/ui/AppearanceSet.h"
#include "engine/ui/Panel.h"

#include <cstdint>
#include <string>

class Control : public Panel {
public:
    Control() = default;

    // The mouse drives the state table; see the .cpp.
    bool OnMouseMove(const PointEventData& data, int32_t hoverCode) override;
    bool OnMouseButton(const MouseButtonEventData& data) override;
    // A completed left click at the release point; empty here.
    virtual void OnClick(int32_t x, int32_t y, bool isDouble) {}
    // The state changed through the mouse moving; empty here.
    virtual void OnStateChanged() {}

    // Disabling drops a mouse capture this control holds; enabling gives
    // mouse-over when the cursor is inside, else idle. OnStateChanged is not
    // called. Hides Panel::SetEnabled and keeps its flag in step.
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return m_State != CONTROL_STATE_DISABLED; }
    int32_t GetState() const { return m_State; }

    void SetStyle(uint32_t bits, bool on);
    // True when every bit of the mask is set.
    bool HasStyle(uint32_t mask) const { return (m_Style & mask) == mask; }
    uint32_t GetStyle() const { return m_Style; }

    // Not owned: a stock set of the GUI resources or one the screen keeps.
    void SetAppearance(AppearanceSet* set) { m_pAppearance = set; }
    AppearanceSet* GetAppearanceSet() const { return m_pAppearance; }
    // The entry to draw for the state (AppearanceSet::GetState's fallbacks);
    // without a set the shared empty entry, logged once per control.
    const AppearanceState& GetAppearance(int32_t state) const;

protected:
    // The state-0 entry for preferred sizes, without the log line: layout runs
    // in headless programs where no set exists.
    const AppearanceState& GetLayoutEntry() const;
    // The tooltip answer of buttons and check boxes: an event of type 10 with
    // a tooltip text shows it at the request's point and is handled.
    static bool AnswerTooltip(const InputEvent& event, const std::string& tooltip);
    // Multiplies the alpha of a colour into out.
    static void FadeColour(const float* colour, float alpha, float out[4]);

private:
    uint32_t m_Style = 0;
    int32_t m_State = CONTROL_STATE_IDLE;
    AppearanceSet* m_pAppearance = nullptr;
    mutable bool m_bWarned = false;
};
