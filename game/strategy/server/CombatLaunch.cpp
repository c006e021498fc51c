// The battle launch of a turn encounter on the machine that hosts the battle.
#include "game/strategy/server/CombatLaunch.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/defs/BadgeTable.h"
#include "game/strategy/galaxy/ServerSystem.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/SystemColourTable.h"
#include "game/strategy/model/CombatParticipantList.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/strategy/server/CombatServerLink.h"
#include "game/strategy/server/StrategyServer.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// A participant that looks on.
constexpr int32_t kObserverStatus = LaunchPlayerOptions::kObserverRole;
// The role of the non-player actor added for encounter entities.
constexpr int32_t kNonPlayerRole = LaunchPlayerOptions::kNonPlayerRole;
// Ships that a freighter's ability bit marks.
constexpr uint32_t kFreighterShipFlag = 0x80000;
// Node-space battles from this turn on carry the node-space kind bit.
constexpr int32_t kNodeSpaceKindTurn = 30;
// This is a bit number, not a mask: 1u << 11 puts 0x800 into the kind mask.
constexpr int32_t kNodeSpaceKindBit = 11;
// Compared with a squared length, so directions shorter than about 0.000345 in the map plane count
// as having no heading.
constexpr float kShortestHeading = 1.1920929e-7f;

// The three stances that mean a person is steering. Any other value, including the -1 of a missing
// reply, makes the participant computer-controlled.
bool IsHumanAction(int32_t action)
{
    return action == STANCE_OBSERVE || action == STANCE_FIGHT || action == STANCE_FIGHTIF;
}

int32_t ParticipantCount(const EncounterLaunchSource& encounter)
{
    // Signed, so that it compares directly with participant indices, which may be -1.
    return static_cast<int32_t>(encounter.m_Participants.size());
}

const char* PlayerName(const StrategyPlayer* player)
{
    return player ? player->m_Name.c_str() : "";
}

// The participants' actions from the replies of this encounter; -1 where a
// participant has none. Replies naming a participant the encounter does not
// have come from a confused or hostile peer: logged and skipped.
std::vector<int32_t> ActionsFromReplies(const EncounterLaunchSource& encounter,
                                        const CombatParticipantList& replies)
{
    // Indexed by participant, so the result is the same size as the encounter's list whatever the
    // replies contain.
    std::vector<int32_t> actions(encounter.m_Participants.size(), -1);
    for (const CombatParticipantList::Entry& entry : replies.m_Entries) {
        if (entry.m_Encounter != encounter.m_ID)
            continue;
        if (entry.m_Participant < 0 || entry.m_Participant >= ParticipantCount(encounter)) {
            LogWarningLevel(2, "LaunchCombat: Reply for participant %d of encounter %d, which has %d.\n",
                            entry.m_Participant, encounter.m_ID, ParticipantCount(encounter));
            continue;
        }
        // The first reply of a participant counts, as a lookup by key finds it.
        if (actions[static_cast<size_t>(entry.m_Participant)] < 0)
            actions[static_cast<size_t>(entry.m_Participant)] = entry.m_Decision;
    }
    return actions;
}

uint32_t BitOfPlayer(const StrategyPlayer* player)
{
    // Zero for no player, which matches no bit when tested against a team mask.
    return player ? player->GetPlayerBit() : 0u;
}

// Whether the battle keeps its planet: a system with an owner does, unless the
// kinds say otherwise (a group-2 kind keeps it, else a group-1 kind takes it).
bool HasNoPlanet(const EncounterLaunchSource& encounter, uint32_t kindMask)
{
    if (!encounter.m_pSystem)
        return true;
    // The owner gives the default answer and the kinds can overrule it both ways: an unowned
    // system with a group 2 kind keeps its planet, while an owned one with just a group 1 kind
    // loses it. With both groups present, group 2 wins.
    bool noPlanet = encounter.m_pSystem->GetOwner() == nullptr;
    if (kindMask == 0)
        return noPlanet;
    bool groupTwo = false;
    bool groupOne = false;
    for (int32_t kind = 0; kind < kEncounterKindCount; ++kind) {
        if ((kindMask & (1u << kind)) == 0)
            continue;
        const int32_t group = EncounterKindGroup(kind);
        groupTwo = groupTwo || group == 2;
        groupOne = groupOne || group == 1;
    }
    if (groupTwo)
        return false;
    if (groupOne)
        return true;
    return noPlanet;
}

bool AIIgnoresPlanet(const EncounterLaunchSource& encounter, int32_t index, bool hasPlanet)
{
    const StrategyPlayer* player = encounter.m_Participants[static_cast<size_t>(index)].m_pPlayer;
    // Computer, human and missing players differ here: the answer is true only for a participant
    // with a player who is not an NPC, in a battle that has a planet and no NPC among the other
    // participants.
    if (!player || !hasPlanet || player->IsNPC())
        return false;
    for (int32_t i = 0; i < ParticipantCount(encounter); ++i) {
        const StrategyPlayer* other = encounter.m_Participants[static_cast<size_t>(i)].m_pPlayer;
        if (i != index && other && other->IsNPC())
            return false;
    }
    return true;
}

// The non-player actor of encounter entities: the game's non-player player.
StrategyPlayer* FindNonPlayerActor(const StrategyServer* server)
{
    return server ? server->GetNPCPlayer() : nullptr;
}

// The defending owner's ships-in-sight count of one other participant.
int32_t CountShipsInSight(const EncounterLaunchSource::Participant& other, const StrategyPlayer* defender)
{
    int32_t count = 0;
    for (size_t f = 0; f < other.m_Fleets.size(); ++f) {
        const StarFleet* fleet = other.m_Fleets[f];
        if (!fleet)
            continue;
        // The visibility list may be shorter than the fleet list or hold a negative entry; either
        // way the fleet's own sensor level for the defender is used instead.
        int32_t level = f < other.m_FleetVisibility.size() ? other.m_FleetVisibility[f] : -1;
        if (level < 0)
            level = static_cast<int32_t>(fleet->GetSensorLevelA(defender->GetPlayerIndex()));
        // An attacker's fleets count even when unseen: four ships at level 0 add 4 for an attacker
        // and nothing for anyone else.
        if (level > 0 || other.m_bAttacker)
            count += fleet->GetShipCount();
    }
    return count;
}

// Turns the system's owner towards the largest hostile force in sight by copying that
// participant's approach angle. It needs the records of all participants in place, since it
// indexes out.m_Players by participant index. Without an owner, or with an owner who takes no
// part, nothing changes.
void ReactToApproach(const EncounterLaunchSource& encounter, EncounterLaunchParams& out)
{
    const StrategyPlayer* defender = encounter.m_pSystem ? encounter.m_pSystem->GetOwner() : nullptr;
    if (!defender)
        return;
    int32_t defenderIndex = -1;
    for (int32_t i = 0; i < ParticipantCount(encounter) && defenderIndex < 0; ++i)
        if (encounter.m_Participants[static_cast<size_t>(i)].m_pPlayer == defender)
            defenderIndex = i;
    if (defenderIndex < 0)
        return;
    LogPrint(3, "Encounter: Defending player %s (%i) searching for approaching enemies.\n",
             PlayerName(defender), defenderIndex);
    const uint32_t defenderBit = BitOfPlayer(defender);
    int32_t best = -1;
    int32_t bestCount = 0;
    for (int32_t i = 0; i < ParticipantCount(encounter); ++i) {
        const EncounterLaunchSource::Participant& other = encounter.m_Participants[static_cast<size_t>(i)];
        if (i == defenderIndex || !other.m_pPlayer || other.m_pPlayer == defender)
            continue;
        // The other player's own masks are tested: whoever lists the defender as an ally or under
        // non-aggression is not seen as an approaching enemy.
        if ((other.m_pPlayer->m_Team.m_AllianceMask & defenderBit) != 0 ||
            (other.m_pPlayer->m_Team.m_NonAggressionMask & defenderBit) != 0)
            continue;
        const int32_t count = CountShipsInSight(other, defender);
        // The strict comparison keeps the earlier participant on a tie and never picks one with no
        // ships in sight: counts of 3, 5 and 5 choose the second.
        if (count > bestCount) {
            best = i;
            bestCount = count;
        }
    }
    // Nobody hostile is in sight, so the defender keeps the angle from its own fleet.
    if (best < 0)
        return;
    out.m_Players[static_cast<size_t>(defenderIndex)].m_ApproachAngle =
        out.m_Players[static_cast<size_t>(best)].m_ApproachAngle;
    LogPrint(3, "Encounter: Defending player %s (%i) reacting to player %s (%i) approach.\n",
             PlayerName(defender), defenderIndex,
             PlayerName(encounter.m_Participants[static_cast<size_t>(best)].m_pPlayer), best);
}

// Writes one relation per pair of participants into a flat triangle. Two participants of the same
// player get 2, others get what the lower-numbered one holds towards the higher-numbered one.
void FillRelations(const EncounterLaunchSource& encounter, const std::vector<int32_t>& actions,
                   EncounterLaunchParams& out)
{
    const int32_t n = ParticipantCount(encounter);
    // Each pair is stored once, so 4 participants need 4 * 3 / 2 = 6 entries.
    out.m_Relations.assign(static_cast<size_t>(n * (n - 1) / 2), 0);
    auto actionOf = [&](int32_t i) {
        const int32_t action = actions[static_cast<size_t>(i)];
        // A participant without a reply counts as ignoring when it is an observer and as automatic
        // otherwise, so silence never makes peace.
        if (action >= 0)
            return action;
        return encounter.m_Participants[static_cast<size_t>(i)].m_Status == kObserverStatus
                   ? static_cast<int32_t>(STANCE_IGNORE)
                   : static_cast<int32_t>(STANCE_AUTO);
    };
    for (int32_t j = 1; j < n; ++j) {
        for (int32_t i = 0; i < j; ++i) {
            const StrategyPlayer* a = encounter.m_Participants[static_cast<size_t>(i)].m_pPlayer;
            const StrategyPlayer* b = encounter.m_Participants[static_cast<size_t>(j)].m_pPlayer;
            int32_t relation = a == b ? 2 : (a ? a->RelationTo(b) : 0);
            // Peace for this battle takes both sides: relation 0 rises to 1 only if both chose the
            // automatic peace stance. Other relations are left alone.
            if (relation == 0 && actionOf(i) == STANCE_AUTOPEACE && actionOf(j) == STANCE_AUTOPEACE)
                relation = 1;
            // With i below j the index runs without gaps: pair (0,1) is 0, (0,2) is 1, (1,2) is 2,
            // and (1,3) is 1 + 3 = 4. A reader of the list has to use the same formula.
            out.m_Relations[static_cast<size_t>(i + j * (j - 1) / 2)] = relation;
        }
    }
}

// One participant's record and ships.
void AddParticipant(const EncounterLaunchSource& encounter, int32_t index,
                    const std::vector<int32_t>& actions, bool hasPlanet, EncounterLaunchParams& out)
{
    const EncounterLaunchSource::Participant& participant =
        encounter.m_Participants[static_cast<size_t>(index)];
    StrategyPlayer* player = participant.m_pPlayer;
    LaunchPlayerOptions options;
    // A participant without a player keeps the default name, id and species, but still gets its
    // role, ships and control flag below.
    if (player) {
        options.m_Name = player->m_Name;
        options.m_PlayerId = player->GetID();
        options.m_Species = player->m_Species;
        options.m_bRebelAI = player->IsRebelAI();
        options.m_PlanetDamageModifier = player->m_pddm;
        options.m_GateTraffic = player->m_GateTraffic;
        options.m_GateCapacity = player->GetGateCapacity();
        options.m_CombatTechs = player->m_CombatTechs;
    }
    options.m_Role = participant.m_Status;
    options.m_bAttacker = participant.m_bAttacker;

    // The approach: from the leading fleet (else the first) to the battle.
    const StarFleet* leader = participant.m_pMainFleet;
    if (!leader && !participant.m_Fleets.empty())
        leader = participant.m_Fleets.front();
    Vec3 approach;
    if (leader)
        approach =
            Vec3(encounter.m_Position.x - leader->m_Position.x, encounter.m_Position.y - leader->m_Position.y,
                 encounter.m_Position.z - leader->m_Position.z);
    options.m_ApproachAngle = HeadingInMapPlane(approach);
    if (participant.m_pMainFleet)
        options.m_Formation = participant.m_pMainFleet->m_Layout.m_FormationPoints;

    // The ships, in fleet order.
    int32_t gathered = 0;
    // Compared with the fleets' own ship counts afterwards; the two differ when a fleet holds an
    // empty ship slot, which is skipped and logged.
    int32_t added = 0;
    // Arrival modes are set only for a trade raid at a system. Attackers arrive as raiders. For
    // the others, fleets with a second location split into freighters and escorts by ship flag,
    // and the remaining ships keep the default mode.
    const bool raidAtSystem = encounter.m_bTradeRaid && encounter.m_pSystem;
    for (const StarFleet* fleet : participant.m_Fleets) {
        if (!fleet)
            continue;
        gathered += fleet->GetShipCount();
        for (int32_t s = 0; s < fleet->GetShipCount(); ++s) {
            const StarShip* ship = fleet->GetShip(s);
            if (!ship)
                continue;
            ShipSpawnParams spawn;
            ShipLaunchParams::FillFromShip(ship, index, spawn.m_Ship);
            // The ship's encounter kind: the battle hands a kind's ships to
            // that kind's entity and keeps them out of the reserves.
            spawn.m_Ship.m_EncounterId = ship->m_EncounterId;
            // The number is the ship's place in the list for the whole battle, not within its
            // participant: after a first participant with three ships (0 to 2), the next one
            // starts at 3.
            spawn.m_Number = static_cast<int32_t>(out.m_Ships.size());
            if (raidAtSystem) {
                if (participant.m_bAttacker)
                    spawn.m_ArrivalMode = ShipSpawnParams::kArrivalRaider;
                else if (fleet->GetLocationOther())
                    spawn.m_ArrivalMode = ship->HasFlags(kFreighterShipFlag)
                                              ? ShipSpawnParams::kArrivalFreighter
                                              : ShipSpawnParams::kArrivalEscort;
            }
            // The battle reads the arrival mode as the ship's spawn role.
            spawn.m_Ship.m_SpawnRole = spawn.m_ArrivalMode;
            // The record is moved into the list and must not be read after this line.
            out.m_Ships.push_back(std::move(spawn));
            ++added;
        }
    }
    if (added != gathered)
        LogWarningLevel(2, "BuildEncounterLaunchParams:  Player has %d ships, but %d ships were added.\n",
                        gathered, added);

    // LaunchCombat has already rewritten the replies, so on that path a human stance is left only
    // for participants a client plays.
    options.m_bComputerControlled = !IsHumanAction(actions[static_cast<size_t>(index)]);
    if (!participant.m_bAttacker && player) {
        options.m_Color = player->m_Color;
        if (const BadgeEntry* avatar = FindRaceEntryByName(player->m_Avatar.c_str()))
            options.m_AvatarName = avatar->m_Name;
    }
    if (encounter.m_pSystem) {
        encounter.m_pSystem->FillPlanetContext(player, options.m_PlanetContext);
        options.m_bHasPlanetContext = true;
    }
    // The player's count of meetings with its largest fleet is kept by the
    // player records; until they do, every battle counts as the first.
    options.m_EncounterCount = 0;
    options.m_bAIIgnorePlanet = AIIgnoresPlanet(encounter, index, hasPlanet);
    // One record is added per participant, in order, so an index into m_Players is also the
    // participant's index. ReactToApproach and the planet's owner index depend on this.
    out.m_Players.push_back(std::move(options));
}

} // namespace

// The seed starts from the time, so launches differ from run to run. Either pointer may be null:
// LaunchCombat then logs and gives up without a combat server, and the parameters are built with
// turn 0 and zero time limits without a strategy server.
CombatLauncher::CombatLauncher(StrategyServer* server, ICombatServer* combatServer)
    : m_pServer(server), m_pCombatServer(combatServer), m_SeedState(RandomSeedFromTime())
{
}

// One step of a linear congruential generator. The unsigned product wraps at 32 bits, which is
// part of the method: state 0 gives 1013904223 and state 1 gives 1015568748. Each call moves the
// state on, so the order of the draws decides who gets which number.
uint32_t CombatLauncher::NextSeed()
{
    m_SeedState = m_SeedState * 1664525u + 1013904223u;
    return m_SeedState;
}

// The arguments of atan2 are x first, so the angle is measured from the y axis towards x: (0, 1)
// gives 0 and (1, 0) gives half of pi. The z part is ignored.
float HeadingInMapPlane(const Vec3& direction)
{
    float x = direction.x;
    float y = direction.y;
    // A direction that is almost zero, such as a fleet standing at the battle itself, is replaced
    // by the y axis and so gives heading 0.
    if (x * x + y * y < kShortestHeading) {
        x = 0.0f;
        y = 1.0f;
    }
    return std::atan2(x, y);
}

// Copies a turn encounter into the form the launch reads, keeping the participants in order
// because replies and client assignments name them by index. What is not set here keeps its
// default; with no fleet visibility filled in, for example, CountShipsInSight falls back to the
// sensor levels.
EncounterLaunchSource EncounterLaunchSource::FromStrategyEncounter(const TurnEncounter& encounter)
{
    EncounterLaunchSource source;
    source.m_ID = encounter.m_ID;
    source.m_pSystem = dynamic_cast<StarSystem*>(encounter.m_pSystem);
    source.m_bNodeSpace = encounter.m_bNodeSpace;
    // Without a star system the position keeps its default value.
    if (source.m_pSystem)
        source.m_Position = source.m_pSystem->m_Position;
    for (const TurnEncounter::Participant& entry : encounter.m_Participants) {
        Participant participant;
        participant.m_pPlayer = entry.m_pPlayer;
        participant.m_Status = entry.m_State;
        participant.m_Fleets = entry.m_Fleets;
        // The first fleet in the list leads, and with it decides both approach angle and
        // formation.
        participant.m_pMainFleet = entry.m_Fleets.empty() ? nullptr : entry.m_Fleets.front();
        source.m_Participants.push_back(std::move(participant));
    }
    source.m_LaunchMessages = encounter.m_LaunchMessages;
    source.m_KindMask = encounter.m_KindMask;
    source.m_CombatData = encounter.m_CombatData;
    return source;
}

// Launches one battle in three steps: clients are tied to participants, the replies are rewritten
// to match who is really connected, and the parameters are built from the rewritten replies.
// Faulty assignments and replies are logged and skipped, and the launch goes on without them.
void LaunchCombat(CombatLauncher& launcher, const EncounterLaunchSource& encounter,
                  const CombatParticipantList& replies, const std::vector<CombatClientAssignment>& clients)
{
    ICombatServer* combat = launcher.m_pCombatServer;
    if (!combat) {
        LogWarningLevel(2, "LaunchCombat: No combat server to launch encounter %d.\n", encounter.m_ID);
        return;
    }
    const int32_t participants = ParticipantCount(encounter);
    for (const CombatClientAssignment& assignment : clients) {
        // Index -1 is allowed and ties the client to no participant; anything lower or past the
        // end is refused.
        if (assignment.m_Participant < -1 || assignment.m_Participant >= participants) {
            LogWarningLevel(2, "LaunchCombat: Client %s assigned to participant %d of %d.\n",
                            assignment.m_ClientId.c_str(), assignment.m_Participant, participants);
            continue;
        }
        const int32_t client = combat->FindClientById(assignment.m_ClientId);
        if (client < 0) {
            LogWarningLevel(2, "LaunchCombat: Could not find client by id %s.\n",
                            assignment.m_ClientId.c_str());
            continue;
        }
        // Has to be done for all clients before the loop further down, which asks the combat
        // server who plays whom.
        combat->SetClientPlayer(client, assignment.m_Participant);
    }

    // Whoever no client plays is steered by the computer.
    CombatParticipantList adjusted;
    for (const CombatParticipantList::Entry& entry : replies.m_Entries) {
        if (entry.m_Encounter != encounter.m_ID)
            continue;
        if (entry.m_Participant < 0 || entry.m_Participant >= participants) {
            LogWarningLevel(2, "LaunchCombat: Reply for participant %d of encounter %d, which has %d.\n",
                            entry.m_Participant, encounter.m_ID, participants);
            continue;
        }
        // The caller's replies are constant, so the changed decision goes into a copy.
        CombatParticipantList::Entry copy = entry;
        // Human stances are first taken away from everyone. A participant that answered to fight
        // but has no client thus becomes automatic, or ignoring if it is an observer. Stances that
        // are not human pass through unchanged.
        if (IsHumanAction(copy.m_Decision)) {
            const bool observer =
                encounter.m_Participants[static_cast<size_t>(copy.m_Participant)].m_Status == kObserverStatus;
            copy.m_Decision = observer ? STANCE_IGNORE : STANCE_AUTO;
        }
        adjusted.m_Entries.push_back(copy);
    }
    // ... and whoever a client plays by a human.
    for (int32_t k = 0; k < combat->GetClientCount(); ++k) {
        const int32_t index = combat->GetClientPlayer(k);
        const StrategyPlayer* player = nullptr;
        // A client that plays nobody, or reports an index outside the list, changes no stance and
        // is just logged with an empty name.
        if (index >= 0 && index < participants) {
            const EncounterLaunchSource::Participant& participant =
                encounter.m_Participants[static_cast<size_t>(index)];
            player = participant.m_pPlayer;
            const int32_t action = participant.m_Status == kObserverStatus ? STANCE_OBSERVE : STANCE_FIGHT;
            CombatParticipantList::Entry* entry = adjusted.Find(encounter.m_ID, index);
            if (entry) {
                // A client's presence outweighs the earlier answer: even a participant that chose
                // automatic peace is set to fight, or to observe if that is its status.
                entry->m_Decision = action;
            } else {
                // A participant that never replied needs an entry of its own, or its missing
                // action would make it computer-controlled despite its client.
                CombatParticipantList::Entry added;
                added.m_Encounter = encounter.m_ID;
                added.m_Participant = index;
                added.m_Decision = action;
                adjusted.m_Entries.push_back(added);
            }
        }
        LogPrint(3, "LaunchCombat: Client %d controlling player %d (%s)\n", k, index, PlayerName(player));
    }

    EncounterLaunchParams params;
    BuildEncounterLaunchParams(launcher, encounter, adjusted, params);
    // A refusal is only logged; the caller gets no result to act on.
    if (!combat->Launch(params))
        LogWarningLevel(2, "LaunchCombat: The combat server refused to launch encounter %d.\n",
                        encounter.m_ID);
}

void BuildEncounterLaunchParams(CombatLauncher& launcher, const EncounterLaunchSource& encounter,
                                const CombatParticipantList& replies, EncounterLaunchParams& out)
{
    // Starts from a clean record, so nothing from an earlier use of the same object is carried
    // over.
    out = EncounterLaunchParams();
    const StrategyServer* server = launcher.m_pServer;
    StarSystem* system = encounter.m_pSystem;
    const int32_t turn = server ? server->GetCurrentTurn() : 0;

    // A battle away from any system takes a random number as its index, so it draws two seeds
    // where a battle at a system draws one.
    out.m_SystemIndex = system ? system->m_Index : static_cast<int32_t>(launcher.NextSeed());
    out.m_RandomSeed = launcher.NextSeed();
    out.m_NodeLinks = encounter.m_NodeLinks;
    out.m_Title = encounter.m_Title;
    // A system decides the mission before the node-space flag is looked at; the flag only chooses
    // between the two missions outside systems.
    if (system)
        out.m_MissionFile = EncounterLaunchParams::kInSystemMission;
    else
        out.m_MissionFile = encounter.m_bNodeSpace ? EncounterLaunchParams::kNodeSpaceMission
                                                   : EncounterLaunchParams::kDeepSpaceMission;
    out.m_bNodeSpace = encounter.m_bNodeSpace;
    out.m_StrategyTurn = turn;
    out.m_TimerValue = server ? server->GetTimers().m_StrategyTurnLimit : 0.0f;
    out.m_CombatTimeLimit = server ? server->GetTimers().m_CombatLimit : 0.0f;
    out.m_ExtraList = encounter.m_SecondList;
    out.m_LaunchMessages = encounter.m_LaunchMessages;

    // Bit 0 is dropped, so a mask holding nothing but kind 0 becomes empty and brings in no
    // non-player actor.
    uint32_t kindMask = encounter.m_KindMask & ~1u;
    // From turn 30 on, a node-space battle has a mask that is not zero even if the encounter had
    // none, so the actor block at the end runs for it.
    if (encounter.m_bNodeSpace && turn >= kNodeSpaceKindTurn)
        kindMask |= 1u << kNodeSpaceKindBit;
    // Worked out after the mask is final, since the kinds can overrule the owner in deciding about
    // the planet.
    out.m_bNoPlanet = HasNoPlanet(encounter, kindMask);

    const std::vector<int32_t> actions = ActionsFromReplies(encounter, replies);
    const bool hasPlanet = system && !out.m_bNoPlanet;
    // All participants come before the two calls that follow: ReactToApproach reads their angles
    // from the finished records.
    for (int32_t i = 0; i < ParticipantCount(encounter); ++i)
        AddParticipant(encounter, i, actions, hasPlanet, out);

    ReactToApproach(encounter, out);
    FillRelations(encounter, actions, out);

    if (system) {
        if (launcher.m_pColourTable)
            out.m_StarColourName = launcher.m_pColourTable->FindColourName(system->m_Colour);
        const StrategyPlayer* owner = system->GetOwner();
        // The index is -1 for an unowned system. An owner who is not among the participants is
        // logged and gets index 0.
        int32_t ownerIndex = -1;
        if (owner) {
            ownerIndex = 0;
            bool found = false;
            for (int32_t i = 0; i < ParticipantCount(encounter) && !found; ++i) {
                if (encounter.m_Participants[static_cast<size_t>(i)].m_pPlayer == owner) {
                    ownerIndex = i;
                    found = true;
                }
            }
            if (!found)
                LogWarningLevel(2, "MapPlayerIndexToEncounter: strat player not found\n");
        }
        // The planet record is filled for every system, whatever m_bNoPlanet came out as, so the
        // two flags answer different questions and must be read separately.
        out.m_bHasPlanet = true;
        out.m_Planet.m_OwnerIndex = ownerIndex;
        out.m_Planet.m_SystemName = system->m_Name;
        out.m_Planet.m_Figures = system->GetCombatPlanetFigures();
        out.m_Planet.m_SystemId = system->GetID();
        if (server && server->IsSwarmLarvaSystem(system))
            out.m_Planet.m_EncounterVariant = 1;
        if (const auto* serverSystem = dynamic_cast<const ServerSystem*>(system))
            out.m_TerrainFlags = serverSystem->m_TerrainFlags;
    } else {
        // Away from a system there is no planet at all, and the planet record is left at its
        // defaults.
        out.m_bNoPlanet = true;
        out.m_bHasPlanet = false;
        out.m_Planet = LaunchPlanet();
    }

    if (kindMask != 0) {
        // Encounter entities need a player to belong to. If the game's non-player player already
        // takes part, its index is used; otherwise a record for it is added after the
        // participants.
        const StrategyPlayer* actor = FindNonPlayerActor(server);
        int32_t actorIndex = -1;
        for (int32_t i = 0; i < ParticipantCount(encounter) && actorIndex < 0; ++i)
            if (actor && encounter.m_Participants[static_cast<size_t>(i)].m_pPlayer == actor)
                actorIndex = i;
        if (actorIndex < 0) {
            LaunchPlayerOptions options;
            // With no such player in the game the record is still added, with id 0 and species 0.
            options.m_PlayerId = actor ? actor->GetID() : 0u;
            options.m_Species = actor ? actor->m_Species : 0;
            options.m_Role = kNonPlayerRole;
            options.m_bComputerControlled = true;
            // The added actor has no fleet to derive a heading from and borrows the first
            // participant's, or 0 if there are no participants.
            options.m_ApproachAngle = out.m_Players.empty() ? 0.0f : out.m_Players.front().m_ApproachAngle;
            options.m_Color.m_Red = options.m_Color.m_Green = options.m_Color.m_Blue =
                options.m_Color.m_Alpha = 1.0f;
            // Read before the record is pushed, so it equals the place the record gets: with three
            // participants the actor becomes index 3. Their own indices do not move.
            actorIndex = static_cast<int32_t>(out.m_Players.size());
            out.m_Players.push_back(std::move(options));
        }
        out.m_bHasEncounter = true;
        out.m_Encounter.m_NonPlayerIndex = actorIndex;
        out.m_Encounter.m_KindMask = kindMask;
        // Walks the kinds in rising order, so the lists below come out sorted by kind whatever
        // order the encounter stored them in.
        for (int32_t kind = 0; kind < kEncounterKindCount; ++kind) {
            if ((kindMask & (1u << kind)) == 0)
                continue;
            for (const EncounterLaunchSource::EncounterObject& object : encounter.m_Objects) {
                if (object.m_Kind == kind) {
                    // Ids and kinds are parallel lists and must grow together. Only the first
                    // object of a kind is taken, and a kind without an object adds nothing.
                    out.m_Encounter.m_ObjectIds.push_back(object.m_ObjectId);
                    out.m_Encounter.m_ObjectKinds.push_back(kind);
                    break;
                }
            }
            for (const EncounterCombatData& data : encounter.m_CombatData)
                if (data.GetKind() == kind) {
                    // Again the first match of the kind only. Since a kind may lack an object or
                    // data, this list need not line up with the two above; its entries carry their
                    // own kind.
                    out.m_Encounter.m_CombatData.push_back(data);
                    break;
                }
        }
    }
}
