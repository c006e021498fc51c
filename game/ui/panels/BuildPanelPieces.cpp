/*
 * Helpers for the strategy panels that work on their arguments and the shared style values.
 * PeriodicNotifier alone keeps state between calls, a timer and a tick count.
 */
#include "game/ui/panels/BuildPanelPieces.h"

#include "engine/fx/ParticleSystem.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/List.h"
#include "engine/ui/TextBox.h"
#include "game/ui/screens/StrategyScreenTexts.h"

#include <algorithm>

void InsetByPanelMargin(Rect* rect)
{
    if (!rect)
        return;
    // The size stops at 0 but the origin still moves: a width of 10 with a margin of 6 becomes 0,
    // with x shifted by 6.
    const int32_t m = g_SysinfoSystemsumMargin;
    *rect =
        Rect{rect->x + m, rect->y + m, std::max(0, rect->width - 2 * m), std::max(0, rect->height - 2 * m)};
}

bool IsValidSlotIndex(int32_t index)
{
    return index >= 0 && index <= 5;
}

int32_t FramedTextHeight(int32_t height, const FrameStyle* frame)
{
    if (!frame)
        return height;
    Rect outer;
    frame->GetOuterRect(outer, Rect{0, 0, 0, height});
    return outer.height;
}

void ResetPairRecord(IndexPointerPair& record)
{
    record.m_Index = -1;
    record.m_pPointer = nullptr;
}

void ClampUnitAlpha(float value, float& outAlpha)
{
    outAlpha = std::clamp(value, 0.0f, 1.0f);
}

void CopyColour(const float from[4], float out[4])
{
    std::copy(from, from + 4, out);
}

void SetColourByKind(int32_t kind, float out[4])
{
    switch (kind) {
    case 1:
        CopyColour(g_SlotcolorLocal, out);
        break;
    case 3:
        CopyColour(g_SlotcolorPlayer, out);
        break;
    case 4:
        CopyColour(g_SlotcolorMoveokA, out);
        break;
    case 5:
        CopyColour(g_SlotcolorNomoveA, out);
        break;
    default:
        CopyColour(g_SlotcolorOpen, out);
        break;
    }
}

bool PeriodicNotifier::Step(float frameSeconds, int32_t entryCount)
{
    m_Timer += frameSeconds;
    if (m_Timer <= kPeriod)
        return false;
    // Subtracting the period keeps the remainder: 4.9 + 0.3 leaves 0.2 on the timer. A frame of 12
    // seconds wraps twice yet counts as one tick.
    while (m_Timer > kPeriod)
        m_Timer -= kPeriod;
    ++m_Ticks;
    // The ticks are not cleared after a notice. With three entries the first two ticks return
    // false, and the third and each later one notify until Reset is called.
    if (m_Ticks < entryCount)
        return false;
    if (m_pOwner) {
        const int32_t code = 0;
        m_pOwner->NotifyParents(&code);
    }
    return true;
}

bool ParticleStepIfEnabled(ParticleSystem* particles, bool enabled, float frameSeconds)
{
    if (!particles || !enabled)
        return false;
    particles->Update(frameSeconds);
    return true;
}

void ForwardTextBoxDraw(Panel* row)
{
    if (auto* box = dynamic_cast<TextBox*>(row))
        box->Draw();
}

void ListSortDefault(List& list)
{
    list.Sort();
}

StaticControl* ListSelectedEntry(const List& list)
{
    return list.GetLastSelected();
}
