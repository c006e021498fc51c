#pragma once
// Small pieces the strategy panels share: a rectangle inset by the system
// summaries' margin, the slot index test, a framed text's height, an
// (index, pointer) record and its reset, a clamped alpha, the player slot
// colour by slot kind, a notifier that ticks every five seconds, a particle
// step that runs only while enabled, a row callback that draws a text box,
// and a list's sort and selected entry. The two-colour bar is in
// BuildScreenPanels.h.
#include "engine/core/Math.h"

#include <cstdint>
#include <functional>

class FrameStyle;
class List;
class Panel;
class ParticleSystem;
class StaticControl;

// Insets by SYSINFO_SYSTEMSUM_MARGIN on every side; nothing for null.
void InsetByPanelMargin(Rect* rect);
// 0 to 5.
bool IsValidSlotIndex(int32_t index);
// The height grown by the frame's top and bottom margins; the plain height without a frame.
int32_t FramedTextHeight(int32_t height, const FrameStyle* frame);

struct IndexPointerPair {
    int32_t m_Index = -1;
    void* m_pPointer = nullptr;
};
void ResetPairRecord(IndexPointerPair& record);
// The value clamped to 0..1 into the alpha.
void ClampUnitAlpha(float value, float& outAlpha);
// The slot panel's colour by slot kind: 1 SLOTCOLOR_LOCAL, 3 SLOTCOLOR_PLAYER,
// 4 SLOTCOLOR_MOVEOK_A, 5 SLOTCOLOR_NOMOVE_A, any other SLOTCOLOR_OPEN.
void SetColourByKind(int32_t kind, float out[4]);
void CopyColour(const float from[4], float out[4]);

// Adds the frame time; every time it passes 5 seconds it wraps, counts a
// tick, and once the ticks reach the entry count it tells the owner (code 0).
class PeriodicNotifier {
public:
    static constexpr float kPeriod = 5.0f;
    explicit PeriodicNotifier(Panel* owner = nullptr) : m_pOwner(owner) {}
    // True when the owner was told this step.
    bool Step(float frameSeconds, int32_t entryCount);
    int32_t GetTicks() const { return m_Ticks; }
    float GetTimer() const { return m_Timer; }
    void Reset()
    {
        m_Ticks = 0;
        m_Timer = 0.0f;
    }

private:
    Panel* m_pOwner = nullptr;
    float m_Timer = 0.0f;
    int32_t m_Ticks = 0;
};

// Advances the particles by the frame time while enabled; false otherwise.
bool ParticleStepIfEnabled(ParticleSystem* particles, bool enabled, float frameSeconds);
// A row-drawing callback that draws the row's text box (a TextBox panel).
void ForwardTextBoxDraw(Panel* row);
// Sorts the list with its current order.
void ListSortDefault(List& list);
// The selected row's entry, or null.
StaticControl* ListSelectedEntry(const List& list);
