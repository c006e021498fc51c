/*
 * Gives each player with a home a set of holy systems, then derives objectives, victory, warnings
 * and computer-player behaviour from who owns them and since when. HandleEvent drives it all: the
 * galaxy-built event must come first, because it fills m_PlayerStates, which the other steps read.
 * Only network ids are stored, and they are looked up again at every use, so a vanished object is
 * skipped rather than left dangling. No countdown is stored either: HasHeldAll and TurnsToVictory
 * compute it from each system's acquisition turn, so losing a system needs no bookkeeping here.
 */
#include "game/encounters/scenarios/SVSOHolyLands.h"

#include "engine/core/IDataStream.h"
#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/StringUtil.h"
#include "engine/net/NetworkCast.h"
#include "engine/net/NetworkIDMap.h"
#include "game/ai/AIAttitude.h"
#include "game/ai/AIPlayerContext.h"
#include "game/encounters/scenarios/ScenarioIds.h"
#include "game/encounters/scenarios/ScenarioSupport.h"
#include "game/script/ScriptServerFunctions.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/ServerSystem.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ScriptClientStack.h"
#include "game/strategy/model/ServerPlayer.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/NPCPlayer.h"
#include "game/strategy/server/StrategyServer.h"

#include <algorithm>
#include <cmath>
#include <string>

DECLARE_LOCALIZED_STRING(s_FindObjective, "HOLYLANDSOBJ_FIND");
DECLARE_LOCALIZED_STRING(s_HoldOneTurnObjective, "HOLYLANDSOBJ_HOLD_ONETURN");
DECLARE_LOCALIZED_STRING(s_HoldTurnsObjective, "HOLYLANDSOBJ_HOLD_NTURNS");
DECLARE_LOCALIZED_STRING(s_DoneObjective, "HOLYLANDSOBJ_DONE");
DECLARE_LOCALIZED_STRING(s_AlarmSummary, "EVENTSUM_HOLYLANDS_PLAYER_NEAR_VICTORY");
DECLARE_LOCALIZED_STRING(s_AlarmOneTurn, "EVENTSUM_HOLYLANDS_PLAYER_NEAR_VICTORY_ONETURN");
DECLARE_LOCALIZED_STRING(s_AlarmTurns, "EVENTSUM_HOLYLANDS_PLAYER_NEAR_VICTORY_NTURNS");

void RegisterHolyLandsLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}

namespace {

constexpr const char* kAlarmEvent = "EVENT_HOLYLANDS_VICTORY_ALARM";
// Texts hold at most 255 characters.
constexpr size_t kTextCapacity = 256;
// Climates are kept this far inside the species' range.
constexpr double kClimateMargin = 0.01;

std::string Format(const char* format, const char* a = nullptr, const char* b = nullptr)
{
    char buffer[kTextCapacity];
    return FormatStringArgs(buffer, sizeof(buffer), format, a, b);
}

// The script functions take handles, not pointers. The cast yields null for a player that is not a
// ServerPlayer, so the handle is then built from null.
sv_Player Handle(StrategyPlayer* player)
{
    return sv_Player(dynamic_cast<ServerPlayer*>(player));
}

sv_System SystemHandle(StarSystem* system)
{
    return sv_System(dynamic_cast<ServerSystem*>(system));
}

StarSystem* LookupSystem(const NetworkIDMap& ids, int32_t id)
{
    return NetworkCast<StarSystem>(ids.Lookup(static_cast<uint32_t>(id)));
}

// Zero is left out on purpose: TurnsToVictory returns it both for a finished hold and for a player
// with no system to find. kNever falls out at the upper end. As the alarm span equals the hold
// time, a player becomes near as soon as it owns the last of its holy systems.
bool IsNear(int32_t turns)
{
    return turns >= 1 && turns <= SVSOHolyLands::kAlarmTurns;
}

// Moves the climate only as far as needed. With an ideal of 50 and a tolerance of 10 the range is
// 40.01 to 59.99, so 75 becomes 59.99 and 45 stays.
void ClampClimate(StrategyPlayer* player, StarSystem* system)
{
    const sv_Player owner = Handle(player);
    const sv_System place = SystemHandle(system);
    const double ideal = sv_GetIdealClimate(&owner);
    const double tolerance = sv_GetClimateTolerance(&owner);
    const double low = ideal - tolerance + kClimateMargin;
    // A tolerance under 0.01 would put the upper end below the lower one, which std::clamp does
    // not allow; the range then shrinks to the single value low.
    const double high = std::max(low, ideal + tolerance - kClimateMargin);
    sv_SetSystemClimate(&place, static_cast<float>(std::clamp(sv_GetSystemClimate(&place), low, high)));
}

} // namespace

// ------------------------------------------------------------ player state

void HolyLandsPlayerState::Save(IDataStream& stream)
{
    // All values share one label, so their order alone tells them apart; Load must read them in
    // the same sequence.
    stream.WriteInt("PlStPlID", m_PlayerId);
    stream.WriteInt("PlStPlID", static_cast<int32_t>(m_HolySystems.size()));
    for (int32_t id : m_HolySystems)
        stream.WriteInt("PlStPlID", id);
}

// Reads into locals and assigns the members last, so a stream that fails midway leaves this state
// as it was.
void HolyLandsPlayerState::Load(IDataStream& stream)
{
    int32_t player = m_PlayerId;
    stream.ReadInt("PlStPlID", player);
    int32_t count = 0;
    if (!stream.ReadInt("PlStPlID", count))
        return;
    // Checked before the vector is sized: a negative count cast to size_t would ask for a huge
    // allocation.
    if (count < 0 || count > kMaxHolySystems) {
        LogWarning("HolyLandsPlayerState::Load: %d holy systems, at most %d can be\n", count,
                   kMaxHolySystems);
        stream.MarkFailed();
        return;
    }
    std::vector<int32_t> systems(static_cast<size_t>(count), 0);
    for (int32_t& id : systems)
        if (!stream.ReadInt("PlStPlID", id))
            stream.MarkFailed();
    if (stream.HasFailed())
        return;
    m_PlayerId = player;
    m_HolySystems = std::move(systems);
}

// One system that is not the player's, or is held too briefly, settles the answer. A system
// acquired on turn 12 counts from turn 22 on, as 22 - 12 = 10 is no longer below kHoldTurns. Ids
// that find no system neither help nor block.
bool HolyLandsPlayerState::HasHeldAll(const NetworkIDMap& ids, int32_t turn) const
{
    const StrategyPlayer* player = NetworkCast<StrategyPlayer>(ids.Lookup(static_cast<uint32_t>(m_PlayerId)));
    int32_t held = 0;
    for (int32_t id : m_HolySystems) {
        const StarSystem* system = LookupSystem(ids, id);
        if (!system)
            continue;
        if (!player || system->GetOwner() != player ||
            turn - system->m_TurnAcquired < SVSOHolyLands::kHoldTurns)
            return false;
        ++held;
    }
    // A player none of whose holy systems could be chosen (or found) has
    // nothing to hold: it does not win on the first turn's end.
    return held > 0;
}

// The system acquired last decides. At turn 15, systems acquired on turns 8 and 12 need 3 and 7
// more turns, so the result is 7. With nothing to look up the result is 0, although HasHeldAll is
// false then; a caller must not read 0 as a victory.
int32_t HolyLandsPlayerState::TurnsToVictory(const NetworkIDMap& ids, int32_t turn) const
{
    const StrategyPlayer* player = NetworkCast<StrategyPlayer>(ids.Lookup(static_cast<uint32_t>(m_PlayerId)));
    int32_t turns = 0;
    for (int32_t id : m_HolySystems) {
        const StarSystem* system = LookupSystem(ids, id);
        if (!system)
            continue;
        if (!player || system->GetOwner() != player)
            return SVSOHolyLands::kNever;
        turns = std::max(turns, system->m_TurnAcquired + SVSOHolyLands::kHoldTurns - turn);
    }
    return std::max(turns, 0);
}

// ------------------------------------------------------------ rival factor

// Tells a computer player's attitude that a player close to victory is no
// one to spare: 0 for such a player, 1 for the rest. One object serves every
// AI and finds the running game's scenario object each time, so an AI never
// holds on to a scenario object that a load or a game's end has replaced.
class SVSOHolyLands::Rival : public AIFactorFunctor {
public:
    // Without a running server, an NPC actor or a scenario of this class the factor is the neutral
    // 1, so the shared object may stay registered with an AI when another scenario is running.
    double Score(const AIPlayerContext& context, const StrategyPlayer& player) const override
    {
        const StrategyServer* server = GetScenarioServer();
        const NPCPlayer* actor = server ? server->GetNPCActor() : nullptr;
        const auto* scenario =
            actor ? dynamic_cast<const SVSOHolyLands*>(actor->GetScenarioObject()) : nullptr;
        return scenario ? scenario->RivalFactor(player.GetID()) : 1.0;
    }
};

// ------------------------------------------------------------- the scenario

SVSOHolyLands::SVSOHolyLands() : SVScenarioObject(SCENARIO_HOLYLANDS)
{
}

void SVSOHolyLands::Save(IDataStream& stream)
{
    stream.WriteInt("PlSt", static_cast<int32_t>(m_PlayerStates.size()));
    for (HolyLandsPlayerState& state : m_PlayerStates)
        stream.WriteObject("PlSt", &state);
}

// The new list replaces the old one only after every state has been read, so a broken save cannot
// leave a mixture of old and new states.
void SVSOHolyLands::Load(IDataStream& stream)
{
    int32_t count = 0;
    if (!stream.ReadInt("PlSt", count))
        return;
    if (count < 0 || count > kMaxStates) {
        LogWarning("SVSOHolyLands::Load: %d player states, at most %d can be\n", count, kMaxStates);
        stream.MarkFailed();
        return;
    }
    std::vector<HolyLandsPlayerState> states(static_cast<size_t>(count));
    // A state that rejects its own count marks the same stream as failed, so the check after the
    // loop catches that as well.
    for (HolyLandsPlayerState& state : states)
        if (!stream.ReadObject("PlSt", &state))
            stream.MarkFailed();
    if (stream.HasFailed()) {
        LogWarning("SVSOHolyLands::Load: the saved player states are broken\n");
        return;
    }
    m_PlayerStates = std::move(states);
}

int32_t SVSOHolyLands::HandleEvent(int32_t code, ScriptEventArgs& args)
{
    StrategyServer* server = GetScenarioServer();
    if (!server)
        return 0;
    switch (code) {
    case CODE_GALAXY_BUILT:
        ChooseHolySystems(*server);
        break;
    case CODE_AI_ATTACHED:
        InstallRivalFactor(*server, static_cast<IStrategyClient*>(args.m_pFirst));
        break;
    case CODE_PLAYER_SYNCHRONISED:
        DirectAI(*server, static_cast<IStrategyClient*>(args.m_pFirst));
        break;
    case CODE_NEW_GAME_STARTED:
        UpdateAllHolyObjectives(*server);
        break;
    case CODE_TURN_ENDS:
        // Objectives come first so that winners see theirs completed before the game ends. The
        // condition below skips the victory check once the game is over, and warnings go out only
        // when nobody has just won.
        UpdateAllHolyObjectives(*server);
        if (!server->IsGameOver() && !CheckHolyVictory(*server))
            PostNearVictoryAlarms(*server);
        break;
    case CODE_REFRESH:
        RefreshHolyClimates(*server);
        break;
    default:
        break;
    }
    return 0;
}

// Rings lie 15 apart up to the third and 20 apart beyond it. Both formulas give 45 at ring 3, so
// there is no jump; ring 4 is 20 * 1 + 45 = 65.
double SVSOHolyLands::RingDistance(int32_t ring)
{
    return ring <= 3 ? 15.0 * ring : 20.0 * (ring - 3) + 45.0;
}

// The pointer leads into m_PlayerStates and holds only until that list is changed or loaded again.
// Null means the player has no holy systems on record, as when it had no home at set-up.
const HolyLandsPlayerState* SVSOHolyLands::FindPlayerState(int32_t playerId) const
{
    for (const HolyLandsPlayerState& state : m_PlayerStates)
        if (state.m_PlayerId == playerId)
            return &state;
    return nullptr;
}

// Appends one state per player and does not clear the list first, so it must run once per game:
// after a second run FindPlayerState would still return the old state.
void SVSOHolyLands::ChooseHolySystems(StrategyServer& server)
{
    const int32_t systems = server.GetSystemCount();
    // Shared by all players: owned systems start out taken and each chosen one is added, so no
    // system is holy to two players. Earlier players choose first and later ones take what
    // remains.
    std::vector<bool> taken(static_cast<size_t>(systems), false);
    for (int32_t i = 0; i < systems; ++i)
        taken[static_cast<size_t>(i)] = server.GetStarSystem(i) && server.GetStarSystem(i)->GetOwner();
    for (int32_t p = 0; p < server.GetPlayerCount(); ++p) {
        StrategyPlayer* player = server.GetPlayerAt(p);
        const auto* home = player ? dynamic_cast<const StarSystem*>(player->m_pHomeSystem) : nullptr;
        if (!IsScenarioPlayer(server, player) || !home)
            continue;
        HolyLandsPlayerState state;
        state.m_PlayerId = static_cast<int32_t>(player->GetID());
        for (int32_t ring = 1; ring <= kRings; ++ring) {
            // The free system whose distance from home is nearest the ring's,
            // the earlier in system order on ties.
            const double wanted = RingDistance(ring);
            int32_t best = -1;
            double bestGap = 0.0;
            for (int32_t i = 0; i < systems; ++i) {
                const StarSystem* system = server.GetStarSystem(i);
                if (!system || taken[static_cast<size_t>(i)])
                    continue;
                const double dx = static_cast<double>(system->m_Position.x) - home->m_Position.x;
                const double dy = static_cast<double>(system->m_Position.y) - home->m_Position.y;
                const double dz = static_cast<double>(system->m_Position.z) - home->m_Position.z;
                // The gap counts both ways. For ring 1 at distance 15, systems at 12 and 19 have
                // gaps of 3 and 4, so the one at 12 is chosen.
                const double gap = std::fabs(std::sqrt(dx * dx + dy * dy + dz * dz) - wanted);
                if (best < 0 || gap < bestGap) {
                    best = i;
                    bestGap = gap;
                }
            }
            // No free system is left, so this ring stays empty and the player has fewer to hold.
            // Its state is stored even if the list ends up empty.
            if (best < 0)
                continue;
            taken[static_cast<size_t>(best)] = true;
            StarSystem* chosen = server.GetStarSystem(best);
            PrepareHolySystem(player, chosen);
            state.m_HolySystems.push_back(static_cast<int32_t>(chosen->GetID()));
        }
        m_PlayerStates.push_back(std::move(state));
    }
}

void SVSOHolyLands::PrepareHolySystem(StrategyPlayer* player, StarSystem* system)
{
    if (!player || !system)
        return;
    ClampClimate(player, system);
    const sv_System place = SystemHandle(system);
    // Only small systems are resized, while the resources below are always replaced. Neither is
    // repeated later: the refresh event touches the climate alone.
    if (sv_GetSystemSize(&place) < 8)
        sv_SetSystemSize(&place, static_cast<int>(sv_Random(8, 10)));
    sv_SetSystemResources(&place, static_cast<int>(sv_Random(6000, 9000)));
}

void SVSOHolyLands::RefreshHolyClimates(StrategyServer& server)
{
    const NetworkIDMap& ids = *server.GetNetworkIDMap();
    for (const HolyLandsPlayerState& state : m_PlayerStates) {
        StrategyPlayer* player = server.FindPlayer(static_cast<uint32_t>(state.m_PlayerId));
        if (!player)
            continue;
        // Once a system has an owner its climate is left alone; until then it is kept suited to
        // the player it is holy to, who may not be the one that takes it.
        for (int32_t id : state.m_HolySystems)
            if (StarSystem* system = LookupSystem(ids, id); system && !system->GetOwner())
                ClampClimate(player, system);
    }
}

// Rebuilds each list from nothing, so an objective falls back from holding to finding when a
// system is lost. If the player owns its first and third systems, the list shows hold, find, hold,
// and the fourth and fifth stay hidden while they are not owned.
void SVSOHolyLands::UpdateAllHolyObjectives(StrategyServer& server)
{
    const NetworkIDMap& ids = *server.GetNetworkIDMap();
    const int32_t turn = server.GetCurrentTurn();
    for (const HolyLandsPlayerState& state : m_PlayerStates) {
        StrategyPlayer* player = server.FindPlayer(static_cast<uint32_t>(state.m_PlayerId));
        if (!player)
            continue;
        const sv_Player handle = Handle(player);
        // Each holy system yields at most one objective, so erasing as many slots as there are
        // systems covers whatever the previous run listed.
        for (int32_t n = 0; n < static_cast<int32_t>(state.m_HolySystems.size()); ++n)
            sv_ErasePlayerObjective(&handle, n);
        int32_t number = 0;
        bool listingUnowned = true;
        for (int32_t id : state.m_HolySystems) {
            StarSystem* system = LookupSystem(ids, id);
            if (!system)
                continue;
            std::string text;
            bool complete = false;
            if (system->GetOwner() == player) {
                // Acquired on turn 12 and seen on turn 15, a system has been held 3 turns and the
                // text says 7. The cap at kHoldTurns keeps the remainder from going negative.
                const int32_t held = std::min(turn - system->m_TurnAcquired, kHoldTurns);
                complete = held >= kHoldTurns;
                // The one-turn case has its own text because the general one takes the number as
                // an argument.
                if (complete)
                    text = Format(s_DoneObjective);
                else if (kHoldTurns - held == 1)
                    text = Format(s_HoldOneTurnObjective);
                else
                    text = Format(s_HoldTurnsObjective, std::to_string(kHoldTurns - held).c_str());
            } else if (listingUnowned) {
                // Only the next holy system still to take is shown.
                text = Format(s_FindObjective);
                listingUnowned = false;
            } else {
                continue;
            }
            const std::string description = system->m_Name + "\n" + text;
            NetworkID node;
            node.m_Id = system->GetID();
            sv_AddPlayerObjective(&handle, number);
            sv_SetPlayerObjectiveIcon(&handle, number, "");
            sv_SetPlayerObjectiveDescription(&handle, number, description.c_str());
            sv_SetPlayerObjectiveComplete(&handle, number, complete);
            sv_SetPlayerObjectiveStarMapNode(&handle, number, &node);
            // Advances only for systems that are listed, so the slots run from 0 without gaps even
            // when some are skipped.
            ++number;
        }
    }
}

bool SVSOHolyLands::CheckHolyVictory(StrategyServer& server)
{
    const NetworkIDMap& ids = *server.GetNetworkIDMap();
    bool won = false;
    // All winners are recorded before the game is ended once below, so players who finish on the
    // same turn share the victory.
    for (const HolyLandsPlayerState& state : m_PlayerStates) {
        StrategyPlayer* player = server.FindPlayer(static_cast<uint32_t>(state.m_PlayerId));
        if (!player || !state.HasHeldAll(ids, server.GetCurrentTurn()))
            continue;
        const sv_Player winner = Handle(player);
        sv_AddWinningPlayer(&winner);
        won = true;
    }
    if (won)
        server.EndGame();
    return won;
}

// Runs at each turn's end, so the warning repeats with a falling number while the player keeps its
// systems, and stops by itself when it loses one.
void SVSOHolyLands::PostNearVictoryAlarms(StrategyServer& server)
{
    const NetworkIDMap& ids = *server.GetNetworkIDMap();
    for (const HolyLandsPlayerState& state : m_PlayerStates) {
        const int32_t turns = state.TurnsToVictory(ids, server.GetCurrentTurn());
        StrategyPlayer* near = server.FindPlayer(static_cast<uint32_t>(state.m_PlayerId));
        if (!near || !IsNear(turns))
            continue;
        const char* name = near->m_Name.c_str();
        const std::string summary = Format(s_AlarmSummary, name);
        const std::string message = turns == 1 ? Format(s_AlarmOneTurn, name)
                                               : Format(s_AlarmTurns, name, std::to_string(turns).c_str());
        for (int32_t p = 0; p < server.GetPlayerCount(); ++p) {
            StrategyPlayer* other = server.GetPlayerAt(p);
            if (IsScenarioPlayer(server, other) && other != near)
                server.PostEventToPlayer(other, kAlarmEvent, summary, message, nullptr);
        }
    }
}

// Worked out from the server's present state on each call, so the answer changes as soon as a holy
// system changes hands. A player without a state gets the neutral 1.
double SVSOHolyLands::RivalFactor(uint32_t playerId) const
{
    const StrategyServer* server = GetScenarioServer();
    const HolyLandsPlayerState* state = FindPlayerState(static_cast<int32_t>(playerId));
    if (!server || !state)
        return 1.0;
    return IsNear(state->TurnsToVictory(*server->GetNetworkIDMap(), server->GetCurrentTurn())) ? 0.0 : 1.0;
}

void SVSOHolyLands::InstallRivalFactor(StrategyServer& server, IStrategyClient* client)
{
    // The AI is given this object's address, so it has to outlive every AI. Being static and
    // without data, it can serve them all.
    static Rival s_Rival;
    if (!client)
        return;
    // The client must be on the script stack before its AI context is read from the top. The early
    // return lies before the push, so every push is matched by the pop at the end.
    PushScriptClient(client);
    IStrategyClient* top = ScriptClientStack::Current();
    if (auto* ai = top ? dynamic_cast<AIPlayerContext*>(top->GetAIContext()) : nullptr)
        ai->AddExtraFactor(&s_Rival);
    PopScriptClient();
}

// Works on the client's own copy of the galaxy, while the turns to victory come from the server. A
// client that is not a StrategyClient is ignored, and one without an AI context passes through
// unchanged.
void SVSOHolyLands::DirectAI(StrategyServer& server, IStrategyClient* client)
{
    auto* view = dynamic_cast<StrategyClient*>(client);
    if (!view)
        return;
    PushScriptClient(client);
    auto* ai = dynamic_cast<AIPlayerContext*>(
        ScriptClientStack::Current() ? ScriptClientStack::Current()->GetAIContext() : nullptr);
    const StrategyPlayer* self = view->FindPlayerById(static_cast<int32_t>(client->GetPlayerId()));
    if (ai) {
        if (const HolyLandsPlayerState* own = FindPlayerState(static_cast<int32_t>(client->GetPlayerId())))
            for (int32_t id : own->m_HolySystems)
                if (const auto* system = dynamic_cast<StarSystem*>(ai->FindObject(static_cast<uint32_t>(id))))
                    ai->SetSystemGoalFactor(system, kHolyGoalFactor);
        const NetworkIDMap& ids = *server.GetNetworkIDMap();
        for (const HolyLandsPlayerState& state : m_PlayerStates) {
            if (!IsNear(state.TurnsToVictory(ids, server.GetCurrentTurn())))
                continue;
            // The near player as this client knows it.
            const StrategyPlayer* near = view->FindPlayerById(state.m_PlayerId);
            // Only a near player towards whom this player's relation value is 0 is acted against;
            // one missing from the client's view is skipped.
            if (!near || !self || self->RelationTo(near) != 0)
                continue;
            for (int32_t i = 0; i < view->GetSystemCount(); ++i) {
                const StarSystem* system = view->GetStarSystem(i);
                // The owner is compared by pointer, so near has to come from this same view; a
                // player object from the server would never match.
                if (system && system->GetOwner() == near)
                    ai->SetPanicSystem(system->GetID());
            }
        }
    }
    PopScriptClient();
}
