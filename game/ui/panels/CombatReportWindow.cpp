/*
 * Shows one combat report as a title, a scrolled body and a Close button. SetReport looks the
 * entry up through the client, fills the title and body, then runs OnResize so the new content is
 * laid out in the current rectangle. A click on Close comes back through OnNotify, which only
 * calls the callback given at construction.
 */
#include "game/ui/panels/CombatReportWindow.h"

#include "engine/core/CommonLabels.h"
#include "engine/core/GlobalConsts.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/UIMetrics.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/controls/TextLabel.h"

#include <algorithm>

CombatReportWindow::CombatReportWindow(StrategyClient& client, std::function<void()> close)
    : m_Client(client), m_CloseRequest(std::move(close)), m_Body(client), m_Close(g_strCommonClose)
{
    SetResizeNotify(true);
    LoadTextBoxFont(m_Title, DefaultUIFontDesc(kTitleFontHeight));
    m_Title.SetMouseTransparent(true);
    m_View.GetScrollBar().SetLineStep(kLineStep);
    m_View.SetContent(&m_Body);
    for (Panel* child : std::initializer_list<Panel*>{&m_Title, &m_View, &m_Close})
        child->SetParent(this);
}

CombatReportWindow::~CombatReportWindow()
{
    // The view holds a plain pointer to m_Body, so it is taken away before the members are
    // destroyed.
    m_View.SetContent(nullptr);
    for (Panel* child : std::initializer_list<Panel*>{&m_Close, &m_View, &m_Title})
        child->SetParent(nullptr);
}

int32_t CombatReportWindow::GetPreferredWidth() const
{
    return m_Body.GetPreferredWidth() + kExtraWidth;
}

int32_t CombatReportWindow::GetPreferredHeight() const
{
    return m_Close.GetPreferredHeight() + m_Title.GetLineHeight() + kExtraHeight;
}

void CombatReportWindow::SetReport(int32_t systemId, int32_t index)
{
    CombatReportEntry entry;
    // A report that is not found, or has combat id 0, leaves the title and body as they were.
    if (!FindCombatReportEntry(m_Client, systemId, index, entry) || entry.m_CombatId == 0)
        return;
    m_Title.SetText(entry.m_Title);
    m_Body.Build(systemId, index);
    m_View.SetDirty();
    OnResize(GetRect());
}

void CombatReportWindow::Draw()
{
    static const float kGrey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    static const float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    GetThinBorderFillFrame(0).Draw(GetRect(), kGrey);
    DrawHorizontalBar(GetRect(), kBlack);
    GetThinBorderFrame().Draw(GetRect(), g_BrimDefaultColor);
}

bool CombatReportWindow::OnNotify(Panel* sender, const void* data)
{
    // Null data or a code other than 0 is left unhandled.
    if (sender == &m_Close && data && *static_cast<const int32_t*>(data) == 0) {
        if (m_CloseRequest)
            m_CloseRequest();
        return true;
    }
    return false;
}

void CombatReportWindow::OnResize(const Rect& rect)
{
    Rect inner = rect;
    GetThinBorderFrame().GetInnerRect(&inner, rect);
    const int32_t separation = GetPanelSeparation();
    const int32_t titleHeight = m_Title.GetLineHeight();
    m_Title.SetRect(Rect{inner.x, inner.y, inner.width, titleHeight});
    const int32_t buttonWidth = m_Close.GetPreferredWidth();
    const int32_t buttonHeight = m_Close.GetPreferredHeight();
    const int32_t buttonY = inner.y + inner.height - buttonHeight;
    m_Close.SetRect(Rect{inner.x + (inner.width - buttonWidth) / 2, buttonY, buttonWidth, buttonHeight});
    const int32_t top = inner.y + titleHeight + separation;
    // The view gets what title and button leave. With inner y 10 and height 500, button 40, title
    // 30 and separation 8, buttonY is 470, top is 48 and the height 414.
    m_View.SetRect(Rect{inner.x, top, inner.width, std::max(0, buttonY - separation - top)});
}
