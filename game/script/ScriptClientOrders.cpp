// The client family's orders. Every order takes the client on top of the
// script client stack, stops once its player has ended the turn (chat and
// treaty messages excepted), turns handles into objects of the client's view
// and calls the client's order operation; a refusal is silent.
#include "game/script/ScriptClientOrders.h"

#include "game/defs/MasterTechTree.h"
#include "game/defs/Tech.h"
#include "game/defs/TechTree.h"
#include "game/script/APIContext.h"
#include "game/script/ScriptApiBindings.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// The ship action codes of a ship's Act field.
constexpr int32_t kActionNone = 0;
// These numbers go to the client as they stand and must agree with the ship's stored m_Action. The
// reading functions repeat two of them as literals: cl_IsShipBusy tests against 0 and
// cl_IsShipColonizing against 1, so a renumbering has to change both sides.
constexpr int32_t kActionColonize = 1;
constexpr int32_t kActionDeploy = 2;
constexpr int32_t kActionRefine = 3;
constexpr int32_t kActionMine = 4;
constexpr int32_t kActionDumpOre = 5;
constexpr int32_t kActionScuttle = 6;

// The treaty levels an answer may name.
constexpr int kLowestLevel = AL_ENEMY;
constexpr int kHighestLevel = AL_ALLIANCE;

// The client whose player may still give orders this turn.
StrategyClient* OrderingClient()
{
    // Folds "no client" and "turn already ended" into one null, so an order needs a single pointer
    // test. Callers must fetch the client through here before each order and not keep it, because
    // an order such as cl_EndTurn can change the answer within the same script.
    StrategyClient* client = APIContext::GetTopClient();
    return client && !client->HasEndedTurn() ? client : nullptr;
}

// The null test has to come first, since it guards the read of the first character. An empty
// string counts as no text, so no blank chat line is sent.
bool HasText(const char* text)
{
    return text && *text;
}

// Common path of the seven ship orders below, which differ only in the code they pass. Whether the
// ship can carry out the action is left to OrderShipAction, and its answer is not reported to the
// script.
void ShipAction(const cl_Ship* handle, int32_t action)
{
    StrategyClient* client = OrderingClient();
    StarShip* ship = handle ? handle->Get() : nullptr;
    if (client && ship)
        client->OrderShipAction(ship, action);
}

// Takes the client straight from the stack instead of through OrderingClient, which is what lets a
// proposal go out after the turn has ended.
void RequestTreaty(const cl_Player* handle, int32_t level)
{
    StrategyClient* client = APIContext::GetTopClient();
    const StrategyPlayer* other = handle ? handle->Get() : nullptr;
    if (client && other)
        client->SendAllianceInvite(other, level);
}

} // namespace

// --- Chat and diplomacy: no turn-ended check ---

void cl_Chat(const char* text)
{
    if (StrategyClient* client = APIContext::GetTopClient(); client && HasText(text))
        client->SendChat(text);
}

void cl_ChatAlliance(const char* text)
{
    if (StrategyClient* client = APIContext::GetTopClient(); client && HasText(text))
        client->SendChatAlliance(text);
}

void cl_ChatPlayer(const cl_Player* to, const char* text)
{
    StrategyClient* client = APIContext::GetTopClient();
    const StrategyPlayer* player = to ? to->Get() : nullptr;
    if (client && player && HasText(text))
        client->SendChatTo(player, text);
}

void cl_AllianceRequest(const cl_Player* to)
{
    RequestTreaty(to, AL_ALLIANCE);
}

void cl_NonAggressionRequest(const cl_Player* to)
{
    RequestTreaty(to, AL_NONAGGRESSION);
}

void cl_AllianceReply(double invitation, double level, bool accept)
{
    StrategyClient* client = APIContext::GetTopClient();
    // The level is truncated before the range test, so 1.9 answers with level 1 and 2.9 still
    // passes as 2, while 3.0 is refused.
    const int answer = ScriptNumberToInt(level);
    // NaN has to be tested on the original number: ScriptNumberToInt turns it into 0, which would
    // pass the range test as a real answer.
    if (!client || std::isnan(level) || answer < kLowestLevel || answer > kHighestLevel)
        return;
    client->SendAllianceReply(ScriptNumberToInt(invitation), answer, accept);
}

void cl_LeaveAlliance()
{
    if (StrategyClient* client = APIContext::GetTopClient())
        client->LeaveAlliance();
}

void cl_BreakNonAggression(const cl_Player* other)
{
    StrategyClient* client = APIContext::GetTopClient();
    const StrategyPlayer* player = other ? other->Get() : nullptr;
    if (client && player)
        client->BreakNonAggression(player);
}

// --- Research ---

void cl_Research(const char* name)
{
    // Each step yields null when the one before it did, so a missing client, player, tree or name
    // falls through to the last test and nothing is ordered. The tech itself comes from the master
    // tree that the player's own tree refers to, not from the player's tree.
    StrategyClient* client = OrderingClient();
    StrategyPlayer* local = client ? client->GetLocalPlayer() : nullptr;
    TechTree* tree = local ? local->GetTechTree() : nullptr;
    const MasterTechTree* master = tree ? tree->GetMaster() : nullptr;
    Tech* tech = master && name ? master->FindTech(name) : nullptr;
    if (tech)
        client->OrderResearch(tech);
}

void cl_CancelResearch()
{
    if (StrategyClient* client = OrderingClient())
        client->CancelResearch();
}

void cl_SetResearchWeight(double rate)
{
    // The rate is held only within the float range here, not within 0 and 1. NaN is refused
    // because ScriptNumberToFloat would pass it on unchanged.
    if (StrategyClient* client = OrderingClient(); client && !std::isnan(rate))
        client->OrderResearchRate(ScriptNumberToFloat(rate));
}

// --- Building ---

cl_BuildOrder cl_Build(const cl_ShipDesign* designHandle, const cl_System* where)
{
    cl_BuildOrder result;
    StrategyClient* client = OrderingClient();
    ShipDesign* design = designHandle ? designHandle->Get() : nullptr;
    StarSystem* system = where ? where->Get() : nullptr;
    if (!client || !design || !system)
        return result;
    uint32_t orderId = 0;
    int32_t flags = 0;
    // On success the new id comes back in orderId; on refusal the reason is read from flags. That
    // value is compared as a whole and not as a bit, so the platform limit combined with another
    // objection falls through to the empty result.
    if (client->OrderBuild(system, design, &orderId, &flags)) {
        result.m_SystemId = system->GetID();
        result.m_OrderId = static_cast<int32_t>(orderId);
    } else if (flags == StrategySim::BUILD_MAX_DEFENCE_SATELLITES) {
        // The script learns that the platforms are full here: no order id.
        result.m_SystemId = system->GetID();
    }
    return result;
}

void cl_CancelBuild(const cl_BuildOrder* order)
{
    StrategyClient* client = OrderingClient();
    StarSystem* system = order ? order->GetSystem() : nullptr;
    // The order handle holds only a system id and an order id, so the system is looked up again at
    // this point. An order to no object gives no system and ends here without a call.
    if (client && system)
        client->OrderCancelBuild(system, order->m_OrderId);
}

void cl_Abandon(const cl_System* handle)
{
    StrategyClient* client = OrderingClient();
    StarSystem* system = handle ? handle->Get() : nullptr;
    if (client && system)
        client->OrderAbandon(system, true);
}

// --- Ship actions ---

void cl_CancelAction(const cl_Ship* ship)
{
    // Cancelling is itself an order, for action code 0, so it passes the same turn and handle
    // checks as the others.
    ShipAction(ship, kActionNone);
}

void cl_Colonize(const cl_Ship* ship)
{
    ShipAction(ship, kActionColonize);
}

void cl_Deploy(const cl_Ship* ship)
{
    ShipAction(ship, kActionDeploy);
}

void cl_Refine(const cl_Ship* ship)
{
    ShipAction(ship, kActionRefine);
}

void cl_Mine(const cl_Ship* ship)
{
    ShipAction(ship, kActionMine);
}

void cl_DumpOre(const cl_Ship* ship)
{
    ShipAction(ship, kActionDumpOre);
}

void cl_Scuttle(const cl_Ship* ship)
{
    ShipAction(ship, kActionScuttle);
}

// --- System output ---

void cl_SetOutput(const cl_System* handle, double trade, double construction, double infrastructure,
                  double terraforming)
{
    StrategyClient* client = OrderingClient();
    StarSystem* system = handle ? handle->Get() : nullptr;
    // All four shares are checked before the rates are copied, so one NaN rejects the whole order
    // and never leaves some shares changed and others not.
    if (!client || !system || std::isnan(trade) || std::isnan(construction) || std::isnan(infrastructure) ||
        std::isnan(terraforming))
        return;
    // The overharvest amount and slave labour stay as they are.
    PlayerRates rates = system->m_OutputRates;
    rates.m_Trade = ScriptNumberToFloat(trade);
    rates.m_ShipConstruction = ScriptNumberToFloat(construction);
    rates.m_Infrastructure = ScriptNumberToFloat(infrastructure);
    rates.m_Terraforming = ScriptNumberToFloat(terraforming);
    // The order replaces the whole rates record, which is why it starts from a copy of the current
    // one. The four shares are passed on as given, with no check here that they add up to
    // anything.
    client->OrderSystemRates(system, rates);
}

void cl_SetOverharvest(const cl_System* handle, double fraction)
{
    StrategyClient* client = OrderingClient();
    StarSystem* system = handle ? handle->Get() : nullptr;
    // The local player is needed for its overharvest maximum, so this order also stops when the
    // client has none.
    const StrategyPlayer* local = client ? client->GetLocalPlayer() : nullptr;
    if (!local || !system || std::isnan(fraction))
        return;
    PlayerRates rates = system->m_OutputRates;
    // With a maximum of 0.4, a fraction of 0.5 stores 0.2 and a fraction of 1.7 is held at 1 and
    // stores 0.4. std::clamp lets NaN through, so the test above must stay in front of it.
    // cl_GetOverharvest divides by the same maximum to give the fraction back.
    rates.m_OverHarvest = local->m_MaxOverharvest * static_cast<float>(std::clamp(fraction, 0.0, 1.0));
    client->OrderSystemRates(system, rates);
}

// --- The end of the turn ---

void cl_EndTurn()
{
    // Going through OrderingClient makes a second call in the same turn do nothing.
    if (StrategyClient* client = OrderingClient())
        client->EndTurn(true);
}

// --- Designs ---

void cl_RemoveDesign(const cl_ShipDesign* handle)
{
    StrategyClient* client = OrderingClient();
    const ShipDesign* design = handle ? handle->Get() : nullptr;
    // The client is given the design's id, not the pointer the handle resolved to.
    if (client && design)
        client->OrderRemoveDesign(static_cast<int32_t>(design->GetID()));
}
