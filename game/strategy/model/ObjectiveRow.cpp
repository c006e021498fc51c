/*
 * Turns an objective record into a laid-out row and a description of how to paint it. The
 * constructor takes a share in the common check sprites, looks up the icon, fills the text and
 * runs Layout, which has to run again whenever the row's rectangle changes. GetPaint works from
 * the record alone, and the destructor gives the share back.
 */
#include "game/strategy/model/ObjectiveRow.h"

#include "engine/render/SpriteTable.h"
#include "engine/ui/UIMetrics.h"

#include <algorithm>

int32_t ObjectiveRow::s_UseCount = 0;
int32_t ObjectiveRow::s_CheckBoxSize = 0;
const SpriteEntry* ObjectiveRow::s_pCheckComplete = nullptr;
const SpriteEntry* ObjectiveRow::s_pCheckIncomplete = nullptr;

ObjectiveRow::ObjectiveRow(const ObjectiveRecord& record, int32_t value) : m_Record(record), m_Value(value)
{
    // The lookup happens on the step from 0 to 1, so it has to come before Layout, which reads the
    // box size.
    if (s_UseCount++ == 0) {
        s_pCheckComplete = SpriteTable::Find(kCheckCompleteSprite);
        s_pCheckIncomplete = SpriteTable::Find(kCheckIncompleteSprite);
        // The upper bound is raised to 0 because std::clamp is undefined when it lies below the
        // lower one. A width of 40 with a maximum of 24 gives 24; a missing sprite gives 0.
        s_CheckBoxSize = s_pCheckComplete ? std::clamp(s_pCheckComplete->m_Width, 0,
                                                       std::max(0, s_pCheckComplete->m_MaxSize))
                                          : 0;
    }
    // A name the table lacks leaves the pointer null, yet HasIcon stays true and the icon column
    // is still reserved.
    if (HasIcon())
        m_pIcon = SpriteTable::Find(m_Record.m_Sprite);
    m_Text.SetText(m_Record.m_Description);
    m_Text.SetFontHeight(kFontHeight);
    Layout();
}

ObjectiveRow::~ObjectiveRow()
{
    if (--s_UseCount == 0) {
        s_pCheckComplete = nullptr;
        s_pCheckIncomplete = nullptr;
        s_CheckBoxSize = 0;
    }
}

void ObjectiveRow::Layout()
{
    const Rect& rect = GetRect();
    m_CheckRect = Rect{rect.x, rect.y, s_CheckBoxSize, s_CheckBoxSize};
    int32_t textX = rect.x + s_CheckBoxSize + kUIMargin;
    if (HasIcon()) {
        m_IconRect = Rect{textX, rect.y, kIconWidth, rect.height};
        textX += kIconWidth + kUIMargin;
    } else {
        m_IconRect = Rect{};
    }
    m_TextRect = Rect{textX, rect.y, std::max(0, rect.x + rect.width - textX), rect.height};
    m_Text.UpdateLayout(m_TextRect.width);
}

int32_t ObjectiveRow::GetTextWidth(int32_t width) const
{
    int32_t used = s_CheckBoxSize + kUIMargin;
    if (HasIcon())
        used += kIconWidth + kUIMargin;
    return width - used;
}

int32_t ObjectiveRow::GetPreferredHeight(int32_t width) const
{
    // Measured on a copy, so asking for a height leaves the wrapping of the shown text alone.
    TextBlock block = m_Text;
    block.UpdateLayout(GetTextWidth(width));
    return std::max(0, block.GetHeight());
}

ObjectiveRowPaint ObjectiveRow::GetPaint(const float panelColour[4]) const
{
    ObjectiveRowPaint paint;
    // Alpha is halved along with the colour.
    for (int i = 0; i < 4; ++i)
        paint.m_Background[i] = panelColour[i] * 0.5f;
    paint.m_CheckSprite = m_Record.m_bCompleted ? kCheckCompleteSprite : kCheckIncompleteSprite;
    paint.m_bIcon = HasIcon();
    if (m_Record.m_bCompleted) {
        const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
        std::copy(green, green + 4, paint.m_TextColour);
    }
    return paint;
}
