/*
 * Collects the player's answer to each listed encounter and hands the whole record to a sender
 * callback, once. List and card notifications meet in OnNotify, which passes actions through
 * SetEncounterAction into m_Choices, and the command fleet dialog writes its pick to the same
 * record when it closes with result 1. SendChoices is the one way out, reached from the Done
 * button or from Update when the countdown ends, and m_bSent makes the later of the two do
 * nothing. Both dialogs hold their child panels as members, attach them in the constructor and
 * detach them in the destructor.
 */
#include "game/ui/panels/CombatSetupDialog.h"

#include "engine/core/CommonLabels.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/Timer.h"
#include "engine/render/SpriteTable.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/List.h"
#include "engine/ui/UIEventSounds.h"
#include "engine/ui/UIMetrics.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/controls/TextLabel.h"
#include "game/ui/screens/StrategyScreenTexts.h"

#include <algorithm>

namespace {

const char* kWontFight = "UI_COMBAT_WONT_FIGHT";
const char* kWillFight = "UI_COMBAT_WILL_FIGHT";

int32_t ButtonWidth(const LCRButton& button)
{
    // A negative preferred size counts as 0, so the layout sums in the OnResize methods never get
    // a negative width from a button.
    return std::max(button.GetPreferredWidth(), 0);
}

int32_t ButtonHeight(const LCRButton& button)
{
    return std::max(button.GetPreferredHeight(), 0);
}

// The card's size: its background element's.
void CardSize(int32_t& width, int32_t& height)
{
    // The sprite is loaded afresh on each call and dropped at the end; only items 2 and 3 of its
    // rectangle, the width and height, are used.
    Sprite background;
    background.LoadFromTable(SpriteTable::Get("COMBATSETUP_BACKGROUND"));
    width = std::max(background.GetRect()[2], 0);
    height = std::max(background.GetRect()[3], 0);
}

} // namespace

// --- CombatSetupTimer ---

CombatSetupTimer::CombatSetupTimer()
{
    // OnResize lays the countdown over the card's top right corner, so the mouse has to pass
    // through it to reach the card.
    SetMouseTransparent(true);
    m_Font.Load(DefaultUIFontDesc(kFontHeight));
}

void CombatSetupTimer::Start(float limit)
{
    m_Limit = limit;
    m_StartTicks = GetTimerTicks();
    // FLT_MAX is a marker for "no limit", passed on unchanged, which is why an exact float
    // comparison works here.
    m_bOn = limit != FLT_MAX;
}

float CombatSetupTimer::GetRemaining() const
{
    // An unstarted timer has a start tick of 0, so the elapsed time below would mean nothing
    // without this test.
    if (!m_bOn)
        return FLT_MAX;
    // The start is subtracted while both values are still ticks, and only the short difference is
    // converted. With a limit of 90 and 95 seconds gone, the result is max(0, -5) = 0.
    const double elapsed = static_cast<double>(GetTimerTicks() - m_StartTicks) / GetTimerFrequencyDouble();
    return std::max(0.0f, m_Limit - static_cast<float>(elapsed));
}

void CombatSetupTimer::Draw()
{
    if (!m_bOn)
        return;
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    DrawMinutesSeconds(GetRemaining(), m_Font, white, GetRect());
}

// --- CommandFleetDialog ---

CommandFleetDialog::CommandFleetDialog(StrategyClient* client)
    : m_Title(g_strCombatoptionsSelectcommandLabel, kTitleFontHeight), m_Ok(g_strCommonOk),
      m_Cancel(g_strCommonCancel), m_List(client)
{
    LoadTextBoxFont(m_Title, DefaultUIFontDesc(kTitleFontHeight));
    m_Title.SetMouseTransparent(true);
    m_Title.SetParent(this);
    m_List.SetParent(this);
    m_Ok.SetParent(this);
    m_Cancel.SetParent(this);
}

CommandFleetDialog::~CommandFleetDialog()
{
    // Members are destroyed after this body but before the Dialog base, so the children leave
    // their parent here while both sides still exist.
    m_Cancel.SetParent(nullptr);
    m_List.SetParent(nullptr);
    m_Ok.SetParent(nullptr);
    m_Title.SetParent(nullptr);
}

void CommandFleetDialog::FillFleets(const std::vector<StarFleet*>& fleets)
{
    m_List.Clear();
    for (const StarFleet* fleet : fleets) {
        // Null fleets are skipped, and so are null ships within a fleet, so the list may hold
        // fewer rows than the ship counts add up to.
        if (!fleet)
            continue;
        for (int32_t i = 0; i < fleet->GetShipCount(); ++i)
            if (const StarShip* ship = fleet->GetShip(i))
                m_List.AddShip(ship);
    }
    m_List.SelectAll(false);
}

void CommandFleetDialog::SelectFleet(int32_t fleetId)
{
    // Clearing first leaves the given fleet as the only selected one. That matters because
    // GetSelectedFleetId reports just the first of the selection.
    m_List.SelectAll(false);
    // An id of 0 means no fleet and leaves nothing selected. Negative ids must not reach the cast,
    // where -1 would turn into 4294967295.
    if (fleetId > 0)
        m_List.SetFleetRowsSelected(static_cast<uint32_t>(fleetId), true);
}

int32_t CommandFleetDialog::GetSelectedFleetId() const
{
    const std::vector<uint32_t>& fleets = m_List.GetSelectedFleets();
    // If several fleets are selected, the first one the list reports wins. The 0 for an empty
    // selection is the same "none" that SelectFleet accepts.
    return fleets.empty() ? 0 : static_cast<int32_t>(fleets.front());
}

int32_t CommandFleetDialog::GetPreferredWidth() const
{
    // Wide enough for the title and for the fleet list's rows.
    const int32_t text = FontTextWidth(m_Title.GetTextBlock().GetFont(), m_Title.GetText());
    // The border is added outside the larger of the two widths: a title 250 wide gives way to the
    // list's 320, while one 400 wide sets the width itself.
    return GetThinBorderFrame().OuterWidth(std::max(text, CombatSetupDialog::kListWidth));
}

void CommandFleetDialog::Draw()
{
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // The black fill goes down before the border, which would otherwise be painted over. Without
    // GUI resources the border is drawn with a null colour.
    GetThinBorderFillFrame(0).Draw(GetRect(), black);
    const GUIResources* resources = GUIResources::Get();
    GetThinBorderFrame().Draw(GetRect(), resources ? resources->GetSelectionColour() : nullptr);
}

bool CommandFleetDialog::OnNotify(Panel* sender, const void* data)
{
    // The data is read as a leading integer code. Missing data becomes -1, which matches neither
    // button test below.
    const int32_t code = data ? *static_cast<const int32_t*>(data) : -1;
    if (sender == &m_Ok && code == 0) {
        // Result 1 is the value OnCommandFleetResult takes as acceptance; Cancel's 0 leaves the
        // record as it was.
        Close(1);
        return true;
    }
    if (sender == &m_Cancel && code == 0) {
        Close(0);
        return true;
    }
    return false;
}

void CommandFleetDialog::OnResize(const Rect& rect)
{
    Rect inner = rect;
    GetThinBorderFrame().GetInnerRect(&inner, rect);
    const int32_t sep = GetPanelSeparation();
    m_Title.SetRect(Rect{inner.x, inner.y, inner.width, m_Title.GetLineHeight()});
    // Both buttons take the larger width and height, so they match in size and share one bottom
    // line whatever their captions are.
    const int32_t bw = std::max(ButtonWidth(m_Ok), ButtonWidth(m_Cancel));
    const int32_t bh = std::max(ButtonHeight(m_Ok), ButtonHeight(m_Cancel));
    const int32_t by = inner.y + inner.height - bh;
    m_Cancel.SetRect(Rect{inner.x + inner.width - bw, by, bw, bh});
    // Placed leftwards from the right edge. With inner.x 10, inner.width 320, bw 80 and sep 4,
    // Cancel starts at 250 and OK at 166, ending at 246, one separation before Cancel.
    m_Ok.SetRect(Rect{inner.x + inner.width - 2 * bw - sep, by, bw, bh});
    const int32_t top = inner.y + m_Title.GetLineHeight() + sep;
    // The list gets what is left between title and buttons, and height 0 if the dialog is too low
    // for both.
    m_List.SetRect(Rect{inner.x, top, inner.width, std::max(0, by - sep - top)});
}

// --- CombatSetupDialog ---

CombatSetupDialog::CombatSetupDialog(StrategyClient& client, const StrategyPlayer* player,
                                     const std::vector<TurnEncounter*>& encounters, float timeBase,
                                     float timePerExtra, const std::string& settingsFile, Sender sender)
    : m_Client(client), m_pPlayer(player), m_Encounters(encounters), m_Sender(std::move(sender)),
      m_Done(g_strCommonDone)
{
    // The card has to exist before Fill below, which is given its pointer along with the record.
    m_pCard = std::make_unique<CombatSetupCard>(client, player);
    m_Done.SetParent(this);
    m_List.SetParent(this);
    m_pCard->SetParent(this);
    m_Timer.SetParent(this);
    m_List.Fill(m_Encounters, player, settingsFile, m_Choices, m_pCard.get());
    // One encounter has the base alone; each further one adds the extra time.
    if (timeBase != kNoTimeLimit) {
        // Counted after Fill, because only listed encounters add time, not the whole of
        // m_Encounters. With base 60, extra 15 and three listed, the limit is 60 + 2 * 15 = 90;
        // with none listed it stays 60.
        const int32_t listed = static_cast<int32_t>(m_List.GetListedIndices().size());
        m_TimeLimit = timeBase + static_cast<float>(std::max(0, listed - 1)) * timePerExtra;
    }
    m_bHasTimeLimit = m_TimeLimit != kNoTimeLimit;
    // Called with or without a limit, since Start switches itself off when it gets the "no limit"
    // marker.
    m_Timer.Start(m_TimeLimit);
}

CombatSetupDialog::~CombatSetupDialog()
{
    // The command dialog goes first because its result callback holds a raw pointer to this
    // object.
    m_pCommandDialog.reset();
    m_Timer.SetParent(nullptr);
    m_pCard->SetParent(nullptr);
    m_List.SetParent(nullptr);
    m_Done.SetParent(nullptr);
}

int32_t CombatSetupDialog::GetPreferredWidth() const
{
    int32_t cw = 0, ch = 0;
    CardSize(cw, ch);
    // This has to agree with OnResize, which gives the frame the same width and the card the
    // remainder. With no frame, a margin of 8 and a card 400 wide, the sum is 320 + 16 + 400 =
    // 736.
    return GetStandardBackgroundFrame()
               ? GetStandardBackgroundFrame()->OuterWidth(kListWidth + 2 * g_BrimTextMargin) + cw
               : kListWidth + 2 * g_BrimTextMargin + cw;
}

int32_t CombatSetupDialog::GetPreferredHeight(int32_t /*width*/) const
{
    int32_t cw = 0, ch = 0;
    CardSize(cw, ch);
    return std::max(ch, 200);
}

int32_t CombatSetupDialog::GetEncounterSystemId() const
{
    const TurnEncounter* encounter = m_pCard->GetEncounter();
    // The system is tested as well as the encounter, so -1 stands for both "nothing shown" and "no
    // system".
    if (!encounter || !encounter->m_pSystem)
        return -1;
    return static_cast<int32_t>(encounter->m_pSystem->GetID());
}

void CombatSetupDialog::Draw()
{
    // Both rectangles come from the last OnResize and are empty until it has run once.
    if (const FrameStyle* frame = GetStandardBackgroundFrame())
        frame->Draw(m_FrameRect, nullptr);
    if (const GUIResources* resources = GUIResources::Get()) {
        const float shade[4] = {0.0f, 0.0f, 0.0f, 0.5f};
        resources->GetSelection().Draw(m_ShadeRect, shade, 0);
    }
}

void CombatSetupDialog::Update()
{
    // The time is up: the answers go as they stand.
    if (m_bHasTimeLimit && !m_bSent && m_Timer.GetRemaining() <= 0.0f) {
        LogPrint(1, "CombatSetupDialog: The time limit has passed; sending the choices made.\n");
        // The result can be ignored, as m_bSent was just seen to be false. The call sets it, so
        // later updates don't enter this block again.
        SendChoices();
        const int32_t code = CODE_DONE;
        NotifyParents(&code);
    }
}

bool CombatSetupDialog::OnNotify(Panel* sender, const void* data)
{
    const int32_t code = data ? *static_cast<const int32_t*>(data) : -1;
    if (sender == &m_Done) {
        // SendChoices runs only for code 0. It returns false once the record has gone out, so
        // further presses neither send nor repeat CODE_DONE.
        if (code == 0 && SendChoices()) {
            const int32_t done = CODE_DONE;
            NotifyParents(&done);
        }
        return true;
    }
    if (sender == m_pCard.get()) {
        if (code == CombatSetupCard::CARD_BADGE_ACTIVATED) {
            OpenCommandFleetDialog();
        } else if (code == CombatSetupCard::CARD_ACTION_CHANGED) {
            // The card knows its encounter but not the row, so the row is looked up and the change
            // takes the same path as one made on the list.
            const int32_t row = IndexOfEncounter(m_pCard->GetEncounter());
            SetEncounterAction(row, m_pCard->GetChooser().GetAction(), true);
        }
        return true;
    }
    if (sender == &m_List) {
        // Only with code 3 is the data read as the row structure; for other codes nothing beyond
        // the leading integer is touched.
        if (code == 3 && data) {
            const int32_t row = static_cast<const EncounterRowNotification*>(data)->m_Row;
            const TurnEncounter* encounter = GetRowEncounter(row);
            // A looking-on player watches one encounter at a time.
            if (encounter && LocalState(encounter) == TurnEncounter::kPassiveState &&
                EncounterActionFights(GetRowAction(row)))
                for (int32_t other = 0; other < m_List.GetItemCount(); ++other)
                    if (other != row && LocalState(GetRowEncounter(other)) == TurnEncounter::kPassiveState)
                        SetEncounterAction(other, ENCACTION_IGNORE, false);
            // The row's own action is recorded last and with sound, after the silent changes to
            // the others. If rows 0, 1 and 2 are all passive and row 2 is set to fight, rows 0 and
            // 1 go to ignore first. Rows in which the player is not passive keep their action.
            SetEncounterAction(row, GetRowAction(row), true);
        } else if (code == LIST_NOTIFY_SELECTION) {
            ShowSelectedRow();
        }
        return true;
    }
    return true;
}

void CombatSetupDialog::ShowSelectedRow()
{
    StaticControl* last = m_List.GetLastSelected();
    // The cast gives null both for an empty selection and for a row of another type, so one test
    // covers the two cases.
    auto* row = dynamic_cast<EncounterListRow*>(last);
    if (row && row->GetEncounter()) {
        m_pCard->SetEncounter(row->GetEncounter());
        // The card has its own chooser, which must be set to the row's action or it would go on
        // showing that of the previous encounter.
        m_pCard->GetChooser().SetAction(row->GetChooser().GetAction());
        OnResize(GetRect());
        const int32_t code = CODE_REFOCUS;
        // Sent after the card has changed, so GetEncounterSystemId already answers for the new
        // encounter when the parents are told.
        NotifyParents(&code);
        return;
    }
    // No encounter there: the row of the shown encounter stays selected.
    const int32_t shown = IndexOfEncounter(m_pCard->GetEncounter());
    if (shown >= 0)
        m_List.SelectOnly(shown);
}

void CombatSetupDialog::OnResize(const Rect& rect)
{
    const int32_t sep = GetPanelSeparation();
    const FrameStyle* frame = GetStandardBackgroundFrame();
    const int32_t frameWidth =
        frame ? frame->OuterWidth(kListWidth + 2 * g_BrimTextMargin) : kListWidth + 2 * g_BrimTextMargin;
    m_FrameRect = Rect{rect.x, rect.y, frameWidth, rect.height};
    // Without a frame style the inner area is simply the whole frame rectangle.
    Rect inner = m_FrameRect;
    if (frame)
        frame->GetInnerRect(&inner, m_FrameRect);
    const int32_t bw = ButtonWidth(m_Done), bh = ButtonHeight(m_Done);
    // Centred along the bottom: with inner.x 10, inner.width 336 and a button 100 wide, x is 10 +
    // 236 / 2 = 128.
    m_Done.SetRect(Rect{inner.x + (inner.width - bw) / 2, inner.y + inner.height - bh, bw, bh});
    m_List.SetRect(Rect{inner.x + g_BrimTextMargin, inner.y + g_BrimTextMargin,
                        std::max(0, inner.width - 2 * g_BrimTextMargin),
                        std::max(0, inner.height - bh - sep - 2 * g_BrimTextMargin)});
    int32_t cw = 0, ch = 0;
    CardSize(cw, ch);
    const int32_t cardX = m_FrameRect.x + m_FrameRect.width;
    const int32_t cardWidth = std::max(0, rect.x + rect.width - cardX);
    // The card keeps its own height and is centred: 500 in a dialog 600 high starts 50 below the
    // top. A card taller than the dialog sticks out equally above and below.
    const Rect card{cardX, rect.y + (rect.height - ch) / 2, cardWidth, ch};
    m_pCard->SetRect(card);
    m_ShadeRect = card;
    // The 110 is the width of 100 plus a gap of 10 to the card's right edge. A timer that is off
    // gets height 0.
    m_Timer.SetRect(Rect{card.x + card.width - 110, card.y + 10, 100,
                         m_Timer.IsOn() ? CombatSetupTimer::kFontHeight : 0});
    // An open command dialog keeps its size and is centred over its parent again, as the parent
    // may have changed size too.
    if (m_pCommandDialog && m_pCommandDialog->GetParent()) {
        const Rect& parent = m_pCommandDialog->GetParent()->GetRect();
        const Rect& own = m_pCommandDialog->GetRect();
        m_pCommandDialog->SetRect(Rect{parent.x + (parent.width - own.width) / 2,
                                       parent.y + (parent.height - own.height) / 2, own.width, own.height});
    }
}

const TurnEncounter* CombatSetupDialog::GetRowEncounter(int32_t row) const
{
    if (row < 0 || row >= m_List.GetItemCount())
        return nullptr;
    return m_List.GetRow(row)->GetEncounter();
}

int32_t CombatSetupDialog::LocalState(const TurnEncounter* encounter) const
{
    if (!encounter)
        return -1;
    // The player's entry is found by index, and a negative index must be caught before the cast to
    // size_t, which would make it huge.
    const int32_t index = PlayerRelationIndex(encounter->m_Participants, m_pPlayer);
    return index >= 0 ? encounter->m_Participants[static_cast<size_t>(index)].m_State : -1;
}

EncounterActionChooser* CombatSetupDialog::GetRowSelector(int32_t row) const
{
    if (row < 0 || row >= m_List.GetItemCount())
        return nullptr;
    // The chooser belongs to the row, so the pointer must not be kept beyond the life of that row.
    return &m_List.GetRow(row)->GetChooser();
}

int32_t CombatSetupDialog::GetRowAction(int32_t row) const
{
    const EncounterActionChooser* chooser = GetRowSelector(row);
    return chooser ? chooser->GetAction() : ENCACTION_AUTO;
}

int32_t CombatSetupDialog::IndexOfEncounter(const TurnEncounter* encounter) const
{
    if (!encounter)
        return -1;
    // Rows are matched by the encounter's address, not by its m_ID, so a copy of an encounter is
    // not found.
    for (int32_t row = 0; row < m_List.GetItemCount(); ++row)
        if (m_List.GetRow(row)->GetEncounter() == encounter)
            return row;
    return -1;
}

void CombatSetupDialog::SetEncounterAction(int32_t row, int32_t action, bool playSound)
{
    m_List.SetEncounterAction(row, action, playSound);
}

bool CombatSetupDialog::SendChoices()
{
    if (m_bSent)
        return false;
    // Set before the sender is called, so a sender that leads back here cannot cause a second
    // sending.
    m_bSent = true;
    LogPrint(1, "\nSending encounter query to server for %s.\n", m_pPlayer ? m_pPlayer->m_Name.c_str() : "");
    for (int32_t row = 0; row < m_List.GetItemCount(); ++row) {
        const TurnEncounter* encounter = GetRowEncounter(row);
        const int32_t participant = PlayerRelationIndex(encounter->m_Participants, m_pPlayer);
        const int32_t choice = m_Choices.GetDecision(encounter->m_ID, participant, LocalState(encounter));
        // Logs the listed index rather than the row: with listed indices {0, 2}, row 1 appears as
        // encounter 2.
        LogPrint(1, "Encounter %d: %d\n", m_List.GetListedIndices()[static_cast<size_t>(row)], choice);
        // A difference is only logged. The record is what goes out, even where the row shows
        // something else.
        if (GetRowAction(row) != choice)
            LogWarningLevel(2, "CombatSetupDialog: Checkbox differs from flag being sent to server.\n");
    }
    LogPrint(1, "\n");
    // Calling an empty std::function would throw, so it is skipped; the record still counts as
    // sent.
    if (m_Sender)
        m_Sender(m_Choices);
    return true;
}

bool CombatSetupDialog::OpenCommandFleetDialog()
{
    // A dialog from an earlier call is destroyed first, even when this call then opens none.
    m_pCommandDialog.reset();
    const TurnEncounter* encounter = m_pCard->GetEncounter();
    // The player must be a participant, since the index is used below without another test.
    if (!encounter || PlayerRelationIndex(encounter->m_Participants, m_pPlayer) < 0)
        return false;
    m_pCommandDialog = std::make_unique<CommandFleetDialog>(&m_Client);
    m_pCommandDialog->SetResultCallback(
        [](Dialog*, int32_t result, void* user) {
            static_cast<CombatSetupDialog*>(user)->OnCommandFleetResult(result);
        },
        this);
    // Every ship of the fleets the player brings, and the command fleet the
    // answers already name selected with its group.
    const int32_t index = PlayerRelationIndex(encounter->m_Participants, m_pPlayer);
    m_pCommandDialog->FillFleets(encounter->m_Participants[index].m_Fleets);
    // With no entry in the record for this player, the selection stays cleared as FillFleets left
    // it.
    if (const auto* entry = m_Choices.Find(encounter->m_ID, index))
        m_pCommandDialog->SelectFleet(entry->m_Value);
    // Climbs to the topmost panel, so the dialog is shown in and centred over the whole screen
    // area rather than this panel. Without a parent, root is null and the dialog stays at 0, 0.
    Panel* root = GetParent();
    while (root && root->GetParent())
        root = root->GetParent();
    const int32_t width = m_pCommandDialog->GetPreferredWidth();
    m_pCommandDialog->Show(Rect{0, 0, width, CommandFleetDialog::kHeight}, true, root);
    if (root) {
        const Rect& parent = root->GetRect();
        // With a root of 1280 by 720 and a width of 330, the dialog lands at x 475 and y 110.
        m_pCommandDialog->SetRect(Rect{parent.x + (parent.width - width) / 2,
                                       parent.y + (parent.height - CommandFleetDialog::kHeight) / 2, width,
                                       CommandFleetDialog::kHeight});
    }
    return true;
}

void CombatSetupDialog::OnCommandFleetResult(int32_t result)
{
    const TurnEncounter* encounter = m_pCard->GetEncounter();
    // The selection is read while the dialog still exists. Accepting with nothing selected stores
    // 0, which clears an earlier pick.
    if (result == 1 && m_pCommandDialog && encounter)
        m_Choices.SetValue(*encounter, m_pPlayer, m_pCommandDialog->GetSelectedFleetId());
    // The manager has handed the result over; the dialog can go now.
    m_pCommandDialog.reset();
}
