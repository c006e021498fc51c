// The main screen's own dialogs: placing and showing them, the records that
// own them until their close functions run, the queue of end-of-turn
// splashes, the fleet action dialogs, move confirmations, the abandon
// confirmation and the turn results' splashes.
#include "engine/core/Log.h"
#include "engine/core/StringUtil.h"
#include "engine/ui/DialogManager.h"
#include "engine/ui/RectHelpers.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/StrategyEvents.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/controls/ShipActionDialog.h"
#include "game/ui/panels/CombatReportWindow.h"
#include "game/ui/panels/EndGameSplash.h"
#include "game/ui/screens/StarMapScreen.h"
#include "game/ui/screens/StrategyScreenHost.h"
#include "game/ui/screens/StrategyScreenTexts.h"
#include "game/ui/starmap/StarMapView.h"

#include <algorithm>

namespace {

// UI events (speech) of the turn results and of the confirmed orders.
constexpr int32_t kTwentyFiveWinsUIEvent = 16;
// Compared with == against the win count, so the speech belongs to that one win: a count of 24 or
// 26 stays silent.
constexpr int32_t kWinsForTheUIEvent = 25;
constexpr int32_t kOrdersConfirmedUIEvent = 20;

// Passes the name as the single argument of the format. A null player gives an empty name instead
// of a crash, so callers need no check of their own.
std::string FormatWithName(const char* format, const StrategyPlayer* player)
{
    return FormatToString(format, player ? player->m_Name.c_str() : "");
}

MainScreenDialogRecord SplashRecord(std::unique_ptr<EndGameSplash> splash, bool fullScreen, bool fitted)
{
    // Both sizes are read while splash still owns the window. After the move into m_pDialog the
    // pointer is null, so the move has to stay below them.
    MainScreenDialogRecord record;
    record.m_Width = splash->GetPreferredWidth();
    record.m_Height = splash->GetPreferredHeight();
    record.m_pDialog = std::move(splash);
    record.m_bFullScreen = fullScreen;
    record.m_bFitToMapView = fitted;
    record.m_Close = StarMapScreen::CloseDialogRecord;
    return record;
}

} // namespace

// --- Hosting ---

void StarMapScreen::PlaceDialog(MainScreenDialogRecord& record)
{
    if (!record.m_pDialog)
        return;
    Rect rect = GetRect();
    // A full-screen record keeps the screen's own rectangle: its width, height and m_bFitToMapView
    // are ignored.
    if (!record.m_bFullScreen) {
        rect = CenterRectIn(Rect{0, 0, record.m_Width, record.m_Height}, GetRect());
        if (record.m_bFitToMapView) {
            // The view's proportions inside the dialog's size, centred in the view.
            const Rect& view = m_pStarMapView->GetRect();
            // Replaces the screen-centred rectangle from above. With a view of 1600x900 and a
            // record of 800x600 the shape becomes 800x450, which is centred in the view and then
            // inset on its sides.
            Rect shape{0, 0, view.width, view.height};
            FitRectAspect(shape, Rect{0, 0, record.m_Width, record.m_Height});
            rect = CenterRectIn(shape, view);
            InsetRect(&rect, rect, MainScreenDialogRecord::kFitInset, MainScreenDialogRecord::kFitInset);
        }
    }
    record.m_pDialog->SetRect(rect);
}

// Takes the record over and keeps it in m_DialogRecords until its close function runs. A record
// without a dialog is dropped.
void StarMapScreen::ShowDialog(MainScreenDialogRecord record)
{
    if (!record.m_pDialog)
        return;
    PlaceDialog(record);
    // The raw pointer stays valid after the record moves into the vector, and when the vector
    // grows later, because only the unique_ptr moves and not the dialog itself.
    Dialog* dialog = record.m_pDialog.get();
    // Falls back to CloseDialogRecord, since a dialog without a close function would leave its
    // record behind, and ShowNextSplash waits for m_DialogRecords to be empty. The screen goes
    // along as the callback's data pointer.
    dialog->SetCallback(record.m_Close ? record.m_Close : CloseDialogRecord, this);
    const Rect rect = dialog->GetRect();
    const bool modal = record.m_bModal;
    // Stored before Show, so a close callback that arrives during Show already finds its record.
    m_DialogRecords.push_back(std::move(record));
    AddOpenDialog(dialog);
    dialog->Show(rect, modal, this);
}

// Default close callback; data must be the StarMapScreen handed to SetCallback. The result is
// ignored, so a dialog that needs it wraps this function, the way CloseActionDialog does for its
// own state.
void StarMapScreen::CloseDialogRecord(Dialog* dialog, int32_t /*result*/, void* data)
{
    auto* screen = static_cast<StarMapScreen*>(data);
    if (!screen || !dialog)
        return;
    screen->RemoveOpenDialog(dialog);
    std::vector<MainScreenDialogRecord>& records = screen->m_DialogRecords;
    const auto at =
        std::find_if(records.begin(), records.end(), [dialog](const MainScreenDialogRecord& record) {
            return record.m_pDialog.get() == dialog;
        });
    // No record means the dialog was already closed or never belonged to this list, so a repeated
    // call has nothing to destroy.
    if (at == records.end())
        return;
    // Taken out first: the dialog's destruction must find the list whole.
    std::unique_ptr<Dialog> closing = std::move(at->m_pDialog);
    // The erase invalidates the iterator, which is why the dialog was moved to a local first. If
    // its destructor leads back into this function, the search no longer meets a half-emptied
    // record.
    records.erase(at);
    closing.reset();
}

void StarMapScreen::QueueSplash(MainScreenDialogRecord record)
{
    // Records without a dialog are refused here, so ShowNextSplash never spends a turn on an empty
    // one. Nothing is shown yet; the splash waits for its place in the queue.
    if (record.m_pDialog)
        m_PendingSplashes.push_back(std::move(record));
}

void StarMapScreen::ShowNextSplash()
{
    // Splashes appear one at a time, in the order queued. Any dialog this screen owns holds them
    // back, including fleet action dialogs and confirmations, not just another splash.
    if (m_PendingSplashes.empty() || !m_DialogRecords.empty())
        return;
    // Covers dialogs opened outside this screen's record list, which the check above can't see.
    if (const DialogManager* manager = DialogManager::GetCurrent(); manager && manager->GetOpenCount() > 0)
        return;
    // Taken off the queue before it is shown, so a call made while ShowDialog runs can't show the
    // same record twice.
    MainScreenDialogRecord next = std::move(m_PendingSplashes.front());
    m_PendingSplashes.pop_front();
    ShowDialog(std::move(next));
}

// --- Fleet action dialogs ---

void StarMapScreen::CloseActionDialog(Dialog* dialog, int32_t result, void* data)
{
    auto* screen = static_cast<StarMapScreen*>(data);
    // m_pActionDialog doesn't own the dialog, so it must be cleared before CloseDialogRecord
    // destroys it, or it would dangle. The comparison keeps a late close of an older dialog from
    // clearing the pointer to a newer one.
    if (screen && screen->m_pActionDialog == dialog)
        screen->m_pActionDialog = nullptr;
    CloseDialogRecord(dialog, result, data);
}

void StarMapScreen::OpenActionDialog(std::unique_ptr<ShipActionDialog> dialog)
{
    if (!dialog)
        return;
    // Only one action dialog is open at a time. The old one goes before m_pActionDialog is
    // overwritten. If Close has already run the callback, the record is gone and the explicit
    // CloseActionDialog call ends at the record search.
    if (ShipActionDialog* open = m_pActionDialog) {
        open->Close(0);
        CloseActionDialog(open, 0, this);
    }
    m_pActionDialog = dialog.get();
    // A selected system takes precedence over a selected fleet; with neither, location is null.
    // The casts give both branches the common type StarMapNode*, which the conditional operator
    // needs.
    StarMapNode* location = m_pSelectedSystem ? static_cast<StarMapNode*>(m_pSelectedSystem)
                                              : static_cast<StarMapNode*>(m_pSelectedFleet);
    dialog->Setup(&m_Client, location);
    // The ships picked in the fleet info panel's list are picked here too:
    // that list comes with the fleet info panel.
    MainScreenDialogRecord record;
    record.m_Width = ShipActionDialog::kWidth;
    record.m_Height = ShipActionDialog::kHeight;
    record.m_pDialog = std::move(dialog);
    // Must be CloseActionDialog and not the default, because only that one resets m_pActionDialog.
    record.m_Close = CloseActionDialog;
    ShowDialog(std::move(record));
}

// --- Moves and abandoning ---

void StarMapScreen::MoveFleet(StarFleet* fleet, StarMapNode* const* waypoints, int32_t count)
{
    if (!fleet)
        return;
    // Zero means no warnings, and the order goes out at once. Any other value gives no order here:
    // the fleet, route and warnings are handed to a confirmation dialog instead.
    const uint32_t warnings = CheckFleetTravel(fleet, waypoints, count);
    if (warnings == 0) {
        m_Client.OrderFleetMove(fleet, waypoints, count);
        return;
    }
    auto dialog = std::make_unique<ConfirmMoveFleetDialog>(m_Client, fleet, waypoints, count, warnings);
    MainScreenDialogRecord record;
    record.m_Width = dialog->ComputeWidth();
    record.m_Height = dialog->ComputeHeight();
    record.m_pDialog = std::move(dialog);
    record.m_Close = CloseDialogRecord;
    ShowDialog(std::move(record));
}

// Gives no order itself; the dialog receives the client and the system and carries the decision
// from there.
void StarMapScreen::ShowAbandonDialog(StarSystem* system)
{
    if (!system)
        return;
    auto dialog = std::make_unique<AbandonSystemDialog>(m_Client, system);
    MainScreenDialogRecord record;
    record.m_Width = dialog->ComputeWidth();
    record.m_Height = dialog->ComputeHeight();
    record.m_pDialog = std::move(dialog);
    record.m_Close = CloseDialogRecord;
    ShowDialog(std::move(record));
}

// --- The turn's results ---

void StarMapScreen::OnTurnResults(const TurnReportEventRecord& results)
{
    // The last battle the local player fought this turn shows its report as
    // soon as the player's log names it (at once, or when the turn starts).
    for (const TurnReportEncounter& encounter : results.m_Encounters) {
        // An encounter counts only if both ids are nonzero. Later ones overwrite earlier ones, so
        // the last valid one stays; if there is none, a report still pending from before is kept.
        if (encounter.m_CombatId != 0 && encounter.m_SystemID != 0) {
            m_PendingReportSystem = static_cast<int32_t>(encounter.m_SystemID);
            m_PendingReportCombat = encounter.m_CombatId;
        }
    }
    // The pending pair is cleared only once the report has really opened. Until then
    // ShowBattleReport returns false and the ids stay for another try.
    if (m_PendingReportCombat != 0 && ShowBattleReport(m_PendingReportSystem, m_PendingReportCombat))
        m_PendingReportSystem = m_PendingReportCombat = 0;
    const StrategyPlayer* local = m_Client.GetLocalPlayer();
    // Without a local player species is -1, and that value reaches the draw splash as its avatar.
    const int32_t species = local ? local->GetSpeciesIndex() : -1;
    // 1.
    if (results.m_bFlagA) {
        auto splash = std::make_unique<AIRebellionSplash>(results.m_TextA, results.m_TextB, results.m_bFlagB);
        MainScreenDialogRecord record;
        record.m_Width = splash->GetPreferredWidth();
        record.m_Height = splash->GetPreferredHeight();
        record.m_pDialog = std::move(splash);
        record.m_Close = CloseDialogRecord;
        QueueSplash(std::move(record));
    }
    // 2. The others in player order, the local player last.
    bool localEliminated = false;
    // Bit n stands for the player whose GetPlayerIndex is n, not for the loop position: a mask of
    // 5 (binary 101) means indices 0 and 2.
    if (results.m_EliminatedMask != 0) {
        std::vector<const StrategyPlayer*> eliminated;
        for (int32_t i = 0; i < m_Client.GetPlayerCount(); ++i) {
            const StrategyPlayer* player = m_Client.GetPlayer(i);
            const int32_t index = player ? player->GetPlayerIndex() : -1;
            // The range check comes before the shift, because shifting by a negative count, or by
            // 32 and more on a 32-bit value, is undefined.
            if (player && player != local && index >= 0 && index < 32 &&
                (results.m_EliminatedMask >> index) & 1u)
                eliminated.push_back(player);
        }
        if (local) {
            const int32_t index = local->GetPlayerIndex();
            localEliminated = index >= 0 && index < 32 && ((results.m_EliminatedMask >> index) & 1u);
        }
        if (localEliminated) {
            // Recorded as soon as the local player is eliminated, even if the game goes on for the
            // others.
            m_Host.RecordGameLost(m_Client.m_GameID, species);
            eliminated.push_back(local);
        }
        for (const StrategyPlayer* player : eliminated) {
            // This flag decides everything that differs: the player's own defeat is large,
            // full-screen and has statistics, while another's is small and fitted to the map view.
            const bool own = player == local;
            EndGameSplashDesc desc;
            desc.m_Text =
                FormatWithName(own ? g_strEliminateddlgTextUser : g_strEliminateddlgTextEnemy, player);
            desc.m_BoldText = FormatWithName(
                own ? g_strEliminateddlgBoldtextUser : g_strEliminateddlgBoldtextEnemy, player);
            desc.m_Avatar = player->GetSpeciesIndex();
            desc.m_Form = EndGameSplash::kFormDefeat;
            desc.m_bLarge = own;
            desc.m_bWithStatistics = own;
            if (own)
                desc.m_Statistics = CollectEndGameStatistics(m_Client);
            QueueSplash(SplashRecord(std::make_unique<EndGameSplash>(desc), own, !own));
        }
    }
    // 3.
    if (results.m_bGameOver) {
        // Winners are matched by GetID, unlike the elimination mask, which uses the player index.
        // The list follows player order, not the order of m_Winners, so the avatar taken from
        // front() does too.
        std::vector<const StrategyPlayer*> winners;
        for (int32_t i = 0; i < m_Client.GetPlayerCount(); ++i)
            if (const StrategyPlayer* player = m_Client.GetPlayer(i);
                player && std::find(results.m_Winners.begin(), results.m_Winners.end(),
                                    static_cast<int32_t>(player->GetID())) != results.m_Winners.end())
                winners.push_back(player);
        EndGameSplashDesc desc;
        desc.m_bLarge = true;
        // A shared win also counts, and the text then names only the local player.
        const bool localWon = local && std::find(winners.begin(), winners.end(), local) != winners.end();
        if (localWon) {
            desc.m_Text = FormatWithName(g_strEndgamesplashWinLocalplayer, local) + "\n";
            desc.m_BoldText = FormatWithName(g_strEndgamesplashWinLocalplayerBold, local);
            desc.m_Avatar = species;
            desc.m_Form = EndGameSplash::kFormWin;
            desc.m_bWithStatistics = true;
            desc.m_Statistics = CollectEndGameStatistics(m_Client);
            // The win is recorded before the count is read, so the count can include this game. If
            // RecordGameWon returns false, the count isn't checked and no speech plays.
            if (m_Host.RecordGameWon(m_Client.m_GameID, species) &&
                m_Host.GetProfileWinCount(species) == kWinsForTheUIEvent)
                StrategyClient::PlaySpeech(&m_Client, kTwentyFiveWinsUIEvent);
        } else if (!winners.empty()) {
            const bool single = winners.size() == 1;
            // Each name gets its own line before the closing sentence: winners A and B give A,
            // then B, then the team text.
            for (const StrategyPlayer* winner : winners)
                desc.m_Text += winner->m_Name + "\n";
            desc.m_Text += std::string(single ? g_strEndgamesplashWinOtherplayerSingle
                                              : g_strEndgamesplashWinOtherplayerTeam) +
                           "\n";
            desc.m_BoldText = single ? g_strEndgamesplashWinOtherplayerSingleBold
                                     : g_strEndgamesplashWinOtherplayerTeamBold;
            desc.m_Avatar = winners.front()->GetSpeciesIndex();
            desc.m_Form = EndGameSplash::kFormWin;
        } else {
            // Reached when no winner was found among the client's players, which includes ids in
            // m_Winners that match nobody.
            desc.m_Text = g_strEndgamesplashDraw;
            desc.m_BoldText = g_strEndgamesplashDrawBold;
            desc.m_Avatar = species;
            desc.m_Form = EndGameSplash::kFormDraw;
        }
        QueueSplash(SplashRecord(std::make_unique<EndGameSplash>(desc), true, false));
    }
    // 4.
    if (results.m_bGameOver || localEliminated)
        RefreshForNewTurn();
}

// --- Orders waiting for their confirmation ---

void StarMapScreen::AddPendingEvent(int32_t key, int32_t value)
{
    // A second value for the same key replaces the first, so one key never holds two waiting
    // entries.
    m_PendingEvents[key] = value;
    m_bEventsPending = true;
}

void StarMapScreen::ClearPendingEvents()
{
    // The speech plays on each call, even when nothing was pending.
    StrategyClient::PlaySpeech(&m_Client, kOrdersConfirmedUIEvent);
    m_PendingEvents.clear();
    m_bEventsPending = false;
}

// --- Combat reports ---

void StarMapScreen::OpenCombatReport(int32_t systemId, int32_t index)
{
    CombatReportEntry entry;
    // The entry must exist, name a combat, and have its report held by the client. If one of these
    // fails, a window that is already open keeps its present report.
    if (!FindCombatReportEntry(m_Client, systemId, index, entry) || entry.m_CombatId == 0 ||
        !m_Client.FindCombatReport(entry.m_CombatId)) {
        LogWarningLevel(2, "StarMapScreen: no combat report %d at system %d.\n", index, systemId);
        return;
    }
    // The window is built on first use and then pointed at other reports while it stays open. Its
    // close callback captures this, so the window must not outlive the screen.
    if (!m_pCombatReport)
        m_pCombatReport = std::make_unique<CombatReportWindow>(m_Client, [this] { CloseCombatReport(); });
    m_pCombatReport->SetReport(systemId, index);
    if (m_pCombatReport->GetParent() != this)
        m_pCombatReport->SetParent(this);
    const Rect& screen = GetRect();
    Rect rect = CenterRectIn(Rect{0, 0, std::min(m_pCombatReport->GetPreferredWidth(), screen.width),
                                  std::min(m_pCombatReport->GetPreferredHeight(), screen.height)},
                             screen);
    // The size was limited to the screen above, so the far bound is never left of screen.x. On a
    // screen 1920 wide at x 0, a window 1200 wide is centred at 360 and may lie between 0 and 720.
    rect.x = std::max(screen.x, std::min(rect.x, screen.x + screen.width - rect.width));
    rect.y = std::max(screen.y, std::min(rect.y, screen.y + screen.height - rect.height));
    m_pCombatReport->SetRect(rect);
}

void StarMapScreen::CloseCombatReport()
{
    if (!m_pCombatReport)
        return;
    // Detached first, then released into m_Graveyard. The release leaves m_pCombatReport null, so
    // the next OpenCombatReport builds a new window while the old one waits to be deleted.
    m_pCombatReport->SetParent(nullptr);
    // The window may be closing from its own button: it goes next frame.
    m_Graveyard.push_back(m_pCombatReport.release());
}

void StarMapScreen::ToggleCombatReport(int32_t systemId, int32_t index)
{
    CombatReportEntry entry;
    // Compares combat ids, not list positions. The same combat closes the window; another one goes
    // to OpenCombatReport, which reuses the window, and a failed lookup also ends there, with its
    // warning.
    if (m_pCombatReport && FindCombatReportEntry(m_Client, systemId, index, entry) &&
        m_pCombatReport->GetRecordId() == entry.m_CombatId) {
        CloseCombatReport();
        return;
    }
    OpenCombatReport(systemId, index);
}

// Turns a combat id into the list index OpenCombatReport expects. Returns false if the system's
// entries don't name the combat or the client doesn't hold its report, which tells OnTurnResults
// to keep it pending.
bool StarMapScreen::ShowBattleReport(int32_t systemId, int32_t combatId)
{
    const std::vector<CombatReportEntry> entries = GetCombatReportEntries(m_Client, systemId);
    // Runs from the back, so the last entry with this id wins. The size is cast to a signed type
    // first: an empty list starts at -1 and skips the loop.
    for (int32_t i = static_cast<int32_t>(entries.size()) - 1; i >= 0; --i) {
        if (entries[static_cast<size_t>(i)].m_CombatId != combatId)
            continue;
        if (!m_Client.FindCombatReport(combatId))
            return false;
        OpenCombatReport(systemId, i);
        return true;
    }
    return false;
}

void StarMapScreen::ToggleReportOfEvent(const PlayerEvent& event)
{
    // The event carries a combat id, but ToggleCombatReport wants an index, so it is looked up in
    // the list of the event's location. Without a match nothing opens or closes.
    const std::vector<CombatReportEntry> entries = GetCombatReportEntries(m_Client, event.m_Location);
    for (int32_t i = static_cast<int32_t>(entries.size()) - 1; i >= 0; --i)
        if (entries[static_cast<size_t>(i)].m_CombatId == event.m_CombatId) {
            ToggleCombatReport(event.m_Location, i);
            return;
        }
}
