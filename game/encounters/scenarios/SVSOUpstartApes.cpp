/*
 * Runs a contest over one system, Earth, between a Rededo player, who must hold it and keep an
 * empire's standing up, and a Human player, who must expand and hold the gain. HandleEvent is the
 * entry: set-up events prepare both sides, battles move the standing, and each turn's end runs
 * orders, economy, expansion and objectives before the victory check. Later steps read what
 * earlier ones wrote, so their order matters. The standing, ship counters, Earth's id and the
 * Humans' goal turn are shared state that Save and Load carry. Players are looked up by species on
 * each use.
 */
#include "game/encounters/scenarios/SVSOUpstartApes.h"

#include "engine/core/CommonLabels.h"
#include "engine/core/IDataStream.h"
#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/StringUtil.h"
#include "game/ai/AIPlayerContext.h"
#include "game/defs/SpeciesInfo.h"
#include "game/encounters/scenarios/ScenarioIds.h"
#include "game/encounters/scenarios/ScenarioSupport.h"
#include "game/script/ScriptBuilders.h"
#include "game/script/ScriptServerFunctions.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/MapGenParams.h"
#include "game/strategy/galaxy/MapGenSettings.h"
#include "game/strategy/galaxy/ServerSystem.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarMapGen.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/ScenarioKeyFile.h"
#include "game/strategy/model/ScriptClientStack.h"
#include "game/strategy/model/ServerPlayer.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/strategy/server/StrategyServer.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <string>

DECLARE_LOCALIZED_STRING(s_StandingInc, "EVENTMSG_UPSTART_STANDING_INC");
DECLARE_LOCALIZED_STRING(s_StandingDec, "EVENTMSG_UPSTART_STANDING_DEC");
DECLARE_LOCALIZED_STRING(s_LostColonySum, "EVENTSUM_UPSTART_LOSTCOLONY");
DECLARE_LOCALIZED_STRING(s_LostColonyMsg, "EVENTMSG_UPSTART_LOSTCOLONY");
DECLARE_LOCALIZED_STRING(s_KilledColonySum, "EVENTSUM_UPSTART_KILLEDCOLONY");
DECLARE_LOCALIZED_STRING(s_KilledColonyMsg, "EVENTMSG_UPSTART_KILLEDCOLONY");
DECLARE_LOCALIZED_STRING(s_KilledDeSum, "EVENTSUM_UPSTART_KILLEDSHIPS_DE");
DECLARE_LOCALIZED_STRING(s_KilledDeMsg, "EVENTMSG_UPSTART_KILLEDSHIPS_DE");
DECLARE_LOCALIZED_STRING(s_KilledCrSum, "EVENTSUM_UPSTART_KILLEDSHIPS_CR");
DECLARE_LOCALIZED_STRING(s_KilledCrMsg, "EVENTMSG_UPSTART_KILLEDSHIPS_CR");
DECLARE_LOCALIZED_STRING(s_LostDeSum, "EVENTSUM_UPSTART_LOSTSHIPS_DE");
DECLARE_LOCALIZED_STRING(s_LostDeMsg, "EVENTMSG_UPSTART_LOSTSHIPS_DE");
DECLARE_LOCALIZED_STRING(s_LostCrSum, "EVENTSUM_UPSTART_LOSTSHIPS_CR");
DECLARE_LOCALIZED_STRING(s_LostCrMsg, "EVENTMSG_UPSTART_LOSTSHIPS_CR");
DECLARE_LOCALIZED_STRING(s_Poor1Sum, "EVENTSUM_UPSTART_POORECONOMY_LVL1");
DECLARE_LOCALIZED_STRING(s_Poor2Sum, "EVENTSUM_UPSTART_POORECONOMY_LVL2");
DECLARE_LOCALIZED_STRING(s_Poor3Sum, "EVENTSUM_UPSTART_POORECONOMY_LVL3");
DECLARE_LOCALIZED_STRING(s_Poor1Msg, "EVENTMSG_UPSTART_POORECONOMY_LVL1");
DECLARE_LOCALIZED_STRING(s_Poor2Msg, "EVENTMSG_UPSTART_POORECONOMY_LVL2");
DECLARE_LOCALIZED_STRING(s_Poor3Msg, "EVENTMSG_UPSTART_POORECONOMY_LVL3");
DECLARE_LOCALIZED_STRING(s_GoodSum, "EVENTSUM_UPSTART_GOODECONOMY");
DECLARE_LOCALIZED_STRING(s_GoodMsg, "EVENTMSG_UPSTART_GOODECONOMY");
DECLARE_LOCALIZED_STRING(s_MaintainStanding, "UPSTARTOBJ_REDEDO_MAINTAINSTANDING");
DECLARE_LOCALIZED_STRING(s_HoldEarthOne, "UPSTARTOBJ_REDEDO_HOLDEARTH_ONETURN");
DECLARE_LOCALIZED_STRING(s_HoldEarthN, "UPSTARTOBJ_REDEDO_HOLDEARTH_NTURNS");
DECLARE_LOCALIZED_STRING(s_TakeEarth, "UPSTARTOBJ_REDEDO_TAKEEARTH");
DECLARE_LOCALIZED_STRING(s_WarnHumanSum, "EVENTSUM_UPSTART_WARNHUMANVICTORY");
DECLARE_LOCALIZED_STRING(s_WarnHumanOne, "EVENTMSG_UPSTART_WARNHUMANVICTORY_ONETURN");
DECLARE_LOCALIZED_STRING(s_WarnHumanN, "EVENTMSG_UPSTART_WARNHUMANVICTORY_NTURNS");
DECLARE_LOCALIZED_STRING(s_ExpandOne, "UPSTARTOBJ_HUMAN_EXPAND_ONESYS");
DECLARE_LOCALIZED_STRING(s_ExpandN, "UPSTARTOBJ_HUMAN_EXPAND_NSYS");
DECLARE_LOCALIZED_STRING(s_ExpandDone, "UPSTARTOBJ_HUMAN_EXPAND_COMPLETE");
DECLARE_LOCALIZED_STRING(s_HoldEmpireOne, "UPSTARTOBJ_HUMAN_HOLDEMPIRE_ONETURN");
DECLARE_LOCALIZED_STRING(s_HoldEmpireN, "UPSTARTOBJ_HUMAN_HOLDEMPIRE_NTURNS");
DECLARE_LOCALIZED_STRING(s_HoldEmpireDone, "UPSTARTOBJ_HUMAN_HOLDEMPIRE_COMPLETE");
DECLARE_LOCALIZED_STRING(s_RetakeEarth, "UPSTARTOBJ_HUMAN_RETAKEEARTH");
DECLARE_LOCALIZED_STRING(s_WarnRededoSum, "EVENTSUM_UPSTART_WARNREDEDOVICTORY");
DECLARE_LOCALIZED_STRING(s_WarnRededoOne, "EVENTMSG_UPSTART_WARNREDEDOVICTORY_ONETURN");
DECLARE_LOCALIZED_STRING(s_WarnRededoN, "EVENTMSG_UPSTART_WARNREDEDOVICTORY_NTURNS");
DECLARE_LOCALIZED_STRING(s_OrderSum, "EVENTSUM_UPSTART_EMPIREORDER");

void RegisterUpstartApesLabels()
{
    // Goes by this source file's path, so the strings declared above belong in the same file as
    // this call.
    RegisterLabelsDeclaredIn(__FILE__);
    RegisterEmpireOrderLabels();
}

namespace {

constexpr const char* kStandingIncreaseEvent = "EVENT_UPSTART_STANDING_INCREASE";
constexpr const char* kStandingDecreaseEvent = "EVENT_UPSTART_STANDING_DECREASE";
constexpr const char* kOrderEvent = "EVENT_UPSTART_EMPIREORDER";
constexpr const char* kRededoAlarmEvent = "EVENT_UPSTART_REDEDO_VICTORY_ALARM";
constexpr const char* kHumanAlarmEvent = "EVENT_UPSTART_HUMAN_VICTORY_ALARM";
// Weights that SetEarthGoal gives a computer player for Earth; the Human side is pulled twice as
// hard as the Rededo side.
constexpr float kRededoGoalFactor = 5.0f;
constexpr float kHumanGoalFactor = 10.0f;
// Pulls both ends of the allowed climate range inwards, so that the fitted value does not land
// exactly on the edge of a tolerance.
constexpr double kClimateMargin = 0.00001;

// Formats into a buffer of fixed capacity and then cuts the string at the first zero byte. Without
// that resize the result would keep its trailing zeros, and text appended to it would come after
// them.
std::string Format(size_t capacity, const char* format, const char* a = nullptr, const char* b = nullptr,
                   const char* c = nullptr)
{
    std::string buffer(capacity, '\0');
    FormatStringArgs(buffer.data(), capacity, format, a, b, c);
    buffer.resize(std::char_traits<char>::length(buffer.c_str()));
    return buffer;
}

std::string Message(const char* format, const char* a = nullptr, const char* b = nullptr,
                    const char* c = nullptr)
{
    return Format(256, format, a, b, c);
}

// The script functions take mutable handles, hence the const_cast. A null player, or one that is
// not a ServerPlayer, gives a handle around a null pointer, so callers test the player first.
sv_Player Handle(const StrategyPlayer* player)
{
    return sv_Player(dynamic_cast<ServerPlayer*>(const_cast<StrategyPlayer*>(player)));
}

// Takes the first match in player order, so a second player of the same species plays no part in
// the scenario.
StrategyPlayer* FindOfSpecies(const StrategyServer& server, int32_t species)
{
    for (int32_t p = 0; p < server.GetPlayerCount(); ++p) {
        StrategyPlayer* player = server.GetPlayerAt(p);
        if (IsScenarioPlayer(server, player) && player->m_Species == species)
            return player;
    }
    return nullptr;
}

// Asks who controls the player, not its species: a Rededo player run by a person passes, a Human
// player run by the computer does not.
bool IsHumanControlled(const StrategyPlayer* player)
{
    return player && player->GetControlKind() == StrategyPlayer::CONTROL_HUMAN;
}

// Sums are made in 64 bits and brought back here, so that a counter stops at the limit instead of
// overflowing.
int32_t Clamp32(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// Adds the objective before its text, state and map node are set, since those calls address it by
// number. The numbers are fixed per side: Rededo 0 is the standing and 1 is Earth; Human 0 is
// expansion, 1 is holding the empire and 2 is Earth.
void SetObjectiveAt(StrategyPlayer* player, int32_t number, const std::string& text, bool complete,
                    int32_t nodeId)
{
    if (!player)
        return;
    const sv_Player handle = Handle(player);
    sv_AddPlayerObjective(&handle, number);
    sv_SetPlayerObjectiveDescription(&handle, number, text.c_str());
    sv_SetPlayerObjectiveComplete(&handle, number, complete);
    NetworkID node;
    node.m_Id = static_cast<uint32_t>(nodeId);
    sv_SetPlayerObjectiveStarMapNode(&handle, number, &node);
}

// As SetObjectiveAt, for goals that are not tied to a place on the map.
void SetObjectiveNoNode(StrategyPlayer* player, int32_t number, const std::string& text, bool complete)
{
    if (!player)
        return;
    const sv_Player handle = Handle(player);
    sv_AddPlayerObjective(&handle, number);
    sv_SetPlayerObjectiveDescription(&handle, number, text.c_str());
    sv_SetPlayerObjectiveComplete(&handle, number, complete);
}

// Leaves the client on the script stack even when it returns null, because the push comes before
// the AI is looked up. Each caller must therefore call PopScriptClient afterwards, whatever the
// result.
AIPlayerContext* PushedAI(IStrategyClient* client)
{
    PushScriptClient(client);
    IStrategyClient* top = ScriptClientStack::Current();
    return top ? dynamic_cast<AIPlayerContext*>(top->GetAIContext()) : nullptr;
}

} // namespace

SVSOUpstartApes::SVSOUpstartApes() : SVSOUpstartApes(std::make_unique<UpstartTables>())
{
}

// Lets the caller supply the tables and takes ownership of them. A null argument is replaced by a
// NoFiles table, so m_pTables can be used without a test elsewhere.
SVSOUpstartApes::SVSOUpstartApes(std::unique_ptr<UpstartTables> tables)
    : SVScenarioObject(SCENARIO_UPSTARTAPES), m_pTables(std::move(tables))
{
    if (!m_pTables)
        m_pTables = std::make_unique<UpstartTables>(UpstartTables::NoFiles{});
    // With a server the first order falls due on a random turn drawn from 5 to 10; without one
    // there is no random draw and 5 is used.
    m_NextOrderTurn = GetScenarioServer() ? static_cast<int32_t>(sv_Random(5, 10)) : 5;
}

SVSOUpstartApes::~SVSOUpstartApes() = default;

// Writes the labels in the order Load reads them; the two have to change together. The counts of
// ship classes and of standing orders go ahead of their entries, so that Load knows how many to
// read.
void SVSOUpstartApes::Save(IDataStream& stream)
{
    stream.WriteInt("EMPIREFLAGS", m_EmpireFlags);
    stream.WriteInt("EMPIRESTANDING", m_EmpireStanding);
    stream.WriteInt("NUMSHIPCLASSES", kShipClasses);
    for (int32_t i = 0; i < kShipClasses; ++i) {
        stream.WriteInt("SHIPCLASS", i);
        stream.WriteInt("NUMENEMYSHIPSDESTROYED", m_EnemyShipsDestroyed[i]);
        stream.WriteInt("NUMOWNSHIPSDESTROYED", m_OwnShipsDestroyed[i]);
    }
    stream.WriteInt("EMPIRELASTCOLONYDESTROYEDTURN", m_LastColonyDestroyedTurn);
    stream.WriteInt("NEXTORDERTURN", m_NextOrderTurn);
    stream.WriteInt("NUMSTANDINGORDERS", static_cast<int32_t>(m_StandingOrders.size()));
    for (const auto& order : m_StandingOrders) {
        // The kind goes ahead of the order's own fields because Load needs it to create the right
        // object before that object can read itself.
        stream.WriteInt("EMPIREORDERID", order->GetKind());
        stream.WriteObject("EMPIREORDER", order.get());
    }
    stream.WriteInt("EARTHID", m_EarthId);
    stream.WriteInt("PREVHUMANSYSTEMSTOCOLONIZE", m_HumanSystemsToColonize);
    stream.WriteInt("HUMANCOLONIESACQUIREDTURN", m_HumanColoniesAcquiredTurn);
    stream.WriteInt("NUMINITIALHUMANCOLONIES", m_InitialHumanColonies);
}

// Checks each count before looping on it and assigns the members only at the very end. The locals
// start from the present values, so a field that is not read keeps what the object had.
void SVSOUpstartApes::Load(IDataStream& stream)
{
    // Read into locals first: a load that fails leaves the object as it was.
    int32_t flags = m_EmpireFlags, standing = m_EmpireStanding;
    int32_t enemy[kShipClasses] = {0, 0, 0}, own[kShipClasses] = {0, 0, 0};
    stream.ReadInt("EMPIREFLAGS", flags);
    stream.ReadInt("EMPIRESTANDING", standing);
    int32_t classes = 0;
    stream.ReadInt("NUMSHIPCLASSES", classes);
    // Bounds the loop below, which takes its length from the stream.
    if (classes < 0 || classes > 1000) {
        LogWarning("SVSOUpstartApes::Load: %d ship classes cannot be\n", classes);
        stream.MarkFailed();
        return;
    }
    for (int32_t i = 0; i < classes && !stream.HasFailed(); ++i) {
        int32_t shipClass = 0, enemyCount = 0, ownCount = 0;
        stream.SuppressMissingLabelWarning();
        stream.ReadInt("SHIPCLASS", shipClass);
        stream.ReadInt("NUMENEMYSHIPSDESTROYED", enemyCount);
        stream.ReadInt("NUMOWNSHIPSDESTROYED", ownCount);
        // The class number, not the position, picks the slot. Entries for classes outside 0 to
        // kShipClasses - 1 are still read, to stay in step with the stream, and then dropped.
        if (shipClass >= 0 && shipClass < kShipClasses) {
            enemy[shipClass] = enemyCount;
            own[shipClass] = ownCount;
        }
    }
    int32_t lastColony = m_LastColonyDestroyedTurn, nextOrder = m_NextOrderTurn;
    stream.ReadInt("EMPIRELASTCOLONYDESTROYEDTURN", lastColony);
    stream.ReadInt("NEXTORDERTURN", nextOrder);
    int32_t count = 0;
    stream.ReadInt("NUMSTANDINGORDERS", count);
    // The same guard for the orders, where every step would also create an object.
    if (count < 0 || count > kMaxStandingOrders) {
        LogWarning("SVSOUpstartApes::Load: %d standing orders, at most %d can be\n", count,
                   kMaxStandingOrders);
        stream.MarkFailed();
        return;
    }
    std::vector<std::unique_ptr<EmpireOrder>> orders;
    for (int32_t i = 0; i < count; ++i) {
        int32_t kind = -1;
        // A failed read sets the kind back to -1, so that it ends in the unknown-kind branch below
        // and not in some order that was never saved.
        if (!stream.ReadInt("EMPIREORDERID", kind))
            kind = -1;
        std::unique_ptr<EmpireOrder> order = CreateScenarioObjective(kind);
        if (!order) {
            // The order's fields cannot be passed over without knowing its kind.
            LogWarning(
                "SVSOUpstartApes::Load: a standing order of kind %d is unknown; the game is not loaded\n",
                kind);
            stream.MarkFailed();
            return;
        }
        // The owner is not part of the saved data and has to be set again. It comes before
        // ReadObject, so the order already knows its scenario while it reads.
        order->m_pOwner = this;
        stream.ReadObject("EMPIREORDER", order.get());
        orders.push_back(std::move(order));
    }
    int32_t earth = m_EarthId, toColonize = m_HumanSystemsToColonize;
    int32_t acquired = m_HumanColoniesAcquiredTurn, initial = m_InitialHumanColonies;
    stream.ReadInt("EARTHID", earth);
    stream.ReadInt("PREVHUMANSYSTEMSTOCOLONIZE", toColonize);
    stream.ReadInt("HUMANCOLONIESACQUIREDTURN", acquired);
    stream.ReadInt("NUMINITIALHUMANCOLONIES", initial);
    // Catches a failure in any of the reads above, including those inside the orders. The new
    // orders are then freed with the local vector, and the old ones stay.
    if (stream.HasFailed()) {
        LogWarning("SVSOUpstartApes::Load: the saved scenario state is cut short\n");
        return;
    }
    m_EmpireFlags = flags;
    m_EmpireStanding = standing;
    std::copy(std::begin(enemy), std::end(enemy), m_EnemyShipsDestroyed);
    std::copy(std::begin(own), std::end(own), m_OwnShipsDestroyed);
    m_LastColonyDestroyedTurn = lastColony;
    m_NextOrderTurn = nextOrder;
    m_StandingOrders = std::move(orders);
    m_EarthId = earth;
    m_HumanSystemsToColonize = toColonize;
    m_HumanColoniesAcquiredTurn = acquired;
    m_InitialHumanColonies = initial;
}

// The map is added before the server is asked for, so that step does not depend on one; every
// other event is ignored without a server. The event code decides what the argument pointers are
// cast to, so each case must match what its event passes. Returns 0 in every case.
int32_t SVSOUpstartApes::HandleEvent(int32_t code, ScriptEventArgs& args)
{
    if (code == CODE_PLAYERS_CREATED) {
        AddScenarioMap();
        return 0;
    }
    StrategyServer* server = GetScenarioServer();
    if (!server)
        return 0;
    switch (code) {
    case CODE_GALAXY_BUILT:
        // Comes before the set-up of the two sides: the contest is decided between one Rededo and
        // one Human player.
        sv_SetAlliancesEnabled(false);
        SetUpRededo(*server);
        SetUpHumans(*server);
        break;
    case CODE_ENCOUNTER_RESULT:
        ScoreBattle(*server, static_cast<const TurnEncounter*>(args.m_pFirst),
                    static_cast<const CombatResultRecord*>(args.m_pSecond));
        break;
    case CODE_AI_ATTACHED:
        SetEarthGoal(*server, static_cast<IStrategyClient*>(args.m_pFirst));
        break;
    case CODE_PLAYER_SYNCHRONISED:
        SetPanicSystems(*server, static_cast<IStrategyClient*>(args.m_pFirst));
        break;
    case CODE_GAME_LOADED:
        // Loaded orders did not go through IssueOrder and so never had Init called on them; this
        // gives each the chance to put its effects back in place.
        for (const auto& order : m_StandingOrders)
            order->Reimpose();
        break;
    case CODE_NEW_GAME_STARTED:
        // The opening turn runs the same steps as a turn's end except the climate fit and the
        // victory check, so both sides see their objectives from the start.
        UpdateOrders(*server);
        CheckEconomy(*server);
        TrackHumanExpansion(*server);
        UpdateRededoObjectives(*server);
        UpdateHumanObjectives(*server);
        break;
    case CODE_TURN_ENDS:
        // Orders and economy change the standing first, so that the Rededo objective shows the new
        // value. TrackHumanExpansion has to precede both objective updates and CheckVictory, which
        // read the turn it records. CheckVictory comes last because it may end the game.
        UpdateOrders(*server);
        CheckEconomy(*server);
        FitEarthClimate(*server);
        TrackHumanExpansion(*server);
        UpdateRededoObjectives(*server);
        UpdateHumanObjectives(*server);
        CheckVictory(*server);
        break;
    default:
        break;
    }
    return 0;
}

bool SVSOUpstartApes::BuildMap(MapGenParams& out)
{
    ScenarioKeyFile keyFile;
    ReadScenarioKeyFile(kKeyFile, keyFile);
    MapGenSettings settings =
        ScenarioMapSettings("SVSOUpstartApes", keyFile.m_MapShape, keyFile, ScenarioMapSeed());
    // Set after ScenarioMapSettings, so these replace its start counts. They go by player slot and
    // not by species: slot 0 starts with five systems and slot 1 with three.
    settings.m_StartCount[0] = 5;
    settings.m_StartCount[1] = 3;
    StarMapGen(out, settings);
    return true;
}

StrategyPlayer* SVSOUpstartApes::FindRededo(const StrategyServer& server)
{
    return FindOfSpecies(server, SPECIES_REDEDO);
}

StrategyPlayer* SVSOUpstartApes::FindHuman(const StrategyServer& server)
{
    return FindOfSpecies(server, SPECIES_HUMAN);
}

// An id of 0 stands for no Earth, the case when SetUpHumans found no Human home. Callers have to
// be ready for null.
StarSystem* SVSOUpstartApes::FindEarth(const StrategyServer& server) const
{
    return m_EarthId ? server.LookupObject<StarSystem>(static_cast<uint32_t>(m_EarthId)) : nullptr;
}

int32_t SVSOUpstartApes::CountSystems(const StrategyPlayer* player)
{
    return player ? static_cast<int32_t>(player->m_OwnedSystemIds.size()) : 0;
}

// Counts ships whose design is of class 1. Permanent fleets are left out, as are ships without a
// design. The result tells CandidateKinds whether the empire may both demand and forbid cruisers.
int32_t SVSOUpstartApes::CountCruisers(const StrategyServer& server, const StrategyPlayer* player)
{
    if (!player)
        return 0;
    int32_t count = 0;
    for (int32_t f = 0; f < server.GetFleetCount(); ++f) {
        const auto* fleet = dynamic_cast<const StarFleet*>(server.GetFleetAt(f));
        if (!fleet || fleet->GetNodeOwner() != player || fleet->m_bPermanent)
            continue;
        for (int32_t s = 0; s < fleet->GetShipCount(); ++s) {
            const StarShip* ship = fleet->GetShip(s);
            if (ship && ship->m_pDesign && ship->m_pDesign->GetShipClass() == 1)
                ++count;
        }
    }
    return count;
}

// The one place where play changes the standing. The upper limit holds for everybody; the lower
// one only for a Rededo player that is not run by a person, while a person's standing can go on
// falling towards defeat.
void SVSOUpstartApes::AdjustStanding(int32_t change)
{
    int64_t standing = std::min<int64_t>(static_cast<int64_t>(m_EmpireStanding) + change, kMaxStanding);
    const StrategyServer* server = GetScenarioServer();
    const StrategyPlayer* rededo = server ? FindRededo(*server) : nullptr;
    if (rededo && !IsHumanControlled(rededo))
        standing = std::max<int64_t>(standing, kComputerMinStanding);
    m_EmpireStanding = Clamp32(standing);
}

// Applies the standing change even if the order goes on, so an order can cost or earn standing
// while it is open. True means that the order has ended, either way, and should not be kept.
bool SVSOUpstartApes::ApplyResult(const OrderResult& result)
{
    AdjustStanding(result.m_StandingChange);
    return result.m_Done == OrderResult::kFulfilled || result.m_Done == OrderResult::kFailed;
}

// Builds the text from the message plus a line with the size of the change. The sign picks that
// line and the event, so the number itself is shown without it: -5 reads as a decrease of 5. It
// only reports; the caller adjusts the standing itself.
void SVSOUpstartApes::PostStandingEvent(int32_t change, const std::string& message, StrategyPlayer* player,
                                        const char* summary)
{
    StrategyServer* server = GetScenarioServer();
    if (!player || !server)
        return;
    // Widened before abs, since the lowest 32-bit value has no positive counterpart.
    const std::string size = std::to_string(std::abs(static_cast<int64_t>(change)));
    const std::string text =
        message + " " + Format(1024, change >= 0 ? s_StandingInc : s_StandingDec, size.c_str());
    server->PostEventToPlayer(player, change >= 0 ? kStandingIncreaseEvent : kStandingDecreaseEvent,
                              Message(summary), text, nullptr);
}

// Called for an order, and silent when that order has no owner or the game has no Rededo player.
void SVSOUpstartApes::PostOrderEvent(const EmpireOrder& order, const std::string& message, StarMapNode* node)
{
    StrategyServer* server = GetScenarioServer();
    StrategyPlayer* rededo = server ? FindRededo(*server) : nullptr;
    if (order.m_pOwner && rededo)
        server->PostEventToPlayer(rededo, kOrderEvent, Message(s_OrderSum), message, node);
}

// Counts down from the turn the Rededo took Earth. If it was acquired on turn 40, turn 43 gives
// kHoldEarthTurns - 3, and the result stays at 0 once the time is served. kNever means that there
// is no countdown, because Earth is missing or in other hands.
int32_t SVSOUpstartApes::TurnsToHoldEarth() const
{
    const StrategyServer* server = GetScenarioServer();
    const StarSystem* earth = server ? FindEarth(*server) : nullptr;
    const StrategyPlayer* rededo = server ? FindRededo(*server) : nullptr;
    if (!earth || !rededo || earth->GetOwner() != rededo)
        return kNever;
    return Clamp32(std::max<int64_t>(0, static_cast<int64_t>(earth->m_TurnAcquired) -
                                            server->GetCurrentTurn() + kHoldEarthTurns));
}

// The same countdown for the Humans, from the turn recorded by TrackHumanExpansion. A recorded
// turn of 0 or less means that the goal is not met at present.
int32_t SVSOUpstartApes::TurnsToHoldEmpire() const
{
    const StrategyServer* server = GetScenarioServer();
    if (m_HumanColoniesAcquiredTurn <= 0 || !server)
        return kNever;
    return Clamp32(std::max<int64_t>(0, static_cast<int64_t>(m_HumanColoniesAcquiredTurn) -
                                            server->GetCurrentTurn() + kHoldEmpireTurns));
}

// Measures growth against the number of systems counted at set-up. With 3 at the start and 5 now,
// kHumanExpansion - 2 are still needed. More than enough gives 0, and a lost system raises the
// number again.
int32_t SVSOUpstartApes::HumanSystemsNeeded(const StrategyServer& server) const
{
    const int64_t needed =
        static_cast<int64_t>(m_InitialHumanColonies) - CountSystems(FindHuman(server)) + kHumanExpansion;
    return Clamp32(std::max<int64_t>(0, needed));
}

// Without a Rededo player it only warns: the other steps that need one look it up themselves and
// return.
void SVSOUpstartApes::SetUpRededo(StrategyServer& server)
{
    StrategyPlayer* rededo = FindRededo(server);
    if (!rededo) {
        LogWarning("SVSOUpstartApes: the game has no Rededo player; the empire gives no orders\n");
        return;
    }
    // Multiplies the present scale, so running the set-up twice would apply the factor twice.
    rededo->m_ResearchScale *= kRededoResearchScale;
    const sv_Player handle = Handle(rededo);
    for (const std::string& tech : m_pTables->GetEmpireTechs())
        sv_AcquirePlayerTech(&handle, tech.c_str(), true, true);
}

// Makes the Human home system Earth, then arms and funds the Humans. Without a home m_EarthId is
// not set, and the parts of the scenario that turn on Earth stay idle.
void SVSOUpstartApes::SetUpHumans(StrategyServer& server)
{
    StrategyPlayer* human = FindHuman(server);
    auto* home = human ? dynamic_cast<StarSystem*>(human->m_pHomeSystem) : nullptr;
    if (!home) {
        LogWarning("SVSOUpstartApes: the game has no Human player with a home; there is no Earth\n");
        return;
    }
    home->m_Name = g_strCommonEarth;
    m_EarthId = static_cast<int32_t>(home->GetID());
    server.GiveFreeTechs(human, kHumanFreeTechs);
    const sv_Player handle = Handle(human);
    sv_AcquirePlayerTech(&handle, "IND_CruisCon", true, true);
    // The section call names neither player nor design; it works on the design opened here, so the
    // three calls must stay together and in this order. The finished design serves for all the
    // platforms below.
    sv_BeginDesign(&handle);
    sv_DesignSetSection("Mission", "DEDefencePlatform");
    const sv_ShipDesign platform = sv_EndDesign();
    // A copy, so that the loop does not depend on the player's own list while fleets are being
    // made.
    const std::vector<uint32_t> owned = human->m_OwnedSystemIds;
    for (uint32_t id : owned) {
        auto* system = server.LookupObject<ServerSystem>(id);
        if (!system)
            continue;
        const sv_System at(system);
        // As with the design, the ships go into the fleet that is open. Each system gets its own
        // Begin and End pair, and one that cannot be found is passed over before either call.
        sv_BeginFleet(&handle, &at, nullptr);
        for (int32_t n = 0; n < kPlatformsPerSystem; ++n)
            sv_FleetCreateShip(&platform);
        sv_EndFleet();
    }
    human->SetSavings(kHumanSavings);
    // The baseline for HumanSystemsNeeded. It is taken once, while the Humans hold just their
    // start systems.
    m_InitialHumanColonies = CountSystems(human);
}

// Turns one battle into standing changes for the Rededo: first the fate of the colony, then the
// ships lost, which pile up in counters over many battles until they reach a threshold.
void SVSOUpstartApes::ScoreBattle(StrategyServer& server, const TurnEncounter* encounter,
                                  const CombatResultRecord* result)
{
    StrategyPlayer* rededo = FindRededo(server);
    if (!rededo || !encounter || !result)
        return;
    // 1. A colony destroyed: the battle's planet ends with no population.
    const StrategyPlayer* colonyOwner =
        encounter->m_LocationOwnerId
            ? server.FindPlayerById(static_cast<int32_t>(encounter->m_LocationOwnerId))
            : nullptr;
    // The population is stored as the raw bits of a float, so it is cast back bit by bit;
    // converting the integer would give another number. The planet flag is tested first, and an
    // owner id of 0 has already given a null owner.
    if (colonyOwner && result->m_bHasPlanet && std::bit_cast<float>(result->m_PlanetState[0]) <= 0.0f) {
        if (colonyOwner == rededo) {
            AdjustStanding(-2);
            PostStandingEvent(-2, Message(s_LostColonyMsg), rededo, s_LostColonySum);
        } else {
            const auto* system = dynamic_cast<const StarSystem*>(encounter->m_pSystem);
            AdjustStanding(1);
            m_LastColonyDestroyedTurn = server.GetCurrentTurn();
            PostStandingEvent(1, Message(s_KilledColonyMsg, system ? system->m_Name.c_str() : ""), rededo,
                              s_KilledColonySum);
        }
    }
    // 2. The ships destroyed on both sides.
    const int32_t index = encounter->FindParticipant(rededo);
    // Ships count only if the Rededo took an active part. The colony result above stands even when
    // the method leaves here.
    if (index < 0 || static_cast<size_t>(index) >= result->m_ParticipantStats.size() ||
        encounter->m_Participants[static_cast<size_t>(index)].m_State == TurnEncounter::kPassiveState)
        return;
    const CombatParticipantStats& stats = result->m_ParticipantStats[static_cast<size_t>(index)];
    const TacticalReport* self = stats.FindReport(static_cast<int32_t>(rededo->GetID()));
    for (int32_t c = 0; c < 2; ++c) {
        // Classes 0 and 1 alone are counted. Enemy losses come as a sum over hostile sides, own
        // losses from the Rededo player's own report, which may be missing.
        m_EnemyShipsDestroyed[c] =
            Clamp32(static_cast<int64_t>(m_EnemyShipsDestroyed[c]) + stats.SumHostileShipsLost(c));
        if (self)
            m_OwnShipsDestroyed[c] =
                Clamp32(static_cast<int64_t>(m_OwnShipsDestroyed[c]) + self->m_ShipsLost[c]);
    }
    // 3. The thresholds, each tested on the counters as they stood before any reduction.
    struct Threshold {
        int32_t* m_pCounter;
        int32_t m_Step;
        int32_t m_Change;
        const char* m_Summary;
        const char* m_Message;
    };
    // Pairs each counter with its step. Own losses cost more than the same number of kills earns:
    // 50 ships of class 1 bring 3 when destroyed and take 5 when lost.
    const Threshold thresholds[] = {
        {&m_EnemyShipsDestroyed[0], 100, 1, s_KilledDeSum, s_KilledDeMsg},
        {&m_EnemyShipsDestroyed[1], 50, 3, s_KilledCrSum, s_KilledCrMsg},
        {&m_OwnShipsDestroyed[0], 100, -2, s_LostDeSum, s_LostDeMsg},
        {&m_OwnShipsDestroyed[1], 50, -5, s_LostCrSum, s_LostCrMsg},
    };
    const int32_t before[] = {m_EnemyShipsDestroyed[0], m_EnemyShipsDestroyed[1], m_OwnShipsDestroyed[0],
                              m_OwnShipsDestroyed[1]};
    for (size_t i = 0; i < std::size(thresholds); ++i) {
        const Threshold& row = thresholds[i];
        // Below the step the counter simply keeps growing. At 120 with a step of 100 the standing
        // changes once and 20 carry over to later battles.
        if (before[i] < row.m_Step)
            continue;
        AdjustStanding(row.m_Change);
        PostStandingEvent(row.m_Change, Message(row.m_Message), rededo, row.m_Summary);
        *row.m_pCounter = before[i] % row.m_Step;
    }
}

// Debt is punished on every check for as long as it lasts, while each level of wealth is rewarded
// once.
void SVSOUpstartApes::CheckEconomy(StrategyServer& server)
{
    StrategyPlayer* rededo = FindRededo(server);
    if (!rededo)
        return;
    const sv_Player handle = Handle(rededo);
    const double savings = sv_GetPlayerSavings(&handle);
    struct Poor {
        double m_Threshold;
        int32_t m_Change;
        const char* m_Summary;
        const char* m_Message;
    };
    // Sorted from the deepest debt upwards, because the loop stops at the first match. Savings of
    // -600000 miss the first row, match the second and cost 2, not 2 and 1. In another order the
    // mild row would hide the severe ones.
    const Poor poor[] = {
        {-1000000.0, -5, s_Poor3Sum, s_Poor3Msg},
        {-500000.0, -2, s_Poor2Sum, s_Poor2Msg},
        {-100000.0, -1, s_Poor1Sum, s_Poor1Msg},
    };
    for (const Poor& row : poor)
        if (savings <= row.m_Threshold) {
            AdjustStanding(row.m_Change);
            PostStandingEvent(row.m_Change, Message(row.m_Message), rededo, row.m_Summary);
            break;
        }
    struct Good {
        int64_t m_Threshold;
        int32_t m_Bit;
        int32_t m_Change;
    };
    // The bits must stay distinct powers of two, since they are kept together in m_EmpireFlags and
    // saved with it. With none set, savings of 3200000 pass all three rows at once and add 1 + 1 +
    // 3 = 5.
    const Good good[] = {{1000000, 1, 1}, {2000000, 2, 1}, {3000000, 4, 3}};
    for (const Good& row : good) {
        // There is no break here, so several levels can be reached in one check. A bit is not
        // cleared when the savings fall, so earning the money again brings nothing.
        if ((m_EmpireFlags & row.m_Bit) || savings < static_cast<double>(row.m_Threshold))
            continue;
        m_EmpireFlags |= row.m_Bit;
        AdjustStanding(row.m_Change);
        PostStandingEvent(row.m_Change, Message(s_GoodMsg, FormatGroupedNumber(row.m_Threshold).c_str()),
                          rededo, s_GoodSum);
    }
}

// Moves the climate of an unowned Earth into a range worked out from the ideals and tolerances of
// both species.
void SVSOUpstartApes::FitEarthClimate(StrategyServer& server)
{
    StarSystem* earth = FindEarth(server);
    const StrategyPlayer* rededo = FindRededo(server);
    const StrategyPlayer* human = FindHuman(server);
    auto* system = dynamic_cast<ServerSystem*>(earth);
    // Once somebody owns Earth its climate is left alone. Both species have to be present, as the
    // range is built from the two.
    if (!system || earth->GetOwner() || !rededo || !human)
        return;
    const sv_Player r = Handle(rededo), h = Handle(human);
    const double ri = sv_GetIdealClimate(&r), rt = sv_GetClimateTolerance(&r);
    const double hi = sv_GetIdealClimate(&h), ht = sv_GetClimateTolerance(&h);
    const double tLow = ri - rt, tHigh = ri + rt, hLow = hi - ht, hHigh = hi + ht;
    double low = 0.0, high = 0.0;
    // The tolerances do not meet, so the Rededo range alone counts. With the Rededo at 4 to 8 and
    // the Humans at 12 to 16, a climate of 14 comes down to just under 8.
    if (tHigh < hLow || hHigh < tLow) {
        low = tLow;
        high = tHigh;
    } else if (tHigh == hLow) {
        if (tLow < hHigh) {
            low = tLow;
            high = hHigh;
        }
    } else {
        low = hLow;
        high = tHigh;
    }
    low += kClimateMargin;
    high -= kClimateMargin;
    const sv_System handle(system);
    const double climate = sv_GetSystemClimate(&handle);
    // max then min: a range narrowed past itself ends at its top.
    const double fitted = std::min(std::max(climate, low), high);
    sv_SetSystemClimate(&handle, static_cast<float>(fitted));
}

// Keeps the turn on which the Humans reached their goal, the start of the countdown in
// TurnsToHoldEmpire.
void SVSOUpstartApes::TrackHumanExpansion(StrategyServer& server)
{
    const int32_t needed = HumanSystemsNeeded(server);
    // The turn is recorded only on the step from some systems needed to none. With 2 needed last
    // time and 0 now the other branch runs; next turn the stored number is 0, so this branch runs
    // and leaves the recorded turn alone. Losing a system afterwards sets it to 0, and the whole
    // hold begins again.
    if (m_HumanSystemsToColonize <= 0 || needed != 0) {
        if (needed > 0)
            m_HumanColoniesAcquiredTurn = 0;
        m_HumanSystemsToColonize = needed;
    } else {
        m_HumanSystemsToColonize = 0;
        m_HumanColoniesAcquiredTurn = server.GetCurrentTurn();
    }
}

// Makes a newly attached computer player value Earth. Clients of players other than the two sides
// are left as they are.
void SVSOUpstartApes::SetEarthGoal(StrategyServer& server, IStrategyClient* client)
{
    if (!client)
        return;
    const StrategyPlayer* player = server.FindPlayerById(static_cast<int32_t>(client->GetPlayerId()));
    float factor = 0.0f;
    // The null test on the player matters: FindRededo returns null in a game without one, and two
    // null pointers would match.
    if (player && player == FindRededo(server))
        factor = kRededoGoalFactor;
    else if (player && player == FindHuman(server))
        factor = kHumanGoalFactor;
    else
        return;
    // The system is looked up through the AI itself, so that the goal refers to the object on the
    // client's side and not to the server's.
    if (AIPlayerContext* ai = PushedAI(client))
        ai->SetSystemGoalFactor(dynamic_cast<StarSystem*>(ai->FindObject(static_cast<uint32_t>(m_EarthId))),
                                factor);
    // Balances the push made inside PushedAI, also when that found no AI.
    PopScriptClient();
}

// Warns a side's computer player when the opponent's countdown is running: the Rededo AI gets the
// Human systems it knows of, the Human AI gets Earth.
void SVSOUpstartApes::SetPanicSystems(StrategyServer& server, IStrategyClient* client)
{
    auto* view = dynamic_cast<StrategyClient*>(client);
    if (!view)
        return;
    const StrategyPlayer* player = server.FindPlayerById(static_cast<int32_t>(client->GetPlayerId()));
    const StrategyPlayer* rededo = FindRededo(server);
    const StrategyPlayer* human = FindHuman(server);
    if (!player)
        return;
    if (player == rededo) {
        const int32_t hold = TurnsToHoldEmpire();
        // Lets through 1 to kHoldEmpireTurns, which is the time in which the Humans can still be
        // stopped.
        if (hold <= 0 || hold > kHoldEmpireTurns)
            return;
        AIPlayerContext* ai = PushedAI(client);
        // The Human player as this client sees it. Owners in the client's view are compared with
        // that object, since the server's player is a different one.
        const StrategyPlayer* known =
            human ? view->FindPlayerById(static_cast<int32_t>(human->GetID())) : nullptr;
        for (int32_t i = 0; ai && known && i < view->GetSystemCount(); ++i) {
            const StarSystem* system = view->GetStarSystem(i);
            if (system && system->GetOwner() == known)
                ai->SetPanicSystem(system->GetID());
        }
        PopScriptClient();
    } else if (player == human) {
        // The way out comes before PushedAI, so nothing needs popping here.
        if (TurnsToHoldEarth() > kHoldEarthTurns)
            return;
        if (AIPlayerContext* ai = PushedAI(client))
            ai->SetPanicSystem(static_cast<uint32_t>(m_EarthId));
        PopScriptClient();
    }
}

// Rewrites both objectives every turn, as the standing and the countdown in their texts change.
// The Earth objective has the same number whether Earth must be taken or held, so losing it turns
// the text back and clears the completion.
void SVSOUpstartApes::UpdateRededoObjectives(StrategyServer& server)
{
    StrategyPlayer* rededo = FindRededo(server);
    if (!rededo)
        return;
    const StarSystem* earth = FindEarth(server);
    // Node 0 when there is no Earth; the objective is set all the same.
    const int32_t earthNode = earth ? static_cast<int32_t>(earth->GetID()) : 0;
    if (earth && earth->GetOwner() == rededo) {
        const int32_t t = TurnsToHoldEarth();
        const std::string turns = std::to_string(t);
        SetObjectiveAt(rededo, 1,
                       t == 1 ? Format(512, s_HoldEarthOne, g_strCommonEarth)
                              : Format(512, s_HoldEarthN, g_strCommonEarth, turns.c_str()),
                       t < 1, earthNode);
    } else {
        SetObjectiveAt(rededo, 1, Format(512, s_TakeEarth, g_strCommonEarth), false, earthNode);
    }
    const std::string standing = std::to_string(m_EmpireStanding);
    // Always open, because the standing can fall at any time. The 10 and -10 are fixed text and do
    // not follow the limits used in the code.
    SetObjectiveNoNode(rededo, 0, Message(s_MaintainStanding, standing.c_str(), "10", "-10"), false);
    const int32_t r = TurnsToHoldEmpire();
    // The warning is sent on each turn of the Human countdown and stops at 0, when CheckVictory
    // settles the matter.
    if (m_HumanColoniesAcquiredTurn > 0 && r >= 1 && r <= kHoldEmpireTurns) {
        const std::string turns = std::to_string(r);
        server.PostEventToPlayer(rededo, kRededoAlarmEvent, Message(s_WarnHumanSum),
                                 r == 1 ? Message(s_WarnHumanOne) : Message(s_WarnHumanN, turns.c_str()),
                                 nullptr);
    }
}

// Objective 1 exists only while enough systems are held; Earth is handled separately below.
void SVSOUpstartApes::UpdateHumanObjectives(StrategyServer& server)
{
    StrategyPlayer* human = FindHuman(server);
    if (!human)
        return;
    const int32_t needed = HumanSystemsNeeded(server);
    // Reads the expansion that TrackHumanExpansion has judged this turn, so the countdown already
    // starts from the right turn when the goal has just been met.
    if (needed == 0) {
        SetObjectiveNoNode(human, 0, Message(s_ExpandDone), true);
        const int32_t h = TurnsToHoldEmpire();
        const std::string turns = std::to_string(h);
        if (h < 1)
            SetObjectiveNoNode(human, 1, Message(s_HoldEmpireDone), true);
        else
            SetObjectiveNoNode(
                human, 1, h == 1 ? Message(s_HoldEmpireOne) : Message(s_HoldEmpireN, turns.c_str()), false);
    } else {
        const std::string count = std::to_string(needed);
        SetObjectiveNoNode(human, 0, needed == 1 ? Message(s_ExpandOne) : Message(s_ExpandN, count.c_str()),
                           false);
        const sv_Player handle = Handle(human);
        // The hold begins again after a loss, so its objective goes away until the expansion is
        // complete once more.
        sv_ErasePlayerObjective(&handle, 1);
    }
    const StarSystem* earth = FindEarth(server);
    // The rest concerns an Earth that the Humans do not hold, whether unowned or taken.
    if (!earth || earth->GetOwner() == human)
        return;
    SetObjectiveAt(human, 2, Message(s_RetakeEarth, earth->m_Name.c_str()), false,
                   static_cast<int32_t>(earth->GetID()));
    const int32_t o = TurnsToHoldEarth();
    // An unowned Earth, or one held by a third player, gives the objective but no alarm. The first
    // test also keeps an unowned Earth from matching a missing Rededo player, since both would be
    // null.
    if (earth->GetOwner() && earth->GetOwner() == FindRededo(server) && o > 0) {
        const std::string turns = std::to_string(o);
        server.PostEventToPlayer(human, kHumanAlarmEvent, Message(s_WarnRededoSum),
                                 o == 1 ? Message(s_WarnRededoOne) : Message(s_WarnRededoN, turns.c_str()),
                                 nullptr);
    }
}

// Creates an order, puts it into effect and judges it at once. False means that the kind is
// unknown or there is no server. It does not check whether the same kind already stands;
// CandidateKinds does that for UpdateOrders.
bool SVSOUpstartApes::IssueOrder(int32_t kind)
{
    std::unique_ptr<EmpireOrder> order = CreateScenarioObjective(kind);
    const StrategyServer* server = GetScenarioServer();
    if (!order || !server)
        return false;
    // Owner, id and turn are filled in before Init and Evaluate, so that both can rely on them.
    order->m_pOwner = this;
    // Kind 3 becomes objective 1003, well away from the fixed numbers 0 to 2 of the scenario's own
    // objectives.
    order->m_ObjectiveId = kind + 1000;
    order->m_TurnCreated = server->GetCurrentTurn();
    order->Init();
    OrderResult result;
    order->Evaluate(result);
    // An order that ends at its first evaluation is dropped here and does not join the list.
    if (!ApplyResult(result))
        m_StandingOrders.push_back(std::move(order));
    return true;
}

// Judges the orders that stand and then, when the turn has come, issues a new one. The finished
// ones go first, which makes their kinds available again for the draw.
void SVSOUpstartApes::UpdateOrders(StrategyServer& server)
{
    StrategyPlayer* rededo = FindRededo(server);
    if (!rededo)
        return;
    for (auto it = m_StandingOrders.begin(); it != m_StandingOrders.end();) {
        OrderResult result;
        (*it)->Evaluate(result);
        // erase returns the order after the removed one, so none is skipped and the iterator stays
        // valid.
        it = ApplyResult(result) ? m_StandingOrders.erase(it) : it + 1;
    }
    const int32_t turn = server.GetCurrentTurn();
    if (turn < m_NextOrderTurn)
        return;
    // Set before the candidates are known: if all kinds are taken, the empire waits for another
    // interval and does not try again next turn. On turn 20 the next date is drawn from 25 to 30.
    m_NextOrderTurn = static_cast<int32_t>(sv_Random(turn + 5, turn + 10));
    const std::vector<int32_t> candidates = CandidateKinds(CountCruisers(server, rededo));
    if (candidates.empty())
        return;
    const int32_t pick = static_cast<int32_t>(sv_Random(0, static_cast<int>(candidates.size()) - 1));
    // The clamp keeps the index inside the list whatever the draw returns; the list is not empty
    // at this point.
    IssueOrder(candidates[static_cast<size_t>(
        std::clamp<int32_t>(pick, 0, static_cast<int32_t>(candidates.size()) - 1))]);
}

// Lists the kinds that may be issued now, at most one standing order of each kind. With fewer than
// two cruisers the demand for ships and the ban on cruisers also shut each other out, in whichever
// order they came.
std::vector<int32_t> SVSOUpstartApes::CandidateKinds(int32_t cruisers) const
{
    auto stands = [this](int32_t kind) {
        return std::any_of(m_StandingOrders.begin(), m_StandingOrders.end(),
                           [kind](const auto& order) { return order->GetKind() == kind; });
    };
    std::vector<int32_t> candidates;
    for (int32_t kind = 0; kind < kEmpireOrderKinds; ++kind) {
        // Few cruisers: the empire does not both demand them and forbid them.
        if (cruisers < 2 && kind == ORDER_SHIP_DEMAND && stands(ORDER_NO_CRUISERS))
            continue;
        if (cruisers < 2 && kind == ORDER_NO_CRUISERS && stands(ORDER_SHIP_DEMAND))
            continue;
        if (!stands(kind))
            candidates.push_back(kind);
    }
    return candidates;
}

// Tests the fall in standing before the two holds. Returns true only when it has ended the game,
// and does nothing once the game is over.
bool SVSOUpstartApes::CheckVictory(StrategyServer& server)
{
    if (server.IsGameOver())
        return false;
    StrategyPlayer* rededo = FindRededo(server);
    StrategyPlayer* human = FindHuman(server);
    if (m_EmpireStanding < kDefeatStanding) {
        // A low standing loses the game only for a Rededo player run by a person, or when there is
        // none at all.
        if (rededo && !IsHumanControlled(rededo))
            return false;
        if (human) {
            const sv_Player winner = Handle(human);
            sv_AddWinningPlayer(&winner);
        }
        server.EndGame();
        return true;
    }
    // Each side's countdown is read only after checking that it is running, so kNever cannot pass
    // for a finished hold.
    const bool humanWins = human && m_HumanColoniesAcquiredTurn > 0 && TurnsToHoldEmpire() <= 0;
    const StarSystem* earth = FindEarth(server);
    const bool rededoWins = rededo && earth && earth->GetOwner() == rededo && TurnsToHoldEarth() <= 0;
    if (!humanWins && !rededoWins)
        return false;
    // If both sides finish on the same turn, the game ends without a winner being named.
    if (humanWins != rededoWins) {
        const sv_Player winner = Handle(humanWins ? human : rededo);
        sv_AddWinningPlayer(&winner);
    }
    server.EndGame();
    return true;
}
