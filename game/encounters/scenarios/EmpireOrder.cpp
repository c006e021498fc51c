/*
 * Runs the orders an empire gives to the Rededo player in the upstart scenario: demands for ships,
 * expansion or a victory, temporary restrictions, and a gift of ships. CreateScenarioObjective
 * makes an order by kind, Init draws its terms and deadline, and Evaluate refreshes the player's
 * objective and reports through OrderResult whether the order is running, fulfilled or failed,
 * with the change of standing. Timed orders share one Evaluate and differ in Text, Hold and Lift.
 * Orders reach the game through the scenario server and the sv_ script functions, and their owner
 * supplies the tables and posts the events. Load and Save keep the common fields in the base and
 * leave the rest to LoadFields and SaveFields, which must use the same labels in the same order.
 */
#include "game/encounters/scenarios/EmpireOrder.h"

#include "engine/core/IDataStream.h"
#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/StreamHelpers.h"
#include "engine/core/StringUtil.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/GameEnums.h"
#include "game/defs/SectionDictionary.h"
#include "game/defs/SharedLabels.h"
#include "game/defs/Weapon.h"
#include "game/defs/WeaponDictionary.h"
#include "game/encounters/scenarios/SVSOUpstartApes.h"
#include "game/script/ScriptBuilders.h"
#include "game/script/ScriptServerFunctions.h"
#include "game/strategy/galaxy/ServerSystem.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ServerPlayer.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/server/StrategyServer.h"

#include <algorithm>
#include <cmath>
#include <strings.h>
#include <utility>

// The texts come in pairs for one turn left and for several, and the arguments differ between
// them: s_ShipsOne takes the home system, s_ShipsN the turns and then the home system. s_SendCashN
// takes the percentage before the turns, s_ExpandNN the turns before the systems. A changed text
// has to keep its argument order.
DECLARE_LOCALIZED_STRING(s_ShipsTitle, "UPSTARTOBJ_REDEDO_DEMANDS_SHIPS_TITLE");
DECLARE_LOCALIZED_STRING(s_ShipsOne, "UPSTARTOBJ_REDEDO_DEMANDS_SHIPS_DESC_ONETURN");
DECLARE_LOCALIZED_STRING(s_ShipsN, "UPSTARTOBJ_REDEDO_DEMANDS_SHIPS_DESC_NTURNS");
DECLARE_LOCALIZED_STRING(s_DeliveredSum, "EVENTSUM_UPSTART_SHIPSDELIVERED");
DECLARE_LOCALIZED_STRING(s_DeliveredMsg, "EVENTMSG_UPSTART_SHIPSDELIVERED");
DECLARE_LOCALIZED_STRING(s_NotDeliveredSum, "EVENTSUM_UPSTART_SHIPSNOTDELIVERED");
DECLARE_LOCALIZED_STRING(s_NotDeliveredMsg, "EVENTMSG_UPSTART_SHIPSNOTDELIVERED");
DECLARE_LOCALIZED_STRING(s_NoCruisersOne, "UPSTARTOBJ_REDEDO_NOCRUISERS_ONETURN");
DECLARE_LOCALIZED_STRING(s_NoCruisersN, "UPSTARTOBJ_REDEDO_NOCRUISERS_NTURNS");
DECLARE_LOCALIZED_STRING(s_SendCashOne, "UPSTARTOBJ_REDEDO_SENDCASH_ONETURN");
DECLARE_LOCALIZED_STRING(s_SendCashN, "UPSTARTOBJ_REDEDO_SENDCASH_NTURNS");
DECLARE_LOCALIZED_STRING(s_NoEnergyOne, "UPSTARTOBJ_REDEDO_NOENERGYWEAPONS_ONETURN");
DECLARE_LOCALIZED_STRING(s_NoEnergyN, "UPSTARTOBJ_REDEDO_NOENERGYWEAPONS_NTURNS");
DECLARE_LOCALIZED_STRING(s_ExpandOneOne, "UPSTARTOBJ_REDEDO_MUSTEXPAND_ONETURN_ONESYS");
DECLARE_LOCALIZED_STRING(s_ExpandOneN, "UPSTARTOBJ_REDEDO_MUSTEXPAND_ONETURN_NSYS");
DECLARE_LOCALIZED_STRING(s_ExpandNOne, "UPSTARTOBJ_REDEDO_MUSTEXPAND_NTURNS_ONESYS");
DECLARE_LOCALIZED_STRING(s_ExpandNN, "UPSTARTOBJ_REDEDO_MUSTEXPAND_NTURNS_NSYS");
DECLARE_LOCALIZED_STRING(s_ExpandSuccessSum, "EVENTSUM_UPSTART_MUSTEXPAND_SUCCESS");
DECLARE_LOCALIZED_STRING(s_ExpandSuccessMsg, "EVENTMSG_UPSTART_MUSTEXPAND_SUCCESS");
DECLARE_LOCALIZED_STRING(s_ExpandFailedSum, "EVENTSUM_UPSTART_MUSTEXPAND_FAILED");
DECLARE_LOCALIZED_STRING(s_ExpandFailedMsg, "EVENTMSG_UPSTART_MUSTEXPAND_FAILED");
DECLARE_LOCALIZED_STRING(s_VictoryOne, "UPSTARTOBJ_REDEDO_NEEDVICTORY_ONETURN");
DECLARE_LOCALIZED_STRING(s_VictoryN, "UPSTARTOBJ_REDEDO_NEEDVICTORY_NTURNS");
DECLARE_LOCALIZED_STRING(s_VictorySuccessSum, "EVENTSUM_UPSTART_NEEDVICTORY_SUCCESS");
DECLARE_LOCALIZED_STRING(s_VictorySuccessMsg, "EVENTMSG_UPSTART_NEEDVICTORY_SUCCESS");
DECLARE_LOCALIZED_STRING(s_VictoryFailedSum, "EVENTSUM_UPSTART_NEEDVICTORY_FAILED");
DECLARE_LOCALIZED_STRING(s_VictoryFailedMsg, "EVENTMSG_UPSTART_NEEDVICTORY_FAILED");
DECLARE_LOCALIZED_STRING(s_GiftSum, "EVENTSUM_UPSTART_GIFTOFSHIPS");
DECLARE_LOCALIZED_STRING(s_GiftMsg, "EVENTMSG_UPSTART_GIFTOFSHIPS");
DECLARE_LOCALIZED_STRING(s_TradeOne, "UPSTARTOBJ_REDEDO_DEMANDS_TRADE_ONETURN");
DECLARE_LOCALIZED_STRING(s_TradeN, "UPSTARTOBJ_REDEDO_DEMANDS_TRADE_NTURNS");

void RegisterEmpireOrderLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}

namespace {

constexpr const char* kNewShipsEvent = "EVENT_UPSTART_NEW_SHIPS";
constexpr int32_t kEnergyWeaponClass = 1;

// Formats a localized text with up to two arguments. The buffer's size is passed as the bound, so
// a text has 256 bytes to fit in, and the returned string owns its characters after the buffer is
// gone.
std::string Message(const char* format, const char* a = nullptr, const char* b = nullptr)
{
    char buffer[256];
    return FormatStringArgs(buffer, sizeof(buffer), format, a, b);
}

// Wraps a player for the sv_ functions, which take a non-const ServerPlayer. A null player, or one
// that is not a ServerPlayer, gives a handle holding null, because dynamic_cast yields null for
// both.
sv_Player Handle(const StrategyPlayer* player)
{
    return sv_Player(dynamic_cast<ServerPlayer*>(const_cast<StrategyPlayer*>(player)));
}

// Compares without regard to case, since the names come from data tables and section files. A null
// b never matches.
bool SameName(const std::string& a, const char* b)
{
    return b && strcasecmp(a.c_str(), b) == 0;
}

// Null when there is no design or the slot is empty. The pointer belongs to the section's own
// name, so it must not outlive the section.
const char* SectionName(const ShipDesign* design, int32_t slot)
{
    const SectionDictionary::Section* section = design ? design->GetSection(slot) : nullptr;
    return section ? section->m_Name.c_str() : nullptr;
}

} // namespace

// EmpireOrder

void EmpireOrder::Load(IDataStream& stream)
{
    stream.ReadInt("OBJECTIVEID", m_ObjectiveId);
    // Suppressed ahead of TURNCREATED, so a stream that lacks this label loads without a warning.
    stream.SuppressMissingLabelWarning();
    stream.ReadInt("TURNCREATED", m_TurnCreated);
    LoadFields(stream);
}

void EmpireOrder::Save(IDataStream& stream)
{
    stream.WriteInt("OBJECTIVEID", m_ObjectiveId);
    stream.WriteInt("TURNCREATED", m_TurnCreated);
    SaveFields(stream);
}

int32_t EmpireOrder::TurnsLeft() const
{
    // Never negative: with a last turn of 15 it gives 3 on turn 12 and 0 on turn 15 and
    // afterwards. The subtraction is done in 64 bits so that extreme values from a loaded game
    // cannot overflow.
    return static_cast<int32_t>(std::max<int64_t>(0, static_cast<int64_t>(m_LastTurn) - CurrentTurn()));
}

StrategyPlayer* EmpireOrder::Rededo() const
{
    const StrategyServer* server = Server();
    return server ? SVSOUpstartApes::FindRededo(*server) : nullptr;
}

StrategyServer* EmpireOrder::Server()
{
    return GetScenarioServer();
}

int32_t EmpireOrder::CurrentTurn()
{
    const StrategyServer* server = Server();
    // Without a server the turn counts as 0, so a deadline drawn then is only the order's length.
    return server ? server->GetCurrentTurn() : 0;
}

// Writes the order's text into the player's objective under m_ObjectiveId, marks it incomplete
// and, when a node is given, links it to the star map. The Evaluate methods that use it call it
// before they decide the outcome, so a finished order has to call EraseObjective afterwards.
void EmpireOrder::SetObjective(const std::string& text, StarMapNode* node) const
{
    StrategyPlayer* rededo = Rededo();
    if (!rededo)
        return;
    const sv_Player handle = Handle(rededo);
    sv_AddPlayerObjective(&handle, m_ObjectiveId);
    sv_SetPlayerObjectiveDescription(&handle, m_ObjectiveId, text.c_str());
    sv_SetPlayerObjectiveComplete(&handle, m_ObjectiveId, false);
    if (node) {
        NetworkID id;
        id.m_Id = node->GetID();
        sv_SetPlayerObjectiveStarMapNode(&handle, m_ObjectiveId, &id);
    }
}

void EmpireOrder::EraseObjective() const
{
    if (StrategyPlayer* rededo = Rededo()) {
        const sv_Player handle = Handle(rededo);
        sv_ErasePlayerObjective(&handle, m_ObjectiveId);
    }
}

void EmpireOrder::PostOrderEvent(const std::string& text, StarMapNode* node)
{
    if (m_pOwner)
        m_pOwner->PostOrderEvent(*this, text, node);
}

// ShipRequest

void ShipRequest::Load(IDataStream& stream)
{
    StreamReadStdString(stream, "MISSIONSECTION", m_MissionSection);
    stream.ReadInt("NUMREQUIRED", m_NumRequired);
}

void ShipRequest::Save(IDataStream& stream)
{
    stream.WriteString("MISSIONSECTION", m_MissionSection.c_str());
    stream.WriteInt("NUMREQUIRED", m_NumRequired);
}

// Kind 0

void ShipDemandOrder::Init()
{
    // Cleared first, so a second Init replaces the demand instead of adding to it. Without an
    // owner or any fleet request rows the list stays empty.
    m_Requests.clear();
    if (m_pOwner) {
        const UpstartTables& tables = m_pOwner->GetTables();
        const auto& fleets = tables.GetFleetRequests();
        if (!fleets.empty()) {
            const int32_t last = static_cast<int32_t>(fleets.size()) - 1;
            // The clamp keeps the index inside the table whatever the draw returns; the early test
            // for an empty table keeps last from being -1.
            const int32_t pick = std::clamp(static_cast<int32_t>(sv_Random(0, last)), 0, last);
            const UpstartTables::FleetRequestRow& row = fleets[static_cast<size_t>(pick)];
            m_SuccessStanding = row.m_SuccessStanding;
            m_FailureStanding = row.m_FailureStanding;
            for (const UpstartTables::ShipRequestRow* ships : tables.GetShipRequests(row.m_RequestId)) {
                ShipRequest request;
                request.m_MissionSection = ships->m_Mission;
                request.m_NumRequired = static_cast<int32_t>(sv_Random(ships->m_Minimum, ships->m_Maximum));
                m_Requests.push_back(request);
            }
        }
    }
    // Created on turn 12, the order ends on turn 17: turn 16 shows the one-turn text, and on turn
    // 17 unmet requests make it fail.
    m_LastTurn = CurrentTurn() + 5;
}

// Lists the demanded ships in the objective, matches them against ships at the home system, and
// then settles the order. Delivery is tested before the deadline, so ships present on the last
// turn still count. An empty request list counts as met.
void ShipDemandOrder::Evaluate(OrderResult& result)
{
    StrategyPlayer* rededo = Rededo();
    const sv_Player handle = Handle(rededo);
    auto* home = rededo ? dynamic_cast<StarSystem*>(rededo->m_pHomeSystem) : nullptr;
    const int32_t t = TurnsLeft();
    const std::string homeName = home ? home->m_Name : "";
    const std::string turns = std::to_string(t);
    std::string text = Message(s_ShipsTitle) + "\n" +
                       (t == 1 ? Message(s_ShipsOne, homeName.c_str())
                               : Message(s_ShipsN, turns.c_str(), homeName.c_str())) +
                       "\n";
    const GameDefinitions* definitions = GameDefinitions::GetCurrent();
    const SectionDictionary* sections = definitions ? definitions->GetSectionDictionary() : nullptr;
    for (const ShipRequest& request : m_Requests) {
        // Sections are looked up for the player's species. A request whose section is not found
        // gets no line in the text but still has to be met below.
        const SectionDictionary::Section* section =
            sections && rededo
                ? sections->FindSectionByName(request.m_MissionSection.c_str(), rededo->m_Species)
                : nullptr;
        if (!section)
            continue;
        char line[512];
        snprintf(line, sizeof(line), "    %ix %s %s\n", request.m_NumRequired,
                 ShipClassLocalizedName(section->m_ShipClass), section->m_DisplayName.c_str());
        text += line;
    }

    // Ships of the home system's fleets, whoever owns them, each to the first
    // request of its mission section that still wants one.
    std::vector<std::vector<const StarShip*>> matched(m_Requests.size());
    // A missing home system ends the loop at once and leaves every request unmatched. Permanent
    // fleets are passed over, so their ships are never taken.
    for (int32_t f = 0; home && f < home->GetFleetCount(); ++f) {
        const StarFleet* fleet = home->GetFleet(f);
        if (!fleet || fleet->m_bPermanent)
            continue;
        for (int32_t s = 0; s < fleet->GetShipCount(); ++s) {
            const StarShip* ship = fleet->GetShip(s);
            const char* mission = ship ? SectionName(ship->m_pDesign, SECTION_MISSION) : nullptr;
            if (!mission)
                continue;
            // A ship fills one place only, hence the break. When two requests name the same
            // section and want 2 and 1, three such ships fill them as 2 and 1, and a fourth is
            // left alone.
            for (size_t r = 0; r < m_Requests.size(); ++r)
                if (static_cast<int32_t>(matched[r].size()) < m_Requests[r].m_NumRequired &&
                    SameName(m_Requests[r].m_MissionSection, mission)) {
                    matched[r].push_back(ship);
                    break;
                }
        }
    }
    SetObjective(text, home);

    bool met = true;
    for (size_t r = 0; r < m_Requests.size(); ++r)
        met = met && static_cast<int32_t>(matched[r].size()) >= m_Requests[r].m_NumRequired;
    if (met) {
        // The empire takes the ships away: a transfer moves only its player's
        // own ships, so there is one per owner, in the order first matched.
        // Ids, not pointers: each transfer deletes the ships it moved.
        std::vector<std::pair<const StrategyPlayer*, uint32_t>> handed;
        std::vector<const StrategyPlayer*> owners;
        for (const auto& ships : matched)
            for (const StarShip* ship : ships) {
                handed.emplace_back(ship->m_pOwner, ship->GetID());
                // Keeps each owner once. Ships matched as A, B, A give the owners A and B, and so
                // two transfers.
                if (std::find(owners.begin(), owners.end(), ship->m_pOwner) == owners.end())
                    owners.push_back(ship->m_pOwner);
            }
        StrategyServer* server = Server();
        for (const StrategyPlayer* owner : owners) {
            const sv_Player from = Handle(owner);
            sv_BeginTransfer(&from, nullptr);
            for (const auto& [shipOwner, id] : handed)
                if (shipOwner == owner && server) {
                    // Looked up again by id at the moment of transfer, because earlier rounds of
                    // this loop may have deleted ships.
                    const sv_Ship shipHandle(server->LookupObject<StarShip>(id));
                    sv_TransferShip(&shipHandle);
                }
            const sv_Fleet taken = sv_SubmitTransfer();
            // The submitted transfer yields a fleet of the taken ships, and deleting it is what
            // removes them from the game. A null fleet means nothing was handed over; that is
            // logged, and the order still ends as fulfilled.
            if (taken.Get())
                sv_DeleteFleet(&taken, false);
            else
                LogWarning("ShipDemandOrder: the ships of %s could not be handed over\n",
                           owner ? owner->m_Name.c_str() : "nobody");
        }
        if (m_pOwner)
            m_pOwner->PostStandingEvent(m_SuccessStanding, Message(s_DeliveredMsg), rededo, s_DeliveredSum);
        EraseObjective();
        result = {OrderResult::kFulfilled, m_SuccessStanding};
        return;
    }
    if (t > 0) {
        // The event is posted on the turn of creation only, while the objective text is refreshed
        // at every evaluation.
        if (m_TurnCreated == CurrentTurn())
            PostOrderEvent(text, home);
        result = {OrderResult::kRunning, 0};
        return;
    }
    if (m_pOwner)
        m_pOwner->PostStandingEvent(m_FailureStanding, Message(s_NotDeliveredMsg), rededo, s_NotDeliveredSum);
    EraseObjective();
    result = {OrderResult::kFailed, m_FailureStanding};
}

void ShipDemandOrder::LoadFields(IDataStream& stream)
{
    int32_t count = 0;
    if (stream.ReadInt("REQUESTS", count)) {
        // Checked before the vector is sized, so a damaged count can cause neither a huge
        // allocation nor a negative size. The stream is marked as failed and the remaining fields
        // are not read.
        if (count < 0 || count > kMaxRequests) {
            LogWarning("ShipDemandOrder::Load: %d ship requests, at most %d can be\n", count, kMaxRequests);
            stream.MarkFailed();
            return;
        }
        std::vector<ShipRequest> requests(static_cast<size_t>(count));
        for (ShipRequest& request : requests)
            stream.ReadObject("REQUESTS", &request);
        // Read into a local list first, so a failure halfway through leaves m_Requests as it was.
        if (!stream.HasFailed())
            m_Requests = std::move(requests);
    }
    stream.ReadInt("LASTTURN", m_LastTurn);
    stream.ReadInt("SUCCESSSTANDING", m_SuccessStanding);
    stream.ReadInt("FAILURESTANDING", m_FailureStanding);
}

void ShipDemandOrder::SaveFields(IDataStream& stream)
{
    stream.WriteInt("REQUESTS", static_cast<int32_t>(m_Requests.size()));
    // The count and each request share the label REQUESTS, and LoadFields reads them back in this
    // order: the count first, then that many objects.
    for (ShipRequest& request : m_Requests)
        stream.WriteObject("REQUESTS", &request);
    stream.WriteInt("LASTTURN", m_LastTurn);
    stream.WriteInt("SUCCESSSTANDING", m_SuccessStanding);
    stream.WriteInt("FAILURESTANDING", m_FailureStanding);
}

// The timed kinds

void TimedEmpireOrder::Evaluate(OrderResult& result)
{
    const int32_t t = TurnsLeft();
    if (t > 0) {
        const std::string text = Text(t);
        SetObjective(text);
        Hold();
        if (m_TurnCreated == CurrentTurn())
            PostOrderEvent(text);
        result = {OrderResult::kRunning, 0};
        return;
    }
    EraseObjective();
    Lift();
    result = {OrderResult::kFulfilled, 0};
}

void TimedEmpireOrder::LoadFields(IDataStream& stream)
{
    stream.ReadInt("LASTTURN", m_LastTurn);
}

void TimedEmpireOrder::SaveFields(IDataStream& stream)
{
    stream.WriteInt("LASTTURN", m_LastTurn);
}

void NoCruisersOrder::Init()
{
    // Only the deadline is drawn here. The restriction itself starts with the first Evaluate,
    // through Hold.
    m_LastTurn = CurrentTurn() + static_cast<int32_t>(sv_Random(5, 25));
}

std::string NoCruisersOrder::Text(int32_t turnsLeft) const
{
    const std::string turns = std::to_string(turnsLeft);
    return turnsLeft == 1 ? Message(s_NoCruisersOne) : Message(s_NoCruisersN, turns.c_str());
}

// Called at every evaluation while the order runs, so the restriction is set anew each time and
// does not depend on having survived a saved game.
void NoCruisersOrder::Hold()
{
    const sv_Player handle = Handle(Rededo());
    sv_SetPlayerShipClassRestricted(&handle, "Cruiser", true);
}

void NoCruisersOrder::Lift()
{
    const sv_Player handle = Handle(Rededo());
    sv_SetPlayerShipClassRestricted(&handle, "Cruiser", false);
}

void SendCashOrder::Init()
{
    m_LastTurn = CurrentTurn() + static_cast<int32_t>(sv_Random(3, 6));
    if (StrategyPlayer* rededo = Rededo()) {
        // Kept to be given back: the empire's share replaces the player's list.
        m_SavedExpenses = rededo->m_Experience;
        // Only the fraction is set; the entry's other fields keep their defaults. It becomes the
        // sole entry of the list, so the player's own entries have no effect until Lift.
        StrategyPlayer::ExperienceEntry share;
        share.m_Fraction = kShare;
        rededo->m_Experience = {share};
    }
}

std::string SendCashOrder::Text(int32_t turnsLeft) const
{
    // The percentage shown is a literal and is not computed from kShare, so a change to kShare has
    // to be made here as well.
    const std::string percent = Message(g_strCommonPercent, "20");
    const std::string turns = std::to_string(turnsLeft);
    return turnsLeft == 1 ? Message(s_SendCashOne, percent.c_str())
                          : Message(s_SendCashN, percent.c_str(), turns.c_str());
}

// Puts back the list saved by Init, overwriting whatever the player's list holds by then. The
// saved copy is cleared afterwards, so a later save writes a count of 0.
void SendCashOrder::Lift()
{
    if (StrategyPlayer* rededo = Rededo())
        rededo->m_Experience = m_SavedExpenses;
    m_SavedExpenses.clear();
}

void SendCashOrder::LoadFields(IDataStream& stream)
{
    TimedEmpireOrder::LoadFields(stream);
    // Saves made before the list was kept lack it.
    stream.SuppressMissingLabelWarning();
    int32_t count = 0;
    // Returning here leaves m_SavedExpenses untouched and is not treated as a failed load.
    if (!stream.ReadInt("NUMSAVEDEXPENSES", count))
        return;
    if (count < 0 || count > kMaxSavedExpenses) {
        LogWarning("SendCashOrder::Load: %d saved expenses, at most %d can be\n", count, kMaxSavedExpenses);
        stream.MarkFailed();
        return;
    }
    // Filled apart from the member and moved in only if the whole list was read, as with the ship
    // requests.
    std::vector<StrategyPlayer::ExperienceEntry> saved(static_cast<size_t>(count));
    for (StrategyPlayer::ExperienceEntry& entry : saved) {
        stream.ReadInt("xid", entry.m_Id);
        stream.ReadInt("xmin", entry.m_Min);
        stream.ReadInt("xmax", entry.m_Max);
        stream.ReadFloat("xper", entry.m_Fraction);
    }
    if (!stream.HasFailed())
        m_SavedExpenses = std::move(saved);
}

void SendCashOrder::SaveFields(IDataStream& stream)
{
    TimedEmpireOrder::SaveFields(stream);
    stream.WriteInt("NUMSAVEDEXPENSES", static_cast<int32_t>(m_SavedExpenses.size()));
    for (const StrategyPlayer::ExperienceEntry& entry : m_SavedExpenses) {
        stream.WriteInt("xid", entry.m_Id);
        stream.WriteInt("xmin", entry.m_Min);
        stream.WriteInt("xmax", entry.m_Max);
        stream.WriteFloat("xper", entry.m_Fraction);
    }
}

void NoEnergyWeaponsOrder::Init()
{
    m_LastTurn = CurrentTurn() + static_cast<int32_t>(sv_Random(8, 16));
    // Imposed once, at the start, and not through Hold, so weapons are not barred again at each
    // evaluation.
    SetEnergyWeaponsAllowed(false);
}

// Goes through the whole weapon dictionary and sets the permission by name for each weapon derived
// from the energy class. Lift uses the same loop with true, so it allows the entire class and does
// not bring back earlier per-weapon settings. Without definitions or the player nothing changes.
void NoEnergyWeaponsOrder::SetEnergyWeaponsAllowed(bool allowed) const
{
    const GameDefinitions* definitions = GameDefinitions::GetCurrent();
    const WeaponDictionary* weapons = definitions ? definitions->GetWeaponDictionary() : nullptr;
    StrategyPlayer* rededo = Rededo();
    if (!weapons || !rededo)
        return;
    const sv_Player handle = Handle(rededo);
    for (const auto& weapon : weapons->GetWeapons())
        if (weapon && weapon->IsDerivedFrom(kEnergyWeaponClass))
            sv_SetWeaponAllowed(&handle, weapon->m_Name.c_str(), allowed);
}

std::string NoEnergyWeaponsOrder::Text(int32_t turnsLeft) const
{
    const std::string turns = std::to_string(turnsLeft);
    return turnsLeft == 1 ? Message(s_NoEnergyOne) : Message(s_NoEnergyN, turns.c_str());
}

void NoEnergyWeaponsOrder::Lift()
{
    SetEnergyWeaponsAllowed(true);
}

void TradeDemandOrder::Init()
{
    m_LastTurn = CurrentTurn() + static_cast<int32_t>(sv_Random(2, 7));
    Reimpose();
}

// Separate from Init so that the halved output can be applied again without drawing a new
// deadline.
void TradeDemandOrder::Reimpose()
{
    const sv_Player handle = Handle(Rededo());
    sv_SetScriptedOutputMod(&handle, 0.5f);
}

std::string TradeDemandOrder::Text(int32_t turnsLeft) const
{
    const std::string turns = std::to_string(turnsLeft);
    return turnsLeft == 1 ? Message(s_TradeOne) : Message(s_TradeN, turns.c_str());
}

void TradeDemandOrder::Lift()
{
    const sv_Player handle = Handle(Rededo());
    // 1.0 is the neutral factor. It replaces the 0.5 outright, so any other scripted output factor
    // set meanwhile is lost too.
    sv_SetScriptedOutputMod(&handle, 1.0f);
}

// Kind 4

void MustExpandOrder::Init()
{
    // The starting count is the baseline for SystemsNeeded and is saved with the order, so
    // progress is still measured from the beginning after a load.
    m_InitialColonies = SVSOUpstartApes::CountSystems(Rededo());
    m_LastTurn = CurrentTurn() + 10;
}

// Counts the net gain since the order began. With 6 systems at the start and 7 now, one less than
// kSystemsWanted is still needed; with 5 now, one more than kSystemsWanted, because a lost system
// has to be made good. Gains beyond the goal are held at 0.
int32_t MustExpandOrder::SystemsNeeded() const
{
    const int64_t needed =
        static_cast<int64_t>(m_InitialColonies) - SVSOUpstartApes::CountSystems(Rededo()) + kSystemsWanted;
    return static_cast<int32_t>(std::clamp<int64_t>(needed, 0, INT32_MAX));
}

void MustExpandOrder::Evaluate(OrderResult& result)
{
    StrategyPlayer* rededo = Rededo();
    const int32_t needed = SystemsNeeded();
    const int32_t t = TurnsLeft();
    const std::string systems = std::to_string(needed), turns = std::to_string(t);
    std::string text;
    if (t == 1)
        text = needed == 1 ? Message(s_ExpandOneOne) : Message(s_ExpandOneN, systems.c_str());
    else
        text = needed == 1 ? Message(s_ExpandNOne, turns.c_str())
                           : Message(s_ExpandNN, turns.c_str(), systems.c_str());
    SetObjective(text);
    // Tested before the deadline, so reaching the goal on the last turn is a success. Standing
    // moves by +1 on success and by -1 on failure.
    if (needed == 0) {
        if (m_pOwner)
            m_pOwner->PostStandingEvent(1, Message(s_ExpandSuccessMsg), rededo, s_ExpandSuccessSum);
        EraseObjective();
        result = {OrderResult::kFulfilled, 1};
    } else if (t < 1) {
        if (m_pOwner)
            m_pOwner->PostStandingEvent(-1, Message(s_ExpandFailedMsg), rededo, s_ExpandFailedSum);
        EraseObjective();
        result = {OrderResult::kFailed, -1};
    } else {
        if (m_TurnCreated == CurrentTurn())
            PostOrderEvent(text);
        result = {OrderResult::kRunning, 0};
    }
}

void MustExpandOrder::LoadFields(IDataStream& stream)
{
    stream.ReadInt("NUMINITIALCOLONIES", m_InitialColonies);
    stream.ReadInt("LASTTURN", m_LastTurn);
}

void MustExpandOrder::SaveFields(IDataStream& stream)
{
    stream.WriteInt("NUMINITIALCOLONIES", m_InitialColonies);
    stream.WriteInt("LASTTURN", m_LastTurn);
}

// Kind 5

void NeedVictoryOrder::Init()
{
    m_LastTurn = CurrentTurn() + 8;
}

void NeedVictoryOrder::Evaluate(OrderResult& result)
{
    StrategyPlayer* rededo = Rededo();
    const int32_t t = TurnsLeft();
    const std::string turns = std::to_string(t);
    const std::string text = t == 1 ? Message(s_VictoryOne) : Message(s_VictoryN, turns.c_str());
    SetObjective(text);
    // Only a colony destroyed in the current turn counts. One destroyed on turn 14 fulfils the
    // order when it is evaluated on turn 14, but no longer on turn 15, so the order relies on
    // being evaluated every turn.
    if (m_pOwner && m_pOwner->m_LastColonyDestroyedTurn >= CurrentTurn()) {
        m_pOwner->PostStandingEvent(1, Message(s_VictorySuccessMsg), rededo, s_VictorySuccessSum);
        EraseObjective();
        result = {OrderResult::kFulfilled, 1};
    } else if (t < 1) {
        if (m_pOwner)
            m_pOwner->PostStandingEvent(-2, Message(s_VictoryFailedMsg), rededo, s_VictoryFailedSum);
        EraseObjective();
        result = {OrderResult::kFailed, -2};
    } else {
        if (m_TurnCreated == CurrentTurn())
            PostOrderEvent(text);
        result = {OrderResult::kRunning, 0};
    }
}

void NeedVictoryOrder::LoadFields(IDataStream& stream)
{
    stream.ReadInt("LASTTURN", m_LastTurn);
}

void NeedVictoryOrder::SaveFields(IDataStream& stream)
{
    stream.WriteInt("LASTTURN", m_LastTurn);
}

// Kind 6

void GiftOfShipsOrder::Evaluate(OrderResult& result)
{
    // Set before the first return, so the order ends as fulfilled even when there is nobody to
    // receive the gift.
    result = {OrderResult::kFulfilled, 0};
    StrategyPlayer* rededo = Rededo();
    StrategyServer* server = Server();
    if (!rededo || !server || !m_pOwner)
        return;
    const sv_Player handle = Handle(rededo);
    const UpstartTables& tables = m_pOwner->GetTables();
    const auto& gifts = tables.GetGiftFleets();
    StarFleet* fleet = nullptr;
    if (!gifts.empty()) {
        const int32_t last = static_cast<int32_t>(gifts.size()) - 1;
        const int32_t pick = std::clamp(static_cast<int32_t>(sv_Random(0, last)), 0, last);
        const UpstartTables::GiftFleetRow& row = gifts[static_cast<size_t>(pick)];
        struct Made {
            const UpstartTables::GiftTemplateRow* m_pRow;
            sv_ShipDesign m_Design;
        };
        std::vector<Made> designs;
        sv_BeginFleet(&handle, nullptr, row.m_FleetName.c_str());
        for (const UpstartTables::GiftTemplateRow* templ : tables.GetGiftTemplates(row.m_GiftKey)) {
            // Skipped before the design step, so a template without ships does not leave an unused
            // hidden design behind.
            if (templ->m_Ships <= 0)
                continue;
            // Templates with the same command, mission and engine sections share one design. The
            // pointer into designs stays valid because the vector grows only in the branch where
            // nothing was found.
            const Made* found = nullptr;
            for (const Made& made : designs)
                if (SameName(made.m_pRow->m_Command, templ->m_Command.c_str()) &&
                    SameName(made.m_pRow->m_Mission, templ->m_Mission.c_str()) &&
                    SameName(made.m_pRow->m_Engine, templ->m_Engine.c_str()))
                    found = &made;
            sv_ShipDesign design;
            if (found) {
                design = found->m_Design;
            } else {
                // The fleet builder is open: a design may be made meanwhile.
                sv_BeginDesign(&handle);
                sv_DesignSetHidden(true);
                sv_DesignSetSection("Command", templ->m_Command.c_str());
                sv_DesignSetSection("Mission", templ->m_Mission.c_str());
                sv_DesignSetSection("Engine", templ->m_Engine.c_str());
                design = sv_EndDesign();
                designs.push_back({templ, design});
            }
            for (int32_t n = 0; n < templ->m_Ships; ++n)
                sv_FleetCreateShip(&design);
        }
        fleet = sv_EndFleet().Get();
    }
    auto* home = dynamic_cast<StarSystem*>(rededo->m_pHomeSystem);
    if (fleet && home) {
        const Vec3 at = home->m_Position;
        const float length = std::sqrt(at.x * at.x + at.y * at.y + at.z * at.z);
        // Moves the fleet outward from the map's origin, past the home system, by
        // kArrivalDistance. A home at (30, 40, 0) has length 50, so the offset is (0.6, 0.8, 0)
        // times that distance. A home at the origin has no direction: the scale is 0 and the fleet
        // starts on the system itself.
        const float scale = length > 0.0f ? kArrivalDistance / length : 0.0f;
        fleet->m_Position = Vec3(at.x + at.x * scale, at.y + at.y * scale, at.z + at.z * scale);
    }
    server->PostEventToPlayer(rededo, kNewShipsEvent, Message(s_GiftSum),
                              Message(s_GiftMsg, home ? home->m_Name.c_str() : ""), nullptr);
    // Comes after the position is set, so the command starts from the arrival point. Its single
    // word is the id of the home system.
    if (fleet && home) {
        const uint32_t words[] = {home->GetID()};
        sv_IssueCommandImpl(fleet, words);
    }
}

// Makes an order of the given kind, or null for an unknown one, which callers have to check. The
// order is still blank: a new one needs Init and a saved one needs Load, and m_pOwner must be set
// before events can be posted or tables read.
std::unique_ptr<EmpireOrder> CreateScenarioObjective(int32_t kind)
{
    switch (kind) {
    case ORDER_SHIP_DEMAND:
        return std::make_unique<ShipDemandOrder>();
    case ORDER_NO_CRUISERS:
        return std::make_unique<NoCruisersOrder>();
    case ORDER_SEND_CASH:
        return std::make_unique<SendCashOrder>();
    case ORDER_NO_ENERGY_WEAPONS:
        return std::make_unique<NoEnergyWeaponsOrder>();
    case ORDER_MUST_EXPAND:
        return std::make_unique<MustExpandOrder>();
    case ORDER_NEED_VICTORY:
        return std::make_unique<NeedVictoryOrder>();
    case ORDER_GIFT_OF_SHIPS:
        return std::make_unique<GiftOfShipsOrder>();
    case ORDER_TRADE_DEMAND:
        return std::make_unique<TradeDemandOrder>();
    default:
        return nullptr;
    }
}
