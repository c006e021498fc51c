// The local player's orders: each runs the simulation's own handler on the
// client's view first, so the player sees its effect at once and an order the
// simulation refuses is refused here, and only then goes into the records.
#include "game/strategy/client/ClientUI.h"
#include "game/strategy/client/RouteFinder.h"
#include "game/strategy/client/StrategyClient.h"

#include "game/defs/Tech.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/PlayerBudget.h"
#include "game/strategy/model/ScriptClientStack.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/ShipSupply.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyEvents.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <algorithm>

namespace {

// The speech events the orders play.
constexpr int32_t kSpeechMoveFleet = 0;
// Played by OrderFleetMove when it is called with no waypoints, which is how a move is cancelled.
constexpr int32_t kSpeechCancelOrder = 1;
// Played in place of the plain move speech when GetPathEndpoints reports true for the path just
// ordered.
constexpr int32_t kSpeechTunnelBegin = 55;

// Ship actions that leave a moving fleet on its way.
constexpr int32_t kActionIdle = 0;
// Together with idle, this is exempt from the hold order in OrderShipAction; any other action
// stops a fleet that has a path.
constexpr int32_t kActionScuttle = 6;

// Null becomes 0, so the order methods can fill an entry from an optional or absent object and
// leave it to the handler to judge the 0. Ids are narrowed to the signed 32-bit form that the
// entries carry.
int32_t IdOf(const NetworkObject* object)
{
    return object ? static_cast<int32_t>(object->GetID()) : 0;
}

// The player may hand itself to the other: both in the game, the player no
// NPC, and the other a different player of its alliance.
bool IsLiveAlly(const StrategyPlayer* player, const StrategyPlayer* other)
{
    if (!player || !other || player == other || player->IsEliminated() || player->IsNPC() ||
        other->IsEliminated())
        return false;
    // The test reads one side only: the player's own mask must hold the other's bit. With a mask
    // of 0110 and a player bit of 0100 the result is nonzero, so the other counts as an ally.
    return (player->m_Team.m_AllianceMask & other->GetPlayerBit()) != 0;
}

// GetSupply reports through two out values and only the first is wanted here. Both start at zero,
// so the level is defined whatever the call fills in. The ship must not be null.
float SupplyLevel(const StarShip* ship, int32_t type)
{
    float value = 0.0f;
    float capacity = 0.0f;
    ship->GetSupply(type, &value, &capacity);
    return value;
}

} // namespace

// Orders reach the records through here, after their handler has accepted them. The callback runs
// before this returns, which is why callers can capture local entries by reference. It may run
// twice, so it must do nothing but write to the PlayerOrders it is given, and must not move its
// captures away.
void StrategyClient::Record(const std::function<void(PlayerOrders&)>& add)
{
    // Counts once per order, even when the order is written to two sets. OrderFleetMove also
    // raises this count directly in one case where it records nothing.
    ++m_OrderChanges;
    add(m_Orders);
    // While the end of turn is pending the order goes into both sets, not into the late one
    // instead.
    if (m_bEndTurnPending)
        add(m_LateOrders);
}

// Asks without ordering: nothing is recorded and no id is drawn. Flags are combined with OR, so
// bits the caller had already set stay set, and outFlags may be null. Once orders are closed the
// simulation's check is skipped and BUILD_TURN_ENDED is the one flag added.
bool StrategyClient::CanBuild(StarSystem* system, ShipDesign* design, int32_t* outFlags)
{
    if (m_bOrdersClosed) {
        if (outFlags)
            *outFlags |= BUILD_TURN_ENDED;
        return false;
    }
    return CanBuildShip(FindPlayer(m_PlayerId), system, design, outFlags);
}

// Works in four steps: check, draw an id, apply to the local view, record. The same entry is
// applied and recorded, so both carry the same id. outNewShipId is written only on success, and
// its value is the id that OrderCancelBuild and OrderBuildQueue take later.
bool StrategyClient::OrderBuild(StarSystem* system, ShipDesign* design, uint32_t* outNewShipId,
                                int32_t* outFlags)
{
    if (m_bOrdersClosed) {
        if (outFlags)
            *outFlags |= BUILD_TURN_ENDED;
        return false;
    }
    StrategyPlayer* local = FindPlayer(m_PlayerId);
    // With an argument missing, CanBuildShip is still asked so that its flags reach the caller,
    // and the method leaves before an id is drawn.
    if (!local || !system || !design)
        return CanBuildShip(local, system, design, outFlags);
    // This check stands before NextObjectId so that a build refused here uses up no id.
    if (!CanBuildShip(local, system, design, outFlags))
        return false;
    // The id comes from the player's own counter, so that every machine's
    // copy of the counter follows when the order is applied there.
    BuildShipsOrder entry;
    entry.m_SystemId = IdOf(system);
    entry.m_DesignId = IdOf(design);
    entry.m_BuildOrderId = static_cast<int32_t>(local->NextObjectId());
    if (!ApplyBuildShip(m_PlayerId, entry, outFlags))
        return false;
    if (outNewShipId)
        *outNewShipId = static_cast<uint32_t>(entry.m_BuildOrderId);
    Record([&entry](PlayerOrders& orders) {
        orders.AddBuild(entry.m_SystemId, entry.m_DesignId, entry.m_BuildOrderId);
    });
    // Record has already raised m_OrderChanges; this second count rises only for some orders. A
    // build raises both by one, while a ship transfer raises m_OrderChanges alone, so a new order
    // type must choose whether it belongs here.
    ++m_OrdersLeavingFleets;
    return true;
}

bool StrategyClient::OrderCancelBuild(StarSystem* system, int32_t shipId)
{
    if (m_bOrdersClosed || !system)
        return false;
    const BuildOrder* queued = system->FindBuildOrder(shipId);
    if (!queued)
        return false;
    // The notice is filled before the cancel is applied, because queued points at the system's own
    // entry and must not be relied on once the handler has removed it.
    SystemNoticeRecord notice;
    notice.m_OwnerID = system->GetOwner() ? system->GetOwner()->GetID() : 0;
    notice.m_SystemID = system->GetID();
    // The words carry no labels, so their positions are the contract with whatever reads the
    // notice.
    notice.m_Words[0] = static_cast<int32_t>(queued->m_DesignID);
    notice.m_Words[1] = queued->m_InitialConCost;
    notice.m_Words[2] = queued->m_InitialSavCost;
    notice.m_Words[3] = queued->m_RemainingConCost;
    notice.m_Words[4] = queued->m_OrderID;

    CancelBuildOrder entry;
    entry.m_SystemId = IdOf(system);
    entry.m_BuildOrderId = shipId;
    if (!ApplyCancelBuild(m_PlayerId, entry))
        return false;
    // The AI and the screens learn of the refund at once.
    PushScriptClient(this);
    ++m_ModCount;
    // The event has to be posted between the push and the pop, so that it runs with this client on
    // the script stack. A return added between them would leave the client pushed.
    PostEvent(SESystemNotice, &notice);
    PopScriptClient();
    AddCancelBuild(entry);
    ++m_OrdersLeavingFleets;
    return true;
}

// An empty list is refused before the handler sees it. The ids are build order ids, not design
// ids.
bool StrategyClient::OrderBuildQueue(StarSystem* system, const std::vector<int32_t>& shipIds)
{
    if (m_bOrdersClosed || !system || shipIds.empty())
        return false;
    BuildQueueOrder entry;
    entry.m_SystemId = IdOf(system);
    entry.m_BuildOrderIds = shipIds;
    if (!ApplyBuildQueueOrder(m_PlayerId, entry))
        return false;
    AddBuildQueueOrder(entry);
    ++m_OrdersLeavingFleets;
    return true;
}

// The design orders do not look at m_bOrdersClosed; here the handler alone decides.
bool StrategyClient::OrderRemoveDesign(int32_t designId)
{
    if (!ApplyRemoveDesign(m_PlayerId, designId))
        return false;
    Record([designId](PlayerOrders& orders) { orders.AddRemoveDesign(designId); });
    return true;
}

// The new design's id is drawn from the client's NextObjectID, not from the player's counter that
// OrderBuild uses, and goes into both the local design and the record. A design submitted on turn
// 12 is stamped with turn 13. outDesignId is written only on success.
bool StrategyClient::SubmitDesign(const ShipBlueprint& data, uint32_t* outDesignId)
{
    DesignListEntry entry;
    entry.m_Blueprint = data;
    entry.m_DesignId = static_cast<int32_t>(NextObjectID());
    if (!ApplyCreateDesign(m_PlayerId, entry))
        return false;
    // The host makes the design from the order once the turn has moved on,
    // and records that turn: this view holds the same turn as the host's
    // (and a game loaded from the host's save).
    if (auto* design = LookupObject<ShipDesign>(static_cast<uint32_t>(entry.m_DesignId)))
        design->m_CreationTurn = GetCurrentTurn() + 1;
    if (outDesignId)
        *outDesignId = static_cast<uint32_t>(entry.m_DesignId);
    Record([&entry](PlayerOrders& orders) { orders.AddCreateDesign(entry.m_Blueprint, entry.m_DesignId); });
    return true;
}

bool StrategyClient::OrderWeaponGroups(ShipDesign* design, const WeaponGroupSet& groups)
{
    if (!design)
        return false;
    WeaponGroupsOrder entry;
    entry.m_DesignId = IdOf(design);
    entry.m_Groups = groups;
    if (!ApplyWeaponGroups(m_PlayerId, entry))
        return false;
    Record([&entry](PlayerOrders& orders) { orders.SetWeaponGroups(entry.m_DesignId, entry.m_Groups); });
    return true;
}

// The order names the tech by its m_Index, not by an object id, so it must not go through IdOf.
bool StrategyClient::OrderResearch(Tech* tech)
{
    if (m_bOrdersClosed || !tech)
        return false;
    const int32_t project = tech->m_Index;
    if (!ApplyResearchProject(m_PlayerId, project))
        return false;
    Record([project](PlayerOrders& orders) { orders.SetResearchProject(project); });
    ++m_OrdersLeavingFleets;
    return true;
}

// Uses the same handler and the same record as OrderResearch, with -1 standing for no project.
// Unlike OrderResearch it leaves m_OrdersLeavingFleets alone.
bool StrategyClient::CancelResearch()
{
    if (m_bOrdersClosed || !ApplyResearchProject(m_PlayerId, -1))
        return false;
    Record([](PlayerOrders& orders) { orders.SetResearchProject(-1); });
    return true;
}

bool StrategyClient::OrderResearchRate(float rate)
{
    // The closed test must come first: the handler changes the local view, and short-circuiting
    // keeps it from running once orders are closed.
    if (m_bOrdersClosed || !ApplyResearchRate(m_PlayerId, rate))
        return false;
    Record([rate](PlayerOrders& orders) { orders.SetResearchRate(rate); });
    ++m_OrdersLeavingFleets;
    return true;
}

bool StrategyClient::OrderBoostResearch(int32_t amount)
{
    if (m_bOrdersClosed)
        return false;
    const StrategyPlayer* local = FindPlayer(m_PlayerId);
    // The ratio is asked for the total including this boost: with 300 in m_BoostFunds and an
    // amount of 200, GetBoostRatio gets 500. It is worked out before the handler runs, since funds
    // already raised by the handler would count the amount twice. The factor is then recorded with
    // the amount, so the order carries the value used here.
    const float factor = local ? local->GetBoostRatio(local->m_BoostFunds + amount) : 0.0f;
    if (!ApplyBoostResearch(m_PlayerId, amount, factor))
        return false;
    Record([amount, factor](PlayerOrders& orders) { orders.AddBoost(amount, factor); });
    return true;
}

bool StrategyClient::OrderPerformanceMods(float first, float second, float third)
{
    const float mods[3] = {first, second, third};
    if (!ApplyPerformanceMods(m_PlayerId, mods))
        return false;
    Record([&mods](PlayerOrders& orders) { orders.SetPerformanceModifiers(mods[0], mods[1], mods[2]); });
    return true;
}

bool StrategyClient::OrderSystemRates(StarSystem* system, const PlayerRates& rates)
{
    if (m_bOrdersClosed)
        return false;
    SystemRatesOrder entry;
    entry.m_SystemId = IdOf(system);
    entry.m_Rates = rates;
    if (!ApplySystemRates(m_PlayerId, entry))
        return false;
    // The UI is optional. It is refreshed after the handler has succeeded, so that it draws the
    // new rates.
    if (m_pUI)
        m_pUI->RefreshSystem(system);
    Record([&entry](PlayerOrders& orders) { orders.SetSystemRates(entry.m_SystemId, entry.m_Rates); });
    ++m_OrdersLeavingFleets;
    return true;
}

// One order serves both directions: passing false takes an earlier abandon back.
bool StrategyClient::OrderAbandon(StarSystem* system, bool abandon)
{
    if (m_bOrdersClosed)
        return false;
    AbandonOrder entry;
    entry.m_SystemId = IdOf(system);
    entry.m_bAbandon = abandon;
    if (!ApplyAbandonSystem(m_PlayerId, entry))
        return false;
    Record([&entry](PlayerOrders& orders) { orders.SetAbandon(entry.m_SystemId, entry.m_bAbandon); });
    return true;
}

bool StrategyClient::OrderStartProject(int32_t projectId)
{
    if (m_bOrdersClosed || !ApplyStartProject(m_PlayerId, projectId))
        return false;
    Record([projectId](PlayerOrders& orders) { orders.AddStartProject(projectId); });
    return true;
}

bool StrategyClient::OrderCancelProject(int32_t projectId)
{
    if (m_bOrdersClosed || !ApplyCancelProject(m_PlayerId, projectId))
        return false;
    Record([projectId](PlayerOrders& orders) { orders.AddCancelProject(projectId); });
    return true;
}

bool StrategyClient::OrderGiveSavings(StrategyPlayer* recipient, int32_t amount, int32_t turns)
{
    if (m_bOrdersClosed)
        return false;
    GiftOrder gift;
    gift.m_PlayerId = IdOf(recipient);
    gift.m_Amount = amount;
    gift.m_Turns = turns;
    if (!ApplyGiveSavings(m_PlayerId, gift))
        return false;
    Record([&gift](PlayerOrders& orders) {
        orders.SetGiveSavings(gift.m_PlayerId, gift.m_Amount, gift.m_Turns);
    });
    return true;
}

// Runs the same steps on the same GiftOrder type as OrderGiveSavings; only the handler and the
// record call differ, so a change to the shared steps usually belongs in both.
bool StrategyClient::OrderGiveResearch(StrategyPlayer* recipient, int32_t amount, int32_t turns)
{
    if (m_bOrdersClosed)
        return false;
    GiftOrder gift;
    gift.m_PlayerId = IdOf(recipient);
    gift.m_Amount = amount;
    gift.m_Turns = turns;
    if (!ApplyGiveResearch(m_PlayerId, gift))
        return false;
    Record([&gift](PlayerOrders& orders) {
        orders.SetGiveResearch(gift.m_PlayerId, gift.m_Amount, gift.m_Turns);
    });
    return true;
}

// Null is a valid argument and means a surrender that names no recipient, sent as target 0. A
// named recipient must pass IsLiveAlly before the handler is tried.
bool StrategyClient::OrderSurrender(StrategyPlayer* player)
{
    if (player && !IsLiveAlly(FindPlayer(m_PlayerId), player))
        return false;
    const int32_t target = IdOf(player);
    if (!ApplySurrender(m_PlayerId, true, target))
        return false;
    Record([target](PlayerOrders& orders) { orders.SetSurrender(true, target); });
    return true;
}

// Sends the same handler false and target 0, then clears the record through its own call.
bool StrategyClient::WithdrawSurrender()
{
    if (!ApplySurrender(m_PlayerId, false, 0))
        return false;
    Record([](PlayerOrders& orders) { orders.WithdrawSurrender(); });
    return true;
}

bool StrategyClient::OrderShipAction(StarShip* ship, int32_t action)
{
    if (m_bOrdersClosed || !CanShipDoAction(ship, action))
        return false;
    ShipActionOrder entry;
    entry.m_ShipId = IdOf(ship);
    entry.m_Action = action;
    if (!ApplyShipAction(m_PlayerId, entry))
        return false;
    // A working ship holds its fleet where it stands.
    auto* fleet = dynamic_cast<StarFleet*>(ship->m_pFleet);
    // The hold is an ordinary move order with its own record, so it enters the records ahead of
    // the ship action. Its result is not looked at: the action is recorded either way.
    if (fleet && !fleet->IsPathEmpty() && action != kActionIdle && action != kActionScuttle) {
        // A fleet between places has no location, so the fleet itself serves as the node to stay
        // at. One waypoint is passed, not none, because a count of zero would be treated as a
        // cancel.
        StarMapNode* here = fleet->GetLocation() ? fleet->GetLocation() : fleet;
        OrderFleetMove(fleet, &here, 1);
    }
    AddShipAction(entry);
    return true;
}

bool StrategyClient::OrderFleetMove(StarFleet* fleet, StarMapNode* const* waypoints, int32_t count)
{
    if (m_bOrdersClosed || !fleet || !fleet->m_pOwner || fleet->m_pOwner->GetID() != m_PlayerId)
        return false;
    FleetMoveOrder entry;
    // Turns the waypoints into the entry's path. A failure here leaves the view and the counts as
    // they were.
    if (!BuildFleetMoveOrder(fleet, waypoints, count, entry))
        return false;
    // A fleet away from its place's point is put on it first.
    const bool placed = FleetAwayFromLocationPoint(fleet);
    // The value of placed was read before this call, because applying the move can put the fleet
    // on its point and the test would then give a different answer.
    if (!ApplyFleetMove(fleet->m_pOwner->GetID(), entry)) {
        // A refused move may have placed it all the same.
        if (placed)
            ++m_OrderChanges;
        return false;
    }
    if (m_pUI)
        m_pUI->RefreshFleet(fleet);
    // The speech is chosen after the move is applied, since GetPathEndpoints looks at the fleet's
    // new path. Only its yes or no matters; the route it fills is not used.
    NodeRoute route;
    int32_t speech = kSpeechMoveFleet;
    if (count == 0)
        speech = kSpeechCancelOrder;
    else if (fleet->GetPathEndpoints(route, nullptr))
        speech = kSpeechTunnelBegin;
    PlaySpeech(this, speech);
    AddFleetMove(entry);
    // Counted only if the fleet was not put on its point and no traffic rule is in force;
    // otherwise m_OrderChanges rises alone. Having no route finder counts as having no rule.
    if (!placed && !(m_pRouteFinder && m_pRouteFinder->HasTrafficRule()))
        ++m_OrdersLeavingFleets;
    return true;
}

// Returns the fleet that received the ships, or null if the transfer was refused. Without a
// destination, an id is drawn for a new fleet, and the recorded entry carries that id.
StarFleet* StrategyClient::OrderTransfer(StarMapNode* location, const std::vector<int32_t>& shipIds,
                                         StarFleet* destination)
{
    if (m_bOrdersClosed)
        return nullptr;
    TransferOrder entry;
    entry.m_LocationId = IdOf(location);
    entry.m_DestFleetId = destination ? IdOf(destination) : static_cast<int32_t>(NextObjectID());
    entry.m_ShipIds = shipIds;
    StarFleet* fleet = TransferShips(m_PlayerId, entry, true);
    if (!fleet)
        return nullptr;
    if (m_pUI)
        m_pUI->RefreshFleet(fleet);
    Record([&entry](PlayerOrders& orders) { orders.AddTransfer(entry); });
    // A new fleet gets the default refuel setting only after the transfer is recorded, because
    // that order refers to the fleet by the id the transfer introduces.
    if (!destination)
        OrderDefaultAutoRefuel(fleet);
    return fleet;
}

bool StrategyClient::OrderFleetLayout(StarFleet* fleet, const FleetLayout& layout)
{
    FleetLayoutOrder entry;
    entry.m_FleetId = IdOf(fleet);
    entry.m_Layout = layout;
    if (!ApplyFleetLayout(m_PlayerId, entry))
        return false;
    Record([&entry](PlayerOrders& orders) { orders.SetFleetLayout(entry.m_FleetId, entry.m_Layout); });
    ++m_OrdersLeavingFleets;
    return true;
}

bool StrategyClient::OrderFleetName(StarFleet* fleet, const std::string& name)
{
    if (m_bOrdersClosed)
        return false;
    FleetNameOrder entry;
    entry.m_FleetId = IdOf(fleet);
    entry.m_Name = name;
    if (!ApplyFleetName(m_PlayerId, entry))
        return false;
    Record([&entry](PlayerOrders& orders) { orders.SetFleetName(entry.m_FleetId, entry.m_Name); });
    return true;
}

bool StrategyClient::OrderAutoSupport(StarFleet* fleet, int32_t supportType, bool on)
{
    if (m_bOrdersClosed)
        return false;
    AutoSupportOrder entry;
    entry.m_FleetId = IdOf(fleet);
    entry.m_SupportType = supportType;
    entry.m_bOn = on;
    if (!ApplyAutoSupport(m_PlayerId, entry))
        return false;
    Record([&entry](PlayerOrders& orders) {
        orders.SetAutoSupport(entry.m_FleetId, entry.m_SupportType, entry.m_bOn);
    });
    return true;
}

bool StrategyClient::OrderGuard(StarFleet* fleet, bool guard)
{
    if (m_bOrdersClosed)
        return false;
    GuardOrder entry;
    entry.m_FleetId = IdOf(fleet);
    entry.m_bGuard = guard;
    if (!ApplyGuard(m_PlayerId, entry))
        return false;
    Record([&entry](PlayerOrders& orders) { orders.SetGuard(entry.m_FleetId, entry.m_bGuard); });
    return true;
}

// Ships and systems as suppliers share OrderSupport; the flag tells which kind of object the
// source id names.
bool StrategyClient::OrderSupportFromShip(StarShip* supplier, int32_t supportType, StarShip* requester,
                                          float amount)
{
    return OrderSupport(IdOf(supplier), false, supportType, requester, amount);
}

bool StrategyClient::OrderSupportFromSystem(StarSystem* supplier, int32_t supportType, StarShip* requester,
                                            float amount)
{
    return OrderSupport(IdOf(supplier), true, supportType, requester, amount);
}

// The mode is passed on as the support type, and the amount moves from second place to last, so
// take care with the argument order. Null ships are turned away here instead of reaching the
// handler as id 0.
bool StrategyClient::OrderSupplyTransfer(StarShip* supplier, float amount, StarShip* receiver, int32_t mode)
{
    if (!supplier || !receiver)
        return false;
    return OrderSupportFromShip(supplier, mode, receiver, amount);
}

// Rebuilds the list of ships that stand outside the formation, in the order given, and leaves the
// formation points as they are. If the fleet holds ships 4, 7 and 9, with 7 in the formation, then
// 9, 7, 4, 12 gives the list 9, 4: ship 7 already has a place and 12 is not in the fleet.
bool StrategyClient::SetFleetShipOrder(StarFleet* fleet, const std::vector<uint32_t>& shipIds)
{
    if (!fleet || m_bOrdersClosed)
        return false;
    // Works on a copy, so the fleet keeps its present layout unless the handler accepts the new
    // one.
    FleetLayout layout = fleet->m_Layout;
    layout.m_ExtraShipIds.clear();
    for (uint32_t id : shipIds) {
        const int32_t shipId = static_cast<int32_t>(id);
        bool inFleet = false;
        for (const auto& ship : fleet->m_Ships)
            inFleet = inFleet || ship->GetID() == id;
        bool placed = false;
        for (const FleetTemplatePosition& point : layout.m_FormationPoints.m_Positions)
            placed = placed || point.m_ShipId == shipId;
        if (inFleet && !placed)
            layout.m_ExtraShipIds.push_back(shipId);
    }
    return OrderFleetLayout(fleet, layout);
}

// The common end of the support orders. The amount and ids are not judged here; the handler does
// that, and a null requester reaches it as 0.
bool StrategyClient::OrderSupport(int32_t sourceId, bool fromSystem, int32_t supportType, StarShip* requester,
                                  float amount)
{
    if (m_bOrdersClosed)
        return false;
    SupportOrder entry;
    entry.m_SourceId = sourceId;
    entry.m_bFromSystem = fromSystem;
    entry.m_SupportType = supportType;
    entry.m_ShipId = IdOf(requester);
    entry.m_Amount = amount;
    if (!ApplySupport(m_PlayerId, entry))
        return false;
    Record([&entry](PlayerOrders& orders) { orders.AddSupport(entry); });
    return true;
}

// Any network object's id can go into m_SystemId. The note is stamped with m_Frame.
bool StrategyClient::AddNote(NetworkObject* object, const std::string& text)
{
    PlayerNote note;
    note.m_SystemId = IdOf(object);
    note.m_Text = text;
    note.m_Turn = m_Frame;
    if (!ApplyNote(m_PlayerId, note))
        return false;
    Record([&note](PlayerOrders& orders) { orders.SetNote(note); });
    return true;
}

// This and the next three methods only record. The caller must have had the entry accepted by its
// handler first, or the records would hold an order the local view never took.
void StrategyClient::AddCancelBuild(const CancelBuildOrder& entry)
{
    Record([&entry](PlayerOrders& orders) { orders.AddCancelBuild(entry.m_SystemId, entry.m_BuildOrderId); });
}

void StrategyClient::AddBuildQueueOrder(const BuildQueueOrder& entry)
{
    Record([&entry](PlayerOrders& orders) { orders.SetBuildQueue(entry.m_SystemId, entry.m_BuildOrderIds); });
}

void StrategyClient::AddShipAction(const ShipActionOrder& entry)
{
    Record([&entry](PlayerOrders& orders) { orders.SetShipAction(entry.m_ShipId, entry.m_Action); });
}

void StrategyClient::AddFleetMove(const FleetMoveOrder& entry)
{
    Record([&entry](PlayerOrders& orders) { orders.SetFleetMove(entry.m_FleetId, entry.m_Path); });
}

// Acts only on the local player's own fleet, with control kind 1, while the refuel flag still says
// unset, so a choice already made is not overwritten. A default of false is also sent as an order,
// not skipped.
void StrategyClient::OrderDefaultAutoRefuel(StarFleet* fleet)
{
    const StrategyPlayer* local = FindPlayer(m_PlayerId);
    if (!fleet || !local || fleet->m_pOwner != local || local->GetControlKind() != 1 ||
        !fleet->HasFlags(StarFleet::FLAG_REFUEL_UNSET))
        return;
    OrderAutoSupport(fleet, StarShip::SUPPLY_FUEL, m_bDefaultAutoRefuel);
}

// Plans how to share out one supply type, then issues a support order for each transfer. It
// returns true in every case, even if no transfer results or some are refused, so the result says
// nothing about how much was given.
bool StrategyClient::DistributeSupport(int32_t supportType, StarShip* const* suppliers, int32_t supplierCount,
                                       StarShip* const* receivers, int32_t receiverCount)
{
    std::vector<StarShip*> givers;
    // A null array counts as empty, and null entries are dropped because the sort below reads each
    // ship's level. With levels 30, 10 and 20 the givers are reordered to 10, 20, 30; equal levels
    // keep the caller's order. The caller's array is not changed.
    for (int32_t i = 0; suppliers && i < supplierCount; ++i)
        if (suppliers[i])
            givers.push_back(suppliers[i]);
    // The poorest suppliers give first.
    std::stable_sort(givers.begin(), givers.end(), [supportType](const StarShip* a, const StarShip* b) {
        return SupplyLevel(a, supportType) < SupplyLevel(b, supportType);
    });
    std::vector<StarShip*> takers;
    for (int32_t i = 0; receivers && i < receiverCount; ++i)
        takers.push_back(receivers[i]);
    std::vector<SupplyTransfer> transfers;
    DistributeShipSupply(nullptr, givers, takers, supportType, transfers);
    // Each transfer is applied and recorded as an order of its own, so one refusal does not stop
    // the rest.
    for (const SupplyTransfer& transfer : transfers)
        if (transfer.m_pGiver && transfer.m_pReceiver)
            OrderSupportFromShip(transfer.m_pGiver, supportType, transfer.m_pReceiver, transfer.m_Amount);
    return true;
}
