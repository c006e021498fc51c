/*
 * Lists the players of a running game with status, battle rounds and turn time, and lets a click
 * on a name dim or undim that player. Refresh decides who is listed and keeps one click cell per
 * player; UpdateRounds then polls the tracker and builds one record for each listed row, so it
 * belongs after Refresh. DrawAlpha takes its texts from GetRowTexts and also moves the cells over
 * the names it draws. Two kinds of index are in use: cells and tracker entries go by player index,
 * while m_Shown and the records go by row.
 */
#include "game/ui/panels/PlayerStatusList.h"

#include "engine/core/CommonLabels.h"
#include "engine/core/LocalizedString.h"
#include "engine/core/StringUtil.h"
#include "engine/ui/Button.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/PanelManager.h"
#include "engine/ui/TextBox.h"
#include "engine/ui/UIMetrics.h"
#include "game/strategy/client/ClientUI.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/controls/TextLabel.h"
#include "game/ui/screens/StarMapScreen.h"
#include "game/ui/screens/StrategyScreenTexts.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

DECLARE_LOCALIZED_STRING(s_HeadingName, "STATUS_HEADING_NAME");
DECLARE_LOCALIZED_STRING(s_HeadingStatus, "STATUS_HEADING_STATUS");
DECLARE_LOCALIZED_STRING(s_HeadingRounds, "STATUS_HEADING_ROUNDS");
DECLARE_LOCALIZED_STRING(s_HeadingTime, "STATUS_HEADING_TIME");
DECLARE_LOCALIZED_STRING(s_LocalPlayer, "STRATEGY_LOCAL_PLAYER");
DECLARE_LOCALIZED_STRING(s_Playing, "PLAYERSTATUS_PLAYING");
DECLARE_LOCALIZED_STRING(s_Querying, "PLAYERSTATUS_QUERYING");
DECLARE_LOCALIZED_STRING(s_Staging, "PLAYERSTATUS_STAGING");
DECLARE_LOCALIZED_STRING(s_Fighting, "PLAYERSTATUS_FIGHTING");
DECLARE_LOCALIZED_STRING(s_Done, "PLAYERSTATUS_DONE");
DECLARE_LOCALIZED_STRING(s_Eliminated, "PLAYERSTATUS_ELIMINATED");
DECLARE_LOCALIZED_STRING(s_AI, "PLAYERSTATUS_AI");

constexpr int32_t kHeadingFontHeight = 12;
constexpr size_t kMaxNameLength = 255;

// Without a ready font system the font stays unloaded. The two helpers below then work from the
// description's height, so the list still gets a usable layout, and DrawAlpha leaves the texts
// out.
void LoadListFont(Font& font, const FontDesc& desc)
{
    if (IsFontSystemReady())
        font.Load(desc);
}

// The font's line height, or its description's height while it is not loaded.
int32_t ListLineHeight(const Font& font, int32_t fallback)
{
    return font.IsLoaded() ? font.GetLineHeight() : fallback;
}

int32_t ListTextWidth(const Font& font, int32_t fallbackHeight, const std::string& text)
{
    return font.IsLoaded() ? font.GetTextWidth(text.c_str(), false) : MeasureTextWidth(text, fallbackHeight);
}

int32_t RowFontHeight()
{
    const GUIResources* resources = GUIResources::Get();
    return resources ? resources->GetDefaultFontDesc().m_Height : GetDefaultFontDesc().m_Height;
}

// A hidden player stays out of the table: the rebels (one is added back while
// a rebellion runs) and the game's own non-player sides.
bool IsHiddenPlayer(const StrategyPlayer& player)
{
    return player.IsRebelAI() || player.IsNPC();
}

// Looks for a living rebel side of whatever species that still owns a system. True does not
// promise an extra row, since Refresh then picks only a rebel of the local player's species.
bool IsRebelActive(const StrategyClient& client)
{
    for (int32_t i = 0; i < client.GetPlayerCount(); ++i)
        if (const StrategyPlayer* player = client.GetPlayer(i))
            if (player->IsRebelAI() && !player->IsEliminated() && !player->m_OwnedSystems.empty())
                return true;
    return false;
}

// Scales only the fourth component: 0.8 at an alpha of 0.5 becomes 0.4, and the colour itself is
// kept.
void Faded(const float* colour, float alpha, float out[4])
{
    std::copy(colour, colour + 3, out);
    out[3] = colour[3] * alpha;
}

} // namespace

// --- PlayerRoundTracker ---

void PlayerRoundTracker::Update(const StrategyClient& client, double nowSeconds)
{
    // A negative count would turn into a huge size in the cast to size_t below.
    const int32_t count = std::max(0, client.GetPlayerCount());
    const int32_t turn = client.GetCurrentTurn();
    // A changed number of players counts as a new turn too, because the entries go by player index
    // and would no longer fit. All rounds and times start again from zero then.
    const bool newTurn = turn != m_Turn || static_cast<int32_t>(m_Entries.size()) != count;
    if (newTurn) {
        m_Turn = turn;
        m_TurnStart = nowSeconds;
        m_Entries.assign(size_t(count), Entry{});
    }
    for (int32_t i = 0; i < count; ++i) {
        const StrategyPlayer* player = client.GetPlayer(i);
        if (!player)
            continue;
        Entry& entry = m_Entries[size_t(i)];
        const int32_t status = player->m_Status;
        // A player already past its turn when the turn began here has no time.
        if (newTurn) {
            entry.m_LastStatus = status;
            continue;
        }
        // Works by comparing polls, so a status that comes and goes between two calls is not seen,
        // and one that lasts over many calls is counted once.
        if (status == entry.m_LastStatus)
            continue;
        if (status == kStatusInBattle)
            ++entry.m_Record.m_Rounds;
        // Only the first step out of playing is timed. A turn that begins at 100 s with the player
        // fighting at 175 s gives 75 s and one round; returning to play and leaving again does not
        // change the time, but another battle adds a round.
        if (entry.m_LastStatus == kStatusPlaying && !entry.m_Record.m_bTimeKnown) {
            entry.m_Record.m_bTimeKnown = true;
            entry.m_Record.m_Seconds = static_cast<float>(std::max(0.0, nowSeconds - m_TurnStart));
        }
        entry.m_LastStatus = status;
    }
}

PlayerRoundRecord PlayerRoundTracker::GetRecord(int32_t playerIndex) const
{
    // An index not polled yet gives an empty record instead of reading past the entries.
    if (playerIndex < 0 || playerIndex >= static_cast<int32_t>(m_Entries.size()))
        return PlayerRoundRecord{};
    return m_Entries[size_t(playerIndex)].m_Record;
}

// --- PlayerStatusList ---

void RegisterPlayerStatusListLabels()
{
    // __FILE__ names this source file, so the call has to stay in the same file as the label
    // declarations above.
    RegisterLabelsDeclaredIn(__FILE__);
}

// Measures the three fixed columns once, from the headings and from sample texts, so they do not
// jump when a status or time changes. The name column is not stored; GetNameWidth works it out
// from the current players. The fonts must be loaded before the measuring, which otherwise uses
// the fallback heights.
PlayerStatusList::PlayerStatusList(StrategyClient& client) : m_Client(client)
{
    m_Gap = 3 * GetPanelSeparation();
    LoadListFont(m_HeadingFont, DefaultUIFontDesc(kHeadingFontHeight));
    if (const GUIResources* resources = GUIResources::Get())
        LoadListFont(m_RowFont, resources->GetDefaultFontDesc());
    const int32_t rowHeight = RowFontHeight();
    m_StatusWidth = ListTextWidth(m_HeadingFont, kHeadingFontHeight, s_HeadingStatus);
    for (const char* text : {s_Playing, s_Done, s_Querying, s_Staging, s_Fighting})
        m_StatusWidth = std::max(m_StatusWidth, ListTextWidth(m_RowFont, rowHeight, text));
    m_StatusWidth += 2;
    m_RoundsWidth = std::max(ListTextWidth(m_HeadingFont, kHeadingFontHeight, s_HeadingRounds),
                             ListTextWidth(m_RowFont, rowHeight, "99"));
    m_TimeWidth = std::max(ListTextWidth(m_HeadingFont, kHeadingFontHeight, s_HeadingTime),
                           ListTextWidth(m_RowFont, rowHeight, "99:99"));
}

PlayerStatusList::~PlayerStatusList()
{
    // The cells are members and are destroyed before the Panel base, so they leave it while both
    // still exist.
    for (auto& cell : m_Cells)
        cell->SetParent(nullptr);
}

int32_t PlayerStatusList::HeadingHeight() const
{
    return ListLineHeight(m_HeadingFont, kHeadingFontHeight);
}

int32_t PlayerStatusList::RowHeight() const
{
    return ListLineHeight(m_RowFont, RowFontHeight());
}

int32_t PlayerStatusList::GetNameWidth() const
{
    const int32_t rowHeight = RowFontHeight();
    int32_t widest = ListTextWidth(m_HeadingFont, kHeadingFontHeight, s_HeadingName);
    for (int32_t i = 0; i < m_Client.GetPlayerCount(); ++i) {
        const StrategyPlayer* player = m_Client.GetPlayer(i);
        // Rebels are measured although they are normally hidden, because Refresh may add one.
        // Other non-player sides are not listed and do not widen the column.
        if (!player || (IsHiddenPlayer(*player) && !player->IsRebelAI()))
            continue;
        widest = std::max(widest, ListTextWidth(m_RowFont, rowHeight, player->m_Name));
        // Both names count, since the row shows the network user's name while the mouse is over
        // it.
        widest =
            std::max(widest, ListTextWidth(m_RowFont, rowHeight,
                                           m_Client.GetNetworkUserNameForPlayer(player->GetPlayerIndex())));
    }
    // Room for the local player's mark is added to the widest name whoever owns it, so the width
    // does not depend on which player is local.
    return widest + ListTextWidth(m_RowFont, rowHeight, " ") +
           ListTextWidth(m_RowFont, rowHeight, s_LocalPlayer) + 4;
}

int32_t PlayerStatusList::GetNeededWidth() const
{
    // Five gaps: one before each of the four columns and one after the last. DrawAlpha subtracts
    // the same sum to get the name width back, so the two must agree.
    return GetNameWidth() + m_StatusWidth + m_RoundsWidth + m_TimeWidth + 5 * m_Gap;
}

int32_t PlayerStatusList::GetListHeight() const
{
    return HeadingHeight() + m_SeparatorHeight + static_cast<int32_t>(m_Shown.size()) * RowHeight();
}

// Takes a player index, not a row. Null when no cell exists for it, for example before the first
// Refresh.
ImageButton* PlayerStatusList::GetNameCell(int32_t playerIndex) const
{
    if (playerIndex < 0 || playerIndex >= static_cast<int32_t>(m_Cells.size()))
        return nullptr;
    return m_Cells[size_t(playerIndex)].get();
}

// Rebuilds the list from the client's current players. m_Shown holds plain pointers to players
// owned elsewhere, so this has to run again before the list is drawn when the player set has
// changed.
void PlayerStatusList::Refresh()
{
    StarMapScreen* screen = StarMapScreen::GetCurrent();
    // 1. Without a running game nothing is listed and nobody stays dimmed.
    if (!m_Client.GetLocalPlayer() || m_Client.GetPlayerCount() == 0) {
        if (screen)
            screen->SetDimmedPlayers(0);
        for (auto& cell : m_Cells) {
            cell->SetHidden(true);
            cell->SetEnabled(false);
        }
        // Emptied together with the cells, so that nothing later draws a player of a game that has
        // ended. The return also protects the use of the local player further down.
        m_Shown.clear();
        return;
    }
    // 2. One cell per player of the game.
    if (static_cast<int32_t>(m_Cells.size()) != m_Client.GetPlayerCount()) {
        // The old cells leave the panel before they are destroyed, so it is not left holding
        // pointers to them.
        for (auto& cell : m_Cells)
            cell->SetParent(nullptr);
        m_Cells.clear();
        for (int32_t i = 0; i < m_Client.GetPlayerCount(); ++i) {
            // A click cell over the name column: the list draws the name itself.
            auto cell = std::make_unique<ImageButton>();
            cell->SetDrawSelf(false);
            // Cells are added in player order, one for each index even if GetPlayer gives null
            // there. OnNotify relies on this when it turns a cell's position into a player.
            cell->SetParent(this);
            m_Cells.push_back(std::move(cell));
        }
    }
    // 3. The visible players, then the first rebel of the local species while
    // a rebellion runs.
    m_Shown.clear();
    for (int32_t i = 0; i < m_Client.GetPlayerCount(); ++i)
        if (StrategyPlayer* player = m_Client.GetPlayer(i); player && !IsHiddenPlayer(*player))
            m_Shown.push_back(player);
    if (IsRebelActive(m_Client)) {
        const int32_t species = m_Client.GetLocalPlayer()->GetSpeciesIndex();
        for (int32_t i = 0; i < m_Client.GetPlayerCount(); ++i)
            if (StrategyPlayer* player = m_Client.GetPlayer(i);
                player && player->IsRebelAI() && player->GetSpeciesIndex() == species) {
                m_Shown.push_back(player);
                // One rebel row is enough, so the first match in player order wins.
                break;
            }
    }
    // 4. Only listed players stay dimmed.
    if (screen) {
        uint32_t mask = screen->GetDimmedPlayers();
        for (int32_t i = 0; i < m_Client.GetPlayerCount(); ++i) {
            const StrategyPlayer* player = m_Client.GetPlayer(i);
            // Takes out only the bits of unlisted players. With a mask of 6 and an unlisted player
            // whose bit is 4, a mask of 2 remains and the other dimmed player stays dimmed.
            if (player && std::find(m_Shown.begin(), m_Shown.end(), player) == m_Shown.end())
                mask &= ~player->GetPlayerBit();
        }
        screen->SetDimmedPlayers(mask);
    }
    // 5.
    for (auto& cell : m_Cells) {
        // All cells are switched off first, so a player who has just left the list does not keep
        // an invisible spot that reacts to clicks.
        cell->SetHidden(true);
        cell->SetEnabled(false);
    }
    for (StrategyPlayer* player : m_Shown)
        if (ImageButton* cell = GetNameCell(player->GetPlayerIndex())) {
            cell->SetHidden(false);
            cell->SetEnabled(true);
        }
}

void PlayerStatusList::UpdateRounds(double nowSeconds)
{
    // The tracker follows all players, not just the listed ones, so a player who joins the list
    // during a turn already has a record.
    m_Tracker.Update(m_Client, nowSeconds);
    std::vector<PlayerRoundRecord> records;
    records.reserve(m_Shown.size());
    // Kept in the order of m_Shown, because GetRowTexts pairs records and players by row number
    // alone.
    for (const StrategyPlayer* player : m_Shown)
        records.push_back(m_Tracker.GetRecord(player->GetPlayerIndex()));
    SetRoundRecords(std::move(records));
}

std::string PlayerStatusList::FormatTurnTime(float seconds)
{
    // Fractions are cut and negative times become 0. 75.9 s reads "1:15", and minutes run on past
    // an hour, so 3725 s reads "62:05".
    const int32_t whole = std::max(0, static_cast<int32_t>(seconds));
    char text[32];
    std::snprintf(text, sizeof(text), "%d:%02d", whole / 60, whole % 60);
    return text;
}

std::string PlayerStatusList::StatusText(const StrategyPlayer& player)
{
    // The order matters: an eliminated computer player reads as eliminated, and for a living one
    // the turn status is not shown at all.
    if (player.IsEliminated())
        return s_Eliminated;
    if (player.IsComputerControlled())
        return s_AI;
    switch (player.m_Status) {
    case 0:
        return s_Playing;
    case 1:
        return s_Querying;
    case 2:
        return s_Staging;
    case 3:
        return s_Fighting;
    case 4:
        return s_Done;
    default:
        return "???";
    }
}

PlayerStatusList::RowTexts PlayerStatusList::GetRowTexts(int32_t row, bool hovered) const
{
    RowTexts texts;
    if (row < 0 || row >= static_cast<int32_t>(m_Shown.size()))
        return texts;
    const StrategyPlayer& player = *m_Shown[size_t(row)];
    std::string name = player.m_Name;
    // Hovering swaps in the network user's name; a player without one keeps the player name.
    if (hovered) {
        const std::string user = m_Client.GetNetworkUserNameForPlayer(player.GetPlayerIndex());
        if (!user.empty())
            name = user;
    }
    if (&player == m_Client.GetLocalPlayer())
        name = FormatToString("%s %s", name.c_str(), s_LocalPlayer);
    if (IsPlayerDimmed(&player))
        name += " *";
    // Cut last, so that the limit covers the local mark and the star as well.
    if (name.size() > kMaxNameLength)
        name.resize(kMaxNameLength);
    texts.m_Name = name;
    texts.m_Status = StatusText(player);
    // Fewer records than rows is a normal state, for example before the first UpdateRounds. Such
    // rows show the "not available" text, as do zero rounds and an unknown time.
    const PlayerRoundRecord* record =
        row < static_cast<int32_t>(m_Records.size()) ? &m_Records[size_t(row)] : nullptr;
    texts.m_Rounds = record && record->m_Rounds > 0 ? std::to_string(record->m_Rounds) : g_strCommonNotAvail;
    texts.m_Time = record && record->m_bTimeKnown ? FormatTurnTime(record->m_Seconds) : g_strCommonNotAvail;
    return texts;
}

// Draws the table with all its colours faded by alpha. It also changes state, as each listed
// player's click cell is placed here, so clicks match the rows only once the list has been drawn.
void PlayerStatusList::DrawAlpha(float alpha)
{
    const GUIResources* resources = GUIResources::Get();
    const Rect& rect = GetRect();
    const int32_t g = m_Gap;
    // The name column takes what the fixed ones leave. With a width of 400, a gap of 10 and fixed
    // columns of 80, 50 and 50 it gets 170; the columns start at 10, 190, 280 and 340, and the
    // last one ends 10 before the edge.
    const int32_t nameWidth = std::max(0, rect.width - (5 * g + m_StatusWidth + m_RoundsWidth + m_TimeWidth));
    const int32_t columns[4] = {rect.x + g, rect.x + 2 * g + nameWidth,
                                rect.x + 3 * g + nameWidth + m_StatusWidth,
                                rect.x + 4 * g + nameWidth + m_StatusWidth + m_RoundsWidth};
    const int32_t widths[4] = {nameWidth, m_StatusWidth, m_RoundsWidth, m_TimeWidth};
    // 1. Headings and the rule under them.
    float heading[4];
    Faded(g_StatuspanelHeadingColor, alpha, heading);
    const int32_t headingHeight = HeadingHeight();
    const TextAlign left(0, 1, 0);
    const char* headings[4] = {s_HeadingName, s_HeadingStatus, s_HeadingRounds, s_HeadingTime};
    if (m_HeadingFont.IsLoaded())
        for (int32_t c = 0; c < 4; ++c)
            m_HeadingFont.DrawText(headings[c], Rect{columns[c], rect.y, widths[c], headingHeight}, &left,
                                   heading, false);
    if (resources)
        resources->DrawWhiteBlock(
            Rect{rect.x, rect.y + headingHeight + (m_SeparatorHeight - 2) / 2, rect.width, 2}, heading);
    // 2-6. One row per listed player.
    const StrategyPlayer* local = m_Client.GetLocalPlayer();
    const ClientUI* ui = m_Client.GetClientUI();
    // Without a panel manager the position stays at -1, -1, which lies outside rows at
    // non-negative coordinates.
    int32_t mouseX = -1, mouseY = -1;
    if (PanelManager* manager = PanelManager::GetCurrent())
        manager->GetMousePosition(mouseX, mouseY);
    const int32_t rowHeight = RowHeight();
    int32_t y = rect.y + headingHeight + m_SeparatorHeight;
    for (int32_t row = 0; row < static_cast<int32_t>(m_Shown.size()); ++row, y += rowHeight) {
        const StrategyPlayer* player = m_Shown[size_t(row)];
        // The local player's own row gets -1 and so never a marker. Relation 2 is marked whenever
        // the client UI exists, relation 1 only when the setting allows it too.
        const int32_t relation = local && player != local ? local->RelationTo(player) : -1;
        const float* marker = nullptr;
        if (relation == 2 && ui)
            marker = ui->GetRelationColor(player);
        else if (relation == 1 && g_StatuspanelAlNonaggressionEnable != 0 && ui)
            marker = ui->GetRelationColor(player);
        if (marker && resources) {
            float colour[4];
            Faded(marker, alpha, colour);
            const int32_t w = g_StatuspanelAlIndicatorWidth, h = g_StatuspanelAlIndicatorHeight;
            // Centred in the gap left of the name: a marker 6 wide in a gap of 12 starts 3 in.
            resources->DrawWhiteBlock(Rect{rect.x + (g - w) / 2, y + (rowHeight - h) / 2, w, h}, colour);
        }
        const Rect nameRect{columns[0], y, nameWidth, rowHeight};
        ImageButton* cell = GetNameCell(player->GetPlayerIndex());
        if (cell)
            cell->SetRect(nameRect);
        const bool hovered = mouseX >= nameRect.x && mouseX < nameRect.x + nameRect.width &&
                             mouseY >= nameRect.y && mouseY < nameRect.y + nameRect.height;
        const RowTexts texts = GetRowTexts(row, hovered);
        if (!m_RowFont.IsLoaded())
            continue;
        const std::array<float, 4> own = GetPlayerDisplayColor(player);
        float nameColour[4];
        Faded(own.data(), alpha, nameColour);
        m_RowFont.DrawText(texts.m_Name.c_str(), nameRect, &left, nameColour, false);
        float white[4] = {1.0f, 1.0f, 1.0f, alpha};
        m_RowFont.DrawText(texts.m_Status.c_str(), Rect{columns[1], y, widths[1], rowHeight}, &left, white,
                           false);
        m_RowFont.DrawText(texts.m_Rounds.c_str(), Rect{columns[2], y, widths[2], rowHeight}, &left, white,
                           false);
        m_RowFont.DrawText(texts.m_Time.c_str(), Rect{columns[3], y, widths[3], rowHeight}, &left, white,
                           false);
    }
}

bool PlayerStatusList::OnNotify(Panel* sender, const void* data)
{
    if (!data || *static_cast<const int32_t*>(data) != CONTROL_NOTIFY_CLICKED)
        return false;
    for (size_t i = 0; i < m_Cells.size(); ++i)
        if (sender == m_Cells[i].get()) {
            // The position in m_Cells is the player index. The click counts as handled even if
            // that player is gone; then nothing is dimmed.
            if (const StrategyPlayer* player = m_Client.GetPlayer(static_cast<int32_t>(i)))
                SetPlayerDimmed(player, !IsPlayerDimmed(player));
            return true;
        }
    return false;
}
