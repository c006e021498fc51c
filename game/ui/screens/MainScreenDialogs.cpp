/*
 * Builds the main strategy screen's message boxes and turns the player's OK into orders. The
 * dialogs share one look, made by StarMapDialogDesc, and differ in what OnAccept does: leave the
 * game, abandon a system or move a fleet. For a move, CheckFleetTravel yields warning bits, and
 * ConfirmMoveFleetDialog shows them one at a time by running SetWarnings again on the bits still
 * left. The move is ordered once no bits remain, and a blocking or unrecognised warning ends the
 * attempt instead.
 */
#include "game/ui/screens/MainScreenDialogs.h"

#include "engine/core/Log.h"
#include "engine/core/StringTable.h"
#include "engine/core/StringUtil.h"
#include "engine/net/NetworkIDMap.h"
#include "engine/ui/RectHelpers.h"
#include "game/defs/SpeechEvents.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/StarShip.h"
#include "game/ui/controls/BarColours.h"
#include "game/ui/screens/StrategyScreenHost.h"
#include "game/ui/screens/StrategyScreenTexts.h"

#include <algorithm>

namespace {

// The UI event (speech) of an abandon order.
constexpr int32_t kAbandonUIEvent = 3;

// Both colours are arrays of four floats copied into the description, so the dialog keeps no
// pointer to the bar's colours.
MessageDialogDesc StarMapDialogDesc(const std::string& text, bool twoButtons)
{
    MessageDialogDesc desc;
    std::copy(GetStarMapBarColour(), GetStarMapBarColour() + 4, desc.m_BorderColor);
    std::copy(GetStarMapBarBackgroundColour(), GetStarMapBarBackgroundColour() + 4, desc.m_FillColor);
    desc.m_Text = text;
    desc.m_bTwoButtons = twoButtons;
    return desc;
}

// One warning: its flag, its texts (system form, other form) and the debug
// line of a system-form warning whose destination is no system.
struct WarningText {
    uint32_t m_Flag;
    // The address of the text variable, not the text itself, so the table can be built before the
    // texts are registered; SetWarnings reads the variable when it needs the string.
    const char* const* m_pSystemText;
    const char* const* m_pGenericText;
    // Three cases: null means the system form is used whatever the destination, a text means the
    // generic form plus this log line when the destination is no system, and an empty string means
    // the generic form without logging.
    const char* m_NotSystemLog;
};

// In the order the dialog shows them.
const WarningText kWarningOrder[] = {
    {TRWARN_NO_ENGINE, &g_strMovewarningNoEngine, &g_strMovewarningNoEngine, nullptr},
    {TRWARN_NO_NODE_INTERCEPTS, &g_strMovewarningNoNodeIntercepts, &g_strMovewarningNoNodeIntercepts,
     nullptr},
    {TRWARN_NO_RAID, &g_strMovewarningNoRaid, &g_strMovewarningNoRaid, nullptr},
    {TRWARN_NOTRADE_DEST_NOT_FRIENDLY, &g_strMovewarningNotradevianodeDestNotFriendly,
     &g_strMovewarningNotradevianodeDestNotFriendly, nullptr},
    {TRWARN_NOTRADE_FROM_NOT_FRIENDLY, &g_strMovewarningNotradevianodeFromNotFriendly,
     &g_strMovewarningNotradevianodeFromNotFriendly, nullptr},
    {TRWARN_NODE_OUT_OF_RANGE, &g_strMovewarningNodeOutOfRangeSystem, &g_strMovewarningNodeOutOfRangeGeneric,
     "TRWARN_NODE_OUT_OF_RANGE should not be set when destination is not a system.\n"},
    {TRWARN_NODEBORE_OUT_OF_RANGE, &g_strMovewarningNodeboreOutOfRangeSystem,
     &g_strMovewarningNodeboreOutOfRangeGeneric,
     "TRWARN_NODEBORE_OUT_OF_RANGE should not be set when destination is not a system.\n"},
    {TRWARN_NODEBORE_TOO_MANY_PATHS, &g_strMovewarningNodeboreTooManyPathsTosystem,
     &g_strMovewarningNodeboreTooManyPathsTogeneric,
     "TRWARN_NODEBORE_TOO_MANY_PATHS should not be set when destination is not a system.\n"},
    // A missing node line is told in its generic form without a complaint.
    {TRWARN_NO_NODE, &g_strMovewarningNoNodeSystem, &g_strMovewarningNoNodeGeneric, ""},
    {TRWARN_EXCEEDS_GATE_CAPACITY, &g_strMovewarningExceedsGateCapacity, &g_strMovewarningExceedsGateCapacity,
     nullptr},
    {TRWARN_FLEET_BUSY, &g_strMovewarningFleetBusy, &g_strMovewarningFleetBusy, nullptr},
};

} // namespace

// --- ExitGameDialog ---

ExitGameDialog::ExitGameDialog(IStrategyScreenHost& host)
    : MessageDialog(StarMapDialogDesc(Localize("@STRATDLG_TEXT_QUITTOMAINMENU"), true)), m_Host(host)
{
}

bool ExitGameDialog::OnAccept()
{
    // The migration hands the game over; the exit follows from it.
    if (m_Host.StartHostMigrationOnExit())
        return true;
    // Reached only when no migration was started, so the two ways out of the game are not both
    // taken for one click.
    LogPrint(3, "Player chose to exit the strategy game.\n");
    m_Host.RequestLeaveGame();
    return true;
}

// --- AbandonSystemDialog ---

AbandonSystemDialog::AbandonSystemDialog(StrategyClient& client, StarSystem* system)
    : m_Client(client), m_pSystem(system)
{
    // Room for kTextCapacity characters and the terminating zero, 256 bytes in all. A null system
    // leaves the name in the text empty.
    char text[kTextCapacity + 1];
    FormatStringArgs(text, sizeof(text), g_strStratdlgTextAbandonsystem,
                     system ? system->GetDisplayName() : "");
    Setup(StarMapDialogDesc(text, true));
}

bool AbandonSystemDialog::OnAccept()
{
    // The null test comes first, so without a system no order is sent, and the warning can use the
    // system's name.
    if (m_pSystem && !m_Client.OrderAbandon(m_pSystem, true))
        LogWarningLevel(2, "AbandonSystemDialog: the abandon order for %s was refused.\n",
                        m_pSystem->GetDisplayName());
    StrategyClient::PlaySpeech(&m_Client, kAbandonUIEvent);
    return true;
}

// --- Moving a fleet ---

uint32_t CheckFleetTravel(const StarFleet* fleet, StarMapNode* const* waypoints, int32_t count)
{
    if (!fleet || !waypoints || count <= 0)
        return 0;
    // EvaluatePath reports through its last two arguments; the index of the failing waypoint is
    // not passed on to the caller.
    uint32_t bits = 0;
    int32_t failIndex = -1;
    fleet->EvaluatePath(fleet, waypoints, count, bits, failIndex);
    return bits;
}

ConfirmMoveFleetDialog::ConfirmMoveFleetDialog(StrategyClient& client, StarFleet* fleet,
                                               StarMapNode* const* waypoints, int32_t count, uint32_t flags)
    : m_Client(client), m_pFleet(fleet)
{
    // The route is kept as network ids and looked up again on OK, so no node pointer is held while
    // the dialog is open. Null waypoints are skipped, and a null array gives an empty route.
    for (int32_t i = 0; waypoints && i < count; ++i)
        if (waypoints[i])
            m_WaypointIds.push_back(waypoints[i]->GetID());
    // Without a route there is nothing to confirm: the generic notice, OK
    // only, and OK orders nothing.
    SetWarnings(m_WaypointIds.empty() ? 0 : flags);
}

// Runs once from the constructor and again from OnAccept for each further warning, so it must
// rebuild the text, the buttons and both warning members every time.
void ConfirmMoveFleetDialog::SetWarnings(uint32_t flags)
{
    uint32_t shown = 0;
    // 1. Out of range says enough about a missing node line too.
    if ((flags & TRWARN_NODE_OUT_OF_RANGE) && (flags & TRWARN_NO_NODE)) {
        // With flags 0x22, out of range and no node, flags becomes 0x02 and shown ends as 0x22, so
        // nothing remains and the missing node line gets no page of its own.
        flags &= ~TRWARN_NO_NODE;
        shown |= TRWARN_NO_NODE;
    }
    // 2. The first warning of the order that is set.
    const NetworkIDMap* ids = m_Client.GetNetworkIDMap();
    // The last waypoint decides between the system and the generic wording. An id that is no
    // longer found counts as no system.
    StarMapNode* destination =
        ids && !m_WaypointIds.empty() ? dynamic_cast<StarMapNode*>(ids->Find(m_WaypointIds.back())) : nullptr;
    const bool toSystem = destination && destination->AsGalaxySystem() != nullptr;
    const char* fleetName = m_pFleet ? m_pFleet->m_Name.c_str() : "";
    std::string text;
    const WarningText* warning = nullptr;
    // The table's order, not the bit values, decides what is shown first. The three blocking
    // warnings lead the table, so a move that cannot happen is refused before any other warning is
    // put to the player.
    for (const WarningText& entry : kWarningOrder)
        if (flags & entry.m_Flag) {
            warning = &entry;
            break;
        }
    if (warning) {
        const bool systemForm = toSystem || !warning->m_NotSystemLog;
        if (!systemForm && warning->m_NotSystemLog[0])
            LogPrint(3, "%s", warning->m_NotSystemLog);
        const char* format = systemForm ? *warning->m_pSystemText : *warning->m_pGenericText;
        text =
            FormatToString(format, fleetName, systemForm && destination ? destination->GetDisplayName() : "");
        shown |= warning->m_Flag;
    } else {
        // 3.
        LogPrint(3, flags ? "ConfirmMoveFleetDialog doesn't recognize warning flag.\n"
                          : "ConfirmMoveFleetDialog created, but there are no warnings to confirm.\n");
        text = FormatToString(g_strMovewarningGeneric, fleetName);
        // All bits are set, which includes the blocking ones: the dialog gets a single button and
        // OnAccept leaves without an order. A bit such as 0x800, which has no table entry, ends
        // here once the known warnings are confirmed.
        shown = kUnrecognised;
    }
    // 4.
    m_ShownWarning = shown;
    m_RemainingWarnings = shown == kUnrecognised ? 0 : flags & ~shown;
    Setup(StarMapDialogDesc(text, (shown & kBlockingTravelWarnings) == 0));
    // The new text can change the dialog's size, so it is centred again when it already has a
    // parent.
    if (Panel* parent = GetParent())
        SetRect(CenterRectIn(GetRect(), parent->GetRect()));
}

bool ConfirmMoveFleetDialog::OnAccept()
{
    if (m_ShownWarning & kBlockingTravelWarnings)
        return true;
    // Returning false keeps the dialog open for the next warning; the move below waits until none
    // is left.
    if (m_RemainingWarnings != 0) {
        SetWarnings(m_RemainingWarnings);
        return false;
    }
    if (!m_pFleet)
        return true;
    // The ships stop their work before they leave.
    for (const std::unique_ptr<StarShip>& ship : m_pFleet->m_Ships)
        if (ship && ship->m_Action != 0)
            m_Client.OrderShipAction(ship.get(), 0);
    std::vector<StarMapNode*> nodes;
    const NetworkIDMap* ids = m_Client.GetNetworkIDMap();
    // Waypoints that no longer resolve to a node are dropped, and the rest keep their order.
    for (uint32_t id : m_WaypointIds)
        if (auto* node = ids ? dynamic_cast<StarMapNode*>(ids->Find(id)) : nullptr)
            nodes.push_back(node);
    if (!m_Client.OrderFleetMove(m_pFleet, nodes.empty() ? nullptr : nodes.data(),
                                 static_cast<int32_t>(nodes.size())))
        LogWarningLevel(2, "ConfirmMoveFleetDialog: the move of %s was refused.\n", m_pFleet->m_Name.c_str());
    return true;
}
