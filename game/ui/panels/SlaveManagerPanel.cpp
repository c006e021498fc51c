/*
 * Shows one system's slaves per species and lets a slider change the system's slave output.
 * SetSystem picks one of four states by first hiding everything that varies and then showing what
 * fits: no system, not the local player's, own without slaves, own with slaves. A slider change
 * travels through OnNotify to the client as an order, after which the label and rows are read back
 * from the system and the parents are told. The rows are created once, in the constructor, and
 * later only refilled, hidden or shown. GetPreferredHeight and OnResize add up the same stack of
 * lines and have to change together.
 */
#include "game/ui/panels/SlaveManagerPanel.h"

#include "engine/core/CommonLabels.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/StringUtil.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/UIMetrics.h"
#include "game/defs/SharedLabels.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/controls/TextLabel.h"
#include "game/ui/screens/StrategyScreenTexts.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>

namespace {

// The rows in this order whatever the playable list's order.
constexpr int32_t kRowSpecies[] = {0, 1, 2, 3, 5};

void SetUpLabel(TextBox& box, Panel* parent, const FontDesc& font, int horizontal, int vertical,
                bool multiLine)
{
    box.SetParent(parent);
    box.SetMouseTransparent(true);
    box.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    const uint8_t flags =
        multiLine ? uint8_t(TextAlign::FLAG_MULTILINE | TextAlign::FLAG_WORDWRAP) : uint8_t(0);
    box.GetTextBlock().SetAlignment(TextAlign(horizontal, vertical, flags));
    LoadTextBoxFont(box, font);
}

std::string Percent(int64_t value)
{
    return FormatToString(g_strCommonPercent, std::to_string(value).c_str());
}

// Measures in the box's own font, so the font must be loaded into the box beforehand.
int32_t BoxTextWidth(const TextBox& box, const std::string& text)
{
    return FontTextWidth(box.GetBlock().GetFont(), text);
}

} // namespace

// A rate of 0 reads 100 and a rate of 1 reads 200, so the text gives output relative to a base of
// 100 percent.
std::string SlaveOutputText(float rate)
{
    // The conversion truncates towards zero: a rate of 0.5 reads 150.
    const int64_t percent = 100 - static_cast<int64_t>(-100.0f * rate);
    return FormatToString(g_strSlavemanOutput, Percent(percent).c_str());
}

// The fraction is cut off, not rounded: a rate of 0.128 reads 12.
std::string SlaveDeathRateText(float rate)
{
    return FormatToString(g_strSlavemanDeathrate, Percent(static_cast<int64_t>(100.0f * rate)).c_str());
}

// --- SlaveRow ---

SlaveRow::SlaveRow(int32_t species) : m_Species(species)
{
    SetUpLabel(m_Name, this, DefaultUIFontDesc(kNameFontHeight, FONT_STYLE_SHADOW), 0, 1, false);
    SetUpLabel(m_CountLabel, this, DefaultUIFontDesc(kCountFontHeight), 2, 1, false);
    SetUpLabel(m_DeathRateLabel, this, DefaultUIFontDesc(DefaultUIFontHeight()), 2, 1, false);
    m_Name.SetText(SpeciesLocalizedName(species));
    // Starting from zero hides the count and death rate labels until real numbers arrive.
    SetSlaves(0, 0);
}

SlaveRow::~SlaveRow()
{
    // The labels are members and are destroyed before the Panel base, so they are detached while
    // both sides still exist. The loop walks a copy because detaching changes the list of
    // children.
    for (Panel* child : std::vector<Panel*>(GetChildren()))
        child->SetParent(nullptr);
}

// Measures every playable species, not just those with a row, so the bars of all rows start at the
// same x. The probe must use the same font as m_Name for the width to fit.
int32_t SlaveRow::GetNameColumnWidth()
{
    TextBox probe;
    LoadTextBoxFont(probe, DefaultUIFontDesc(kNameFontHeight, FONT_STYLE_SHADOW));
    int32_t widest = 0;
    for (int32_t species : kPlayableSpecies)
        widest = std::max(widest, BoxTextWidth(probe, SpeciesLocalizedName(species)));
    return widest + 20;
}

int32_t SlaveRow::GetNumberColumnWidth()
{
    TextBox count;
    LoadTextBoxFont(count, DefaultUIFontDesc(kCountFontHeight));
    TextBox rate;
    LoadTextBoxFont(rate, DefaultUIFontDesc(DefaultUIFontHeight()));
    // 64-bit: the widest count does not fit 32 bits.
    char text[32];
    std::snprintf(text, sizeof(text), "%" PRId64, int64_t{9999999999});
    // The rate 9.99 gives a three-digit percentage. The two texts use different fonts, so each is
    // measured in its own and the wider one counts.
    return std::max(BoxTextWidth(count, text), BoxTextWidth(rate, SlaveDeathRateText(9.99f)));
}

void SlaveRow::SetSlaves(int32_t count, int32_t capacity)
{
    // The capacity is settled first because the count is clamped against it: 50 slaves with a
    // capacity of 30 become 30, and a negative capacity leaves both at 0.
    m_Capacity = std::max(capacity, 0);
    m_Count = std::min(std::max(count, 0), m_Capacity);
    m_CountLabel.SetText(FormatGroupedNumber(m_Count));
    m_CountLabel.SetHidden(m_Count < 1);
    m_DeathRateLabel.SetHidden(m_Count < 1);
}

// Sets the text only; whether the label is visible depends on the count in SetSlaves.
void SlaveRow::SetDeathRate(float rate)
{
    m_DeathRateLabel.SetText(SlaveDeathRateText(rate));
}

Rect SlaveRow::GetFillRect() const
{
    // Also keeps a zero capacity out of the division below.
    if (m_Count <= 0 || m_Capacity <= 0)
        return Rect{m_BarRect.x, m_BarRect.y, 0, 0};
    // The product is formed in 64 bits, as 400 pixels times 10,000,000 slaves would overflow 32. A
    // 200 pixel bar with 50 of 400 fills 25 pixels; with 1 of 1000 the division gives 0 and the
    // minimum of 2 keeps it visible.
    const int64_t width = int64_t(m_BarRect.width) * m_Count / m_Capacity;
    return Rect{m_BarRect.x, m_BarRect.y, static_cast<int32_t>(std::max<int64_t>(width, 2)),
                m_BarRect.height};
}

// The name is centred vertically on the left and the bar takes the remaining width. Inside the
// bar, inset by 10 at the sides and 2 above and below, the death rate sits at the bottom and the
// count is centred in the space above it.
void SlaveRow::OnResize(const Rect& rect)
{
    const int32_t nameWidth = GetNameColumnWidth();
    const int32_t line = m_Name.GetLineHeight();
    m_Name.SetRect(Rect{rect.x, rect.y + (rect.height - line) / 2, nameWidth, line});
    const int32_t barX = rect.x + nameWidth + GetPanelSeparation();
    m_BarRect = Rect{barX, rect.y, std::max(0, rect.x + rect.width - barX), rect.height};
    const Rect inner{m_BarRect.x + 10, m_BarRect.y + 2, std::max(0, m_BarRect.width - 20),
                     std::max(0, m_BarRect.height - 4)};
    const int32_t rateLine = m_DeathRateLabel.GetLineHeight();
    m_DeathRateLabel.SetRect(Rect{inner.x, inner.y + inner.height - rateLine, inner.width, rateLine});
    // With a row height of 50 the inner height is 46; a rate line of 16 leaves 28, so a count line
    // of 20 starts 4 pixels down.
    const int32_t space = std::max(0, inner.height - rateLine - 2);
    const int32_t countLine = m_CountLabel.GetLineHeight();
    m_CountLabel.SetRect(Rect{inner.x, inner.y + (space - countLine) / 2, inner.width, countLine});
}

void SlaveRow::Draw()
{
    const GUIResources* resources = GUIResources::Get();
    if (!resources)
        return;
    const float dim[4] = {g_BrimDefaultColor[0] * 0.4f, g_BrimDefaultColor[1] * 0.4f,
                          g_BrimDefaultColor[2] * 0.4f, g_BrimDefaultColor[3]};
    // The dimmed bar covers the full width and must come first, or it would paint over the filled
    // part.
    resources->DrawWhiteBlock(m_BarRect, dim);
    if (m_Count > 0)
        resources->DrawWhiteBlock(GetFillRect(), g_BrimDefaultColor);
}

// --- SlaveManagerPanel ---

SlaveManagerPanel::SlaveManagerPanel(StrategyClient& client) : m_Client(client), m_Done(g_strCommonDone)
{
    SetResizeNotify(true);
    SetUpLabel(m_Title, this, DefaultUIFontDesc(kTitleFontHeight, FONT_STYLE_SHADOW), 1, 1, false);
    m_Title.SetText(g_strSlavemanTitle);
    SetUpLabel(m_SystemName, this, DefaultUIFontDesc(kTitleFontHeight, FONT_STYLE_SHADOW), 1, 1, false);
    SetUpLabel(m_OutputLabel, this, DefaultUIFontDesc(kOutputFontHeight), 0, 1, false);
    m_Slider.SetParent(this);
    m_Slider.SetAppearances(GetSystemBudgetSliderStyle());
    m_Slider.SetRange(0.0f, 1.0f, 100);
    m_Done.SetParent(this);
    SetUpLabel(m_MessageA, this, DefaultUIFontDesc(kMessageAFontHeight), 1, 1, true);
    SetUpLabel(m_MessageB, this, DefaultUIFontDesc(kMessageBFontHeight), 1, 1, true);
    const StrategyPlayer* local = client.GetLocalPlayer();
    const SpeciesInfo* species = local ? &SpeciesInfo::Get(local->GetSpeciesIndex()) : nullptr;
    // A row exists for each listed species whose HasTraitBit2 test holds for the local player's
    // species. Without a local player there are no rows.
    for (int32_t index : kRowSpecies)
        if (species && species->HasTraitBit2(index)) {
            auto row = std::make_unique<SlaveRow>(index);
            row->SetParent(this);
            m_Rows.push_back(std::move(row));
        }
    // The rows share their fonts, so the first one speaks for all. The 4 pays for the inset of 2
    // above and below: lines of 20 and 16 plus 2 make 38, and a row of 42 leaves exactly that
    // inside.
    if (!m_Rows.empty())
        m_RowHeight = std::max(m_Rows.front()->GetNameLineHeight(), m_Rows.front()->GetNumbersHeight()) + 4;
    // Measured once, over all systems, so the preferred width does not change with the system
    // selected. It needs the font that SetUpLabel gave m_SystemName above.
    for (int32_t i = 0; i < client.GetSystemCount(); ++i)
        if (const StarSystem* system = client.GetSystem(i))
            m_WidestSystemName = std::max(m_WidestSystemName, BoxTextWidth(m_SystemName, system->m_Name));
    // Comes last because it hides and fills the labels and rows made above.
    SetSystem(nullptr);
}

SlaveManagerPanel::~SlaveManagerPanel()
{
    // The rows are children too, owned by m_Rows, and must be detached before that vector destroys
    // them.
    for (Panel* child : std::vector<Panel*>(GetChildren()))
        child->SetParent(nullptr);
}

void SlaveManagerPanel::SetRowsShown(bool shown)
{
    for (const auto& row : m_Rows)
        row->SetHidden(!shown);
}

void SlaveManagerPanel::SetSystem(StarSystem* system)
{
    // Stored before anything else because UpdateOutput and RefreshRows read it.
    m_pSystem = system;
    for (Panel* panel :
         {static_cast<Panel*>(&m_SystemName), static_cast<Panel*>(&m_OutputLabel),
          static_cast<Panel*>(&m_Slider), static_cast<Panel*>(&m_MessageB), static_cast<Panel*>(&m_MessageA)})
        panel->SetHidden(true);
    SetRowsShown(false);
    if (!system) {
        m_MessageA.SetText(g_strSlavemanNosystem);
        m_MessageA.SetHidden(false);
        return;
    }
    const std::string noSlaves = FormatToString(g_strSlavemanNoslaves, system->m_Name.c_str());
    // Having no local player counts as not owning the system. The text is the same as for an own
    // system without slaves, but it goes into the larger message box because the name and slider
    // stay hidden.
    if (!m_Client.GetLocalPlayer() || system->GetOwner() != m_Client.GetLocalPlayer()) {
        m_MessageA.SetText(noSlaves);
        m_MessageA.SetHidden(false);
        return;
    }
    m_SystemName.SetText(system->m_Name);
    m_SystemName.SetHidden(false);
    m_OutputLabel.SetHidden(false);
    m_Slider.SetHidden(false);
    UpdateOutput(true);
    if (system->m_Slaves.GetTotal() > 0) {
        SetRowsShown(true);
        RefreshRows();
    } else {
        m_MessageB.SetText(noSlaves);
        m_MessageB.SetHidden(false);
    }
}

void SlaveManagerPanel::RefreshRows()
{
    if (!m_pSystem)
        return;
    for (const auto& row : m_Rows) {
        const int32_t species = row->GetSpecies();
        // Every row is set against the capacity of the whole system, so with a capacity of 400,
        // counts of 100 and 200 fill a quarter and a half of their bars.
        row->SetSlaves(m_pSystem->m_Slaves.GetSpeciesCount(species), m_pSystem->m_Slaves.GetCapacity());
        row->SetDeathRate(m_pSystem->GetSlaveDeathRate(species));
    }
}

// The label shows the rate stored in the system, not the slider's position. The slider is moved
// only when a system is set, not in answer to its own change.
void SlaveManagerPanel::UpdateOutput(bool moveSlider)
{
    const float rate = m_pSystem ? m_pSystem->m_OutputRates.m_SlaveLabor : 0.0f;
    if (moveSlider)
        m_Slider.SetValue(rate, false);
    m_OutputLabel.SetText(SlaveOutputText(rate));
}

// Counts a separation after the last row as well, which OnResize takes off again when it places
// the messages.
int32_t SlaveManagerPanel::RowsHeight() const
{
    return int32_t(m_Rows.size()) * (m_RowHeight + GetPanelSeparation());
}

int32_t SlaveManagerPanel::GetPreferredHeight() const
{
    const int32_t content = m_Title.GetLineHeight() + kGap + m_SystemName.GetLineHeight() + kGap +
                            m_OutputLabel.GetLineHeight() + GetPanelSeparation() +
                            m_Slider.GetPreferredHeight() + kGap + RowsHeight() + kGap +
                            m_Done.GetPreferredHeight();
    return GetThinBorderFrame().OuterHeight(content);
}

int32_t SlaveManagerPanel::GetPreferredWidth() const
{
    int32_t width =
        std::max({kMinContentWidth, BoxTextWidth(m_Title, m_Title.GetText()), m_WidestSystemName + 20});
    // The final 20 matches the inset of 10 on each side of the numbers inside the bar.
    if (!m_Rows.empty())
        width = std::max(width, SlaveRow::GetNumberColumnWidth() + GetPanelSeparation() +
                                    SlaveRow::GetNameColumnWidth() + 20);
    return GetThinBorderFrame().OuterWidth(width);
}

void SlaveManagerPanel::OnResize(const Rect& rect)
{
    Rect inner = rect;
    GetThinBorderFrame().GetInnerRect(&inner, rect);
    const int32_t s = GetPanelSeparation();
    int32_t y = inner.y;
    m_Title.SetRect(Rect{inner.x, y, inner.width, m_Title.GetLineHeight()});
    y += m_Title.GetLineHeight() + kGap;
    const int32_t nameTop = y;
    m_SystemName.SetRect(Rect{inner.x, y, inner.width, m_SystemName.GetLineHeight()});
    y += m_SystemName.GetLineHeight() + kGap;
    m_OutputLabel.SetRect(Rect{inner.x, y, inner.width, m_OutputLabel.GetLineHeight()});
    y += m_OutputLabel.GetLineHeight() + s;
    m_Slider.SetRect(Rect{inner.x, y, inner.width, m_Slider.GetPreferredHeight()});
    y += m_Slider.GetPreferredHeight() + kGap;
    const int32_t rowsTop = y;
    for (const auto& row : m_Rows) {
        row->SetRect(Rect{inner.x, y, inner.width, m_RowHeight});
        y += m_RowHeight + s;
    }
    // Takes off the separation after the last row: from 200, two rows of 42 with a separation of 5
    // bring y to 294 and the bottom to 289.
    const int32_t rowsBottom = std::max(rowsTop, y - (m_Rows.empty() ? 0 : s));
    const int32_t doneWidth = m_Done.GetPreferredWidth();
    const int32_t doneHeight = m_Done.GetPreferredHeight();
    // The button hangs from the bottom right corner, so extra height opens up between it and the
    // rows.
    m_Done.SetRect(
        Rect{inner.x + inner.width - doneWidth, inner.y + inner.height - doneHeight, doneWidth, doneHeight});
    // The first message covers everything from the system name down to the last row, since those
    // parts are hidden while it shows; the second covers only the rows and leaves the slider free.
    m_MessageA.SetRect(Rect{inner.x, nameTop, inner.width, std::max(0, rowsBottom - nameTop)});
    m_MessageB.SetRect(Rect{inner.x, rowsTop, inner.width, std::max(0, rowsBottom - rowsTop)});
}

void SlaveManagerPanel::Draw()
{
    const Rect& rect = GetRect();
    // The fill comes before the border so that it cannot cover it.
    GetThinBorderFillFrame(0).Draw(rect, g_SlaveryFillColor);
    GetThinBorderFrame().Draw(rect, g_SlaveryBorderColor);
}

bool SlaveManagerPanel::OnNotify(Panel* sender, const void* data)
{
    // A notification without data becomes -1, which matches neither case below.
    const int32_t code = data ? *static_cast<const int32_t*>(data) : -1;
    if (sender == &m_Done && code == CONTROL_NOTIFY_CLICKED) {
        const int32_t done = 1;
        NotifyParents(&done);
        return true;
    }
    if (sender == &m_Slider && code == 0 && m_pSystem) {
        // Starts from a copy of the current rates so that the order changes the slave labor and
        // carries the others over as they are.
        PlayerRates rates = m_pSystem->m_OutputRates;
        rates.m_SlaveLabor = m_Slider.GetValue();
        m_Client.OrderSystemRates(m_pSystem, rates);
        // Runs after the order so that the label and death rates are read from the system as the
        // order left it.
        UpdateOutput(false);
        RefreshRows();
        const int32_t changed = 0;
        NotifyParents(&changed);
    }
    return true;
}
