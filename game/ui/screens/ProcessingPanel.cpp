/*
 * Shows whose turn is being processed, in a box whose size is fixed at construction. The
 * constructor loads the font and measures the title and the names, SetPlayer rebuilds the text,
 * and Draw paints the fill, the border and the text in that order.
 */
#include "game/ui/screens/ProcessingPanel.h"

#include "engine/ui/FrameStyle.h"
#include "engine/ui/GUIResources.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/controls/BarColours.h"

#include <algorithm>

namespace {

constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

} // namespace

bool IsPlayerInGame(const StrategyClient& client, const StrategyPlayer* player)
{
    if (!player || player->IsEliminated())
        return false;
    // The client's list is searched by pointer, so a record that has left the list does not count
    // even if it is not eliminated.
    for (int32_t i = 0; i < client.GetPlayerCount(); ++i)
        if (client.GetPlayer(i) == player)
            return true;
    return false;
}

ProcessingPanel::ProcessingPanel(const StrategyClient& client, const char* title)
    : m_Client(client), m_Title(title ? title : "")
{
    if (const GUIResources* resources = GUIResources::Get()) {
        FontDesc desc;
        desc.Assign(resources->GetDefaultFontDesc());
        desc.m_Height = kFontHeight;
        if (IsFontSystemReady())
            m_Font.Load(desc);
    }
    int32_t widestName = 0;
    for (int32_t i = 0; i < client.GetPlayerCount(); ++i)
        if (const StrategyPlayer* player = client.GetPlayer(i))
            widestName = std::max(widestName, m_Font.GetTextWidth(player->m_Name.c_str(), false));
    const FrameStyle& frame = GetThinBorderFillFrame(0);
    // Sized for the longest name so the box keeps its width as players change: a title of 200
    // pixels and a widest name of 120 give 350 before the frame is added.
    m_Width = frame.OuterWidth(m_Font.GetTextWidth(m_Title.c_str(), false) + widestName + kExtraWidth);
    m_Height = frame.OuterHeight(m_Font.GetLineHeight());
    // Puts the bare title into the text, which is still empty at this point.
    SetPlayer(nullptr);
}

ProcessingPanel::~ProcessingPanel() = default;

void ProcessingPanel::SetPlayer(const StrategyPlayer* player)
{
    m_Text = m_Title;
    if (IsPlayerInGame(m_Client, player))
        m_Text += " " + player->m_Name;
}

void ProcessingPanel::Draw()
{
    const Rect& rect = GetRect();
    GetThinBorderFillFrame(0).Draw(rect, GetStarMapBarBackgroundColour());
    GetThinBorderFrame().Draw(rect, GetStarMapBarColour());
    Rect inner;
    GetThinBorderFillFrame(0).GetInnerRect(&inner, rect);
    m_Font.DrawText(m_Text.c_str(), inner, nullptr, kWhite, false);
}
