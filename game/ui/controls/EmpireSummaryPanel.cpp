/*
 * Draws a framed box and stacks entry panels down its right edge in a shared static size. Adding
 * an entry runs the same layout as resizing the panel, so both place the title and the whole
 * column anew.
 */
#include "game/ui/controls/EmpireSummaryPanel.h"

#include "engine/core/GlobalConsts.h"
#include "engine/ui/FrameStyle.h"

namespace {

const char kGlobalsFile[] = "Data/globals.txt";
float s_FillColour[4] = {0.0f, 0.0f, 0.0f, 0.7f};
float s_BorderColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
GlobalConstEntry s_FillColourEntry(s_FillColour, "EMPIRESUMMARY_FILL_COLOR", ParseConstColor, kGlobalsFile);
GlobalConstEntry s_BorderColourEntry(s_BorderColour, "EMPIRESUMMARY_BORDER_COLOR", ParseConstColor,
                                     kGlobalsFile);

} // namespace

int32_t EmpireSummaryPanel::s_Instances = 0;
int32_t EmpireSummaryPanel::s_EntryWidth = 160;
int32_t EmpireSummaryPanel::s_EntryHeight = 24;
int32_t EmpireSummaryPanel::s_EntryGap = 4;

void RegisterEmpireSummaryPanelLabels()
{
    RegisterConstantsDeclaredIn(__FILE__);
}

const float* GetEmpireSummaryFillColour()
{
    return s_FillColour;
}

const float* GetEmpireSummaryBorderColour()
{
    return s_BorderColour;
}

EmpireSummaryPanel::EmpireSummaryPanel(const std::string& title, int32_t titleFontHeight)
    : m_Frame("EMPIRESUMMARY_FRAME_CORNER", "EMPIRESUMMARY_FRAME_CENTER", "EMPIRESUMMARY_FRAME_HEDGE",
              "EMPIRESUMMARY_FRAME_VEDGE"),
      m_Border("EMPIRESUMMARY_FRAME_CORNER", nullptr, "EMPIRESUMMARY_FRAME_HEDGE",
               "EMPIRESUMMARY_FRAME_VEDGE"),
      m_Title(title, titleFontHeight)
{
    ++s_Instances;
    m_Title.SetParent(this);
    SetResizeNotify(true);
}

EmpireSummaryPanel::~EmpireSummaryPanel()
{
    // Destroys the entries here, while the panel they have as parent is still whole.
    m_Entries.clear();
    --s_Instances;
}

void EmpireSummaryPanel::SetEntryLayout(int32_t width, int32_t height, int32_t gap)
{
    // Only stores the values: panels already laid out keep their entry positions until their next
    // OnResize.
    s_EntryWidth = width;
    s_EntryHeight = height;
    s_EntryGap = gap;
}

void EmpireSummaryPanel::AddEntry(std::unique_ptr<Panel> entry)
{
    if (!entry)
        return;
    entry->SetParent(this);
    m_Entries.push_back(std::move(entry));
    // Lays out the whole column again, so the new entry gets its place at once.
    OnResize(GetRect());
}

void EmpireSummaryPanel::Draw()
{
    m_Frame.Draw(GetRect(), s_FillColour);
    m_Border.Draw(GetRect(), s_BorderColour);
}

void EmpireSummaryPanel::OnResize(const Rect& rect)
{
    Rect inner;
    m_Frame.GetInnerRect(&inner, rect);
    m_Title.SetRect(Rect{inner.x, inner.y, inner.width, m_Title.GetLineHeight()});
    m_Title.UpdateLayout();
    int32_t y = inner.y;
    for (const std::unique_ptr<Panel>& entry : m_Entries) {
        // With an inner box at x 10, 400 wide, and the initial sizes, entries sit at x 10 + 400 -
        // 160 = 250, and each starts 24 + 4 = 28 below the one before.
        entry->SetRect(Rect{inner.x + inner.width - s_EntryWidth, y, s_EntryWidth, s_EntryHeight});
        y += s_EntryHeight + s_EntryGap;
    }
}
