// Two processes fight the same battle at a colony of the second player for
// 120 s: carriers of every shipped rider weapon attack, the shuttle carriers
// the planet (their shuttles land, strafe, carry off population, lift off
// and dock again), the others the defenders' fleet (node and strike riders
// fly at it, boarding pods latch on). Both machines must agree on every
// frame's sums and on what the strategy side reads from the battle: the
// captured population and the shuttles still away.
#include "game/combat/munitions/AssaultShuttle.h"
#include "game/combat/munitions/BoardingPod.h"
#include "game/combat/munitions/RiderBase.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/FileSystem.h"
#include "engine/core/FloatVec.h"
#include "engine/core/MathOps.h"
#include "engine/net/BitStream.h"
#include "game/combat/entities/Gun.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/ShipWeapons.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/CombatShipCommands.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/PlagueTypes.h"
#include "game/defs/Weapon.h"

#include "MunitionsLockstepRig.h"
#include "TestSupport.h"
#include "game/combat/session/BattleTestSupport.h"
#include "game/combat/session/ProofBattleScript.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace riderlockstep {

using fvec::Length;

// At 1/30 s a step, the 3600 frames below make 120 s; changing either value changes how much
// battle the counts at the end cover.
constexpr float kFrame = 1.0f / 30.0f;
constexpr int32_t kFrames = 3600; // 120 s
const char* const kEnvironment = "riders.combat";

// One attacking ship: the file its mission section is written to, the two rider weapons mounted in
// it, its order and where it starts. The position in kCarriers matters, because RunBattle pairs
// entry i with the i-th carrier it finds.
struct CarrierDesign {
    const char* m_Section;
    const char* m_Weapons[2];
    // True sends the ship at the planet before the first frame; false makes it wait until frame 30
    // and then go for a ship of the fleet.
    bool m_bAtPlanet;
    float m_X;
    float m_Y;
};

// Every shipped rider weapon aboard the attackers: the shuttle carriers north
// of the planet, the strike and pod carriers within reach of the fleet to
// its south.
const CarrierDesign kCarriers[] = {
    {"RDRShuttles.shipsection", {"brd_shuttle", "rdr_prisoner"}, true, -450.0f, 2700.0f},
    {"RDRShuttles2.shipsection", {"brd_shuttle", "brd_shuttle"}, true, -150.0f, 2700.0f},
    {"RDRBio.shipsection", {"rdr_bio", "rdr_bio"}, true, 150.0f, 2700.0f},
    {"RDRStrike.shipsection", {"rdr_strike", "rdr_node"}, false, 1500.0f, -1500.0f},
    {"RDRPods.shipsection", {"brd_pod", "brd_pod"}, false, -1500.0f, -1600.0f},
    {"RDRPods2.shipsection", {"brd_pod", "brd_pod"}, false, -1200.0f, -1700.0f},
};
// RunBattle gives the second and third of these ships special crews, and does so only if at least
// three are found, so a smaller number would leave both boarding outcomes unprepared.
constexpr int32_t kDefenders = 3;
const char* const kDefenderSection = "RDRCruiser.shipsection";

// Players are numbered from 1 in this text but from 0 in the battle: a block for player 1 turns up
// under GetPlayer(0).
std::string ShipBlock(int32_t player, const char* section, float x, float y, const char* heading)
{
    return std::string("Ship\n{\n  player ") + std::to_string(player) +
           "\n  species Human\n  section_mission " + section + "\n  section_command " +
           proofbattle::kCommandSection + "\n  section_engine " + proofbattle::kEngineSection + "\n  pos \"" +
           std::to_string(x) + " " + std::to_string(y) + " 0\"\n  rot \"0 " + heading + " 0\"\n}\n";
}

// Carriers are written in the order of kCarriers, which RunBattle relies on when it hands out
// orders by index.
bool WriteContent()
{
    bool ok = true;
    std::string environment = "CombatEnv\n{\n  local_star 0\n}\n\n";
    for (const CarrierDesign& carrier : kCarriers) {
        const proofbattle::ProofDesign design{"", {carrier.m_Weapons[0], carrier.m_Weapons[1]}};
        // The write stands left of the && so that it still runs after an earlier one has failed;
        // ok then stays false to the end.
        ok = proofbattle::WriteProofFile(carrier.m_Section, proofbattle::ProofSectionText(design)) && ok;
        environment += ShipBlock(1, carrier.m_Section, carrier.m_X, carrier.m_Y, "180");
    }
    // Cruisers: a destroyer never takes a pod.
    const proofbattle::ProofDesign defender{"", {"las_red", "las_red"}};
    std::string text = proofbattle::ProofSectionText(defender);
    // 23 is the length of "section_class destroyer". The proof text must contain exactly that
    // wording, since replace throws std::out_of_range when find comes back with npos.
    text.replace(text.find("section_class destroyer"), 23, "section_class cruiser");
    ok = proofbattle::WriteProofFile(kDefenderSection, text) && ok;
    // The defenders stand 400 units apart in a row: x is -400, 0 and 400 for i of 0, 1 and 2.
    for (int32_t i = 0; i < kDefenders; ++i)
        environment += ShipBlock(2, kDefenderSection, 400.0f * static_cast<float>(i) - 400.0f, -3000.0f, "0");
    return proofbattle::WriteProofFile(kEnvironment, environment) && ok;
}

// The colony goes to index 1, the same side that the environment file calls player 2.
CombatLaunchParams RiderLaunch()
{
    CombatLaunchParams launch = proofbattle::ProofLaunch();
    launch.m_EnvironmentName = kEnvironment;
    CombatPlanetFigures figures;
    figures.m_Population = 250000000.0f;
    figures.m_Infrastructure = 0.6f;
    figures.m_Suitability = 9.0f;
    figures.m_Resources = 40;
    launch.m_Players[1].m_bHasPlanet = true;
    launch.SetPlanet(1, "Anvil", figures, 0);
    return launch;
}

// Gives the order as a command through ExecuteCommand instead of setting a target on the ship.
// Only the attacker's ship ID is filled in; the other fields keep their defaults.
void Attack(GameCombatSim& battle, ShipBase& ship, Actor& target)
{
    CombatCommandShipAttack attack;
    BankTargetedId attacker;
    attacker.m_ShipId = static_cast<int32_t>(ship.GetID());
    attack.m_Attackers.push_back(attacker);
    attack.m_TargetId = static_cast<int32_t>(target.GetID());
    attack.m_TargetFlags = 2;
    battle.ExecuteCommand(attack);
}

// A pod seen latched on, and the ship it boards.
struct Boarder {
    // Both are held as references because the pod or the ship may be destroyed before the next
    // frame looks at them.
    NetworkObjectRef m_Pod;
    NetworkObjectRef m_Ship;
};

// The tallies of one battle. The sets hold IDs or class names, so a craft seen in thousands of
// frames still counts once. m_Aboard is different: it holds just the pods that are latched on now,
// and entries leave it when their fight is over.
struct Seen {
    std::set<uint32_t> m_Launched;
    std::set<std::string> m_Kinds;
    std::set<uint32_t> m_Boarders;
    std::map<uint32_t, Boarder> m_Aboard;
    uint32_t m_BoardingsWon = 0;
    uint32_t m_BoardingsLost = 0;
    // The largest number of ground units seen on the planet in one frame, not the sum of all
    // landings.
    uint32_t m_Landings = 0;
    uint32_t m_Returns = 0;
    uint32_t m_Docked = 0;
};

// One machine's battle: every frame's sums, then what it saw and what the
// strategy side reads.
std::vector<uint32_t> RunBattle(const std::vector<uint8_t>& bytes, int32_t localPlayer)
{
    // The layout is fixed: kFrames sums, one per frame, then 13 counts at set offsets, then two
    // values for each away group. The test reads the counts by index, so a new one inserted among
    // them shifts all that follow.
    std::vector<uint32_t> out;
    // The launch is rebuilt from its serialized bytes, so the battle starts from what Write and
    // Read carry across and not from an object in memory.
    BitStream in(static_cast<const void*>(bytes.data()), static_cast<int32_t>(bytes.size()));
    CombatLaunchParams launch;
    launch.Read(in);
    std::unique_ptr<GameCombatSim> battle;
    {
        battletest::LogCapture quiet(0);
        battle = GameCombatSim::Create(launch, localPlayer);
        if (std::getenv("QV_RIDER_TRACE") && localPlayer == 0) {
            FILE* log = fopen("/tmp/h-127-create.txt", "w");
            fputs(quiet.Text().c_str(), log);
            fclose(log);
        }
    }
    // An empty result is the sign of failure; the caller's size check then stops the test.
    if (!battle || !battle->GetCombatPlanet())
        return out;
    battletest::LogCapture quiet(0);
    // Tracing is left to the process of local player 0, so that the two do not write to one file.
    // In the other process trace stays null, which is why each use tests it first.
    FILE* trace = std::getenv("QV_RIDER_TRACE") && localPlayer == 0
                      ? fopen(std::getenv("QV_RIDER_TRACE"), "w")
                      : nullptr;
    Planet* planet = battle->GetCombatPlanet();
    const CombatPlayer* attackers = battle->GetPlayer(0);
    const CombatPlayer* defenders = battle->GetPlayer(1);
    std::vector<ShipBase*> carriers;
    std::vector<ShipBase*> fleet;
    // Riders are listed among the player's ships too. Leaving them out keeps index i here in step
    // with kCarriers[i], provided the list follows the order of the environment file.
    for (ShipBase* ship : attackers->m_Ships) {
        if (!ship->IsRider())
            carriers.push_back(ship);
    }
    for (ShipBase* ship : defenders->m_Ships) {
        if (!ship->IsRider())
            fleet.push_back(ship);
    }
    // The raw pointers in fleet serve for the crews and the orders of frame 30. These references
    // serve for the count at the end, by which time a ship may be gone.
    std::vector<NetworkObjectRef> fleetRefs;
    for (ShipBase* ship : fleet)
        fleetRefs.emplace_back(ship);
    for (size_t i = 0; i < carriers.size() && i < std::size(kCarriers); ++i) {
        // Craft launch only on the player's word: these launch whenever
        // ready, while the carriers' guns hold their fire, so that the craft
        // decide the fight.
        if (carriers[i]->GetWeapons()) {
            for (WeaponBank& bank : carriers[i]->GetWeapons()->GetBanks()) {
                const Weapon* weapon = bank.GetWeapon();
                // A bank without a weapon holds its fire as well; only banks with a rider payload
                // are free to launch.
                bank.SetHoldFire(!weapon || weapon->m_PayloadKind != PAYLOAD_RIDER);
            }
        }
        if (kCarriers[i].m_bAtPlanet)
            Attack(*battle, *carriers[i], *planet);
    }
    Seen seen;
    std::map<uint32_t, int32_t> lastState;
    // The colony holds its missiles: the test watches the craft, not the defence.
    planet->SetHoldFire(true);
    // The pods of the first pod carrier meet a crew they overwhelm, those of
    // the second one that throws every boarder off.
    if (fleet.size() >= 3) {
        // The orders of frame 30 pick fleet[i % 3]: the pod carriers are entries 4 and 5, so 4 % 3
        // = 1 sends the first to this ship and 5 % 3 = 2 sends the second to the next. The strike
        // carrier, entry 3, gets fleet[0]. Reordering kCarriers would break this pairing.
        fleet[1]->SetCrew(1);
        fleet[2]->SetCrew(4000);
    }
    for (int32_t frame = 0; frame < kFrames; ++frame) {
        // Once the sensors have found the fleet, the others go for it.
        if (frame == 30) {
            for (size_t i = 0; i < carriers.size() && i < std::size(kCarriers); ++i) {
                if (!kCarriers[i].m_bAtPlanet && !fleet.empty())
                    Attack(*battle, *carriers[i], *fleet[i % fleet.size()]);
            }
        }
        battle->Update(kFrame, true);
        // Pushed once per frame without exception, so that the index in out equals the frame
        // number when the two runs are compared.
        out.push_back(battle->SyncLogState());
        // Spawned and unspawned entities are joined into one copy, so a rider is found whichever
        // list it is in.
        std::vector<EntityBase*> entities(battle->GetSpawned());
        entities.insert(entities.end(), battle->GetUnspawned().begin(), battle->GetUnspawned().end());
        for (EntityBase* entity : entities) {
            auto* rider = dynamic_cast<RiderBase*>(entity);
            if (!rider)
                continue;
            if (rider->IsLaunched()) {
                seen.m_Launched.insert(rider->GetID());
                seen.m_Kinds.insert(rider->GetClassDesc().Name());
            }
            // Written afresh each frame the pod hangs on. The loop further down needs the ship
            // from here, because a pod that is gone can no longer name its target.
            if (auto* pod = dynamic_cast<BoardingPod*>(rider); pod && pod->IsAttached()) {
                seen.m_Boarders.insert(pod->GetID());
                Boarder& boarder = seen.m_Aboard[pod->GetID()];
                boarder.m_Pod.Assign(pod);
                boarder.m_Ship.Assign(pod->GetTarget());
            }
            if (auto* shuttle = dynamic_cast<AssaultShuttle*>(rider)) {
                const int32_t state = shuttle->GetState();
                // try_emplace leaves an existing entry alone, so found holds the state of the last
                // frame. On first sight it stores the current state, and no change is counted.
                auto found = lastState.try_emplace(shuttle->GetID(), state).first;
                if (state != found->second) {
                    // States are sampled once per frame, so these counters see the step from one
                    // sample to the next; a state entered and left within one update does not
                    // show.
                    if (state == AssaultShuttle::STATE_RETURNING &&
                        found->second == AssaultShuttle::STATE_APPROACHING)
                        ++seen.m_Returns;
                    if (state == AssaultShuttle::STATE_IDLE && found->second == AssaultShuttle::STATE_LANDING)
                        ++seen.m_Docked;
                    if (trace)
                        fprintf(trace, "frame %d shuttle %u state %d -> %d\n", frame, shuttle->GetID(),
                                found->second, state);
                    found->second = state;
                }
            }
        }
        // A pod gone from the hull of a ship its side now holds won its
        // fight; one gone from a ship that still fights for its owner lost.
        for (auto it = seen.m_Aboard.begin(); it != seen.m_Aboard.end();) {
            const auto* pod = it->second.m_Pod.GetAs<BoardingPod>();
            if (pod && pod->IsAttached() && !pod->HasDied()) {
                ++it;
                continue;
            }
            const auto* ship = it->second.m_Ship.GetAs<ShipBase>();
            // The winner is read from who holds the ship now. If the ship is gone or has died
            // under its old owner, the fight counts for neither side.
            if (ship && ship->GetPlayerIndex() == 0)
                ++seen.m_BoardingsWon;
            else if (ship && !ship->HasDied())
                ++seen.m_BoardingsLost;
            if (trace)
                fprintf(trace, "frame %d pod %u off ship of player %d\n", frame, it->first,
                        ship ? ship->GetPlayerIndex() : -9);
            // erase returns the next entry, which is why the loop head has no increment.
            it = seen.m_Aboard.erase(it);
        }
        seen.m_Landings =
            std::max<uint32_t>(seen.m_Landings, static_cast<uint32_t>(planet->GetGroundUnitCount()));
        if (trace && frame % 300 == 0) {
            int32_t riders = 0;
            for (EntityBase* entity : entities)
                riders += dynamic_cast<RiderBase*>(entity) ? 1 : 0;
            fprintf(trace, "frame %d pop %.0f units %d taken %d riders %d ships %zu\n", frame,
                    static_cast<double>(planet->GetPopulation()), planet->GetGroundUnitCount(),
                    battle->GetPlanetDamageTotal(), riders, attackers->m_Ships.size());
        }
    }
    if (trace)
        fclose(trace);
    uint32_t captured = 0;
    for (const NetworkObjectRef& ref : fleetRefs) {
        const auto* ship = ref.GetAs<ShipBase>();
        // Counts ships, while m_BoardingsWon counts pods: two pods leaving the same captured ship
        // give two wins but one capture.
        captured += ship && ship->GetPlayerIndex() == 0 ? 1u : 0u;
    }
    out.push_back(static_cast<uint32_t>(seen.m_Launched.size()));
    out.push_back(seen.m_Landings);
    out.push_back(seen.m_Returns);
    out.push_back(seen.m_Docked);
    out.push_back(static_cast<uint32_t>(battle->GetPlanetDamageTotal()));
    out.push_back(static_cast<uint32_t>(seen.m_Kinds.size()));
    out.push_back(static_cast<uint32_t>(seen.m_Boarders.size()));
    out.push_back(captured);
    out.push_back(seen.m_BoardingsWon);
    out.push_back(seen.m_BoardingsLost);
    int32_t plagueHits = 0;
    for (const PlagueHit& hit : planet->GetPlagueHitList().GetHits())
        plagueHits += hit.m_Kind == PLAGUE_BASIC ? hit.m_Hits : 0;
    out.push_back(static_cast<uint32_t>(plagueHits));
    // Both sizes go out before the groups, so the tail can be split again. Two flying groups and
    // one landed give 3600 + 13 + 2 * 3 = 3619 values.
    const std::vector<BoardingGroup> flying = battle->GetUndockedShuttles();
    const std::vector<BoardingGroup> landed = battle->GetPlanetAwayGroups();
    out.push_back(static_cast<uint32_t>(flying.size()));
    out.push_back(static_cast<uint32_t>(landed.size()));
    for (const std::vector<BoardingGroup>* groups : {&flying, &landed}) {
        for (const BoardingGroup& group : *groups) {
            out.push_back(static_cast<uint32_t>(group.m_OwnerShipId));
            out.push_back(static_cast<uint32_t>(group.m_Prisoners.GetTotal()));
        }
    }
    return out;
}

TEST(RiderLockstep, CarriersOfEveryRiderWeaponAttackAColonyAndAFleetAlikeOnTwoProcesses)
{
    qvtest::ScopedTempDir scratch;
    munitionsrig::LockstepWorld world;
    ASSERT_TRUE(world.Load());
    ASSERT_TRUE(WriteContent());
    EntityClassRegistry::RelinkHierarchy();
    std::vector<uint32_t> ours;
    std::vector<uint32_t> theirs;
    ASSERT_TRUE(munitionsrig::RunOnTwoMachines(RiderLaunch(), RunBattle, ours, theirs));

    // Guards the indexing below: the 13 counts must be there before ourEnd[12] is read.
    ASSERT_GE(ours.size(), static_cast<size_t>(kFrames) + 13);
    ASSERT_EQ(theirs.size(), ours.size());
    // Compares the frame sums alone; -1 means that no frame differs, and any other value names the
    // frame where the battles parted.
    EXPECT_EQ(munitionsrig::FirstDifference(ours, theirs, kFrames), -1);
    const std::vector<uint32_t> ourEnd(ours.begin() + kFrames, ours.end());
    const std::vector<uint32_t> theirEnd(theirs.begin() + kFrames, theirs.end());
    EXPECT_EQ(ourEnd, theirEnd) << "launches, landings, returns, captured population, away shuttles";
    printf(
        "launched %u (%u kinds), most down %u, lifted off %u, docked again %u, captured %u, pods aboard %u, "
        "ships taken %u, boardings won %u, lost %u, plague hits %u, flying %u, landed %u\n",
        ourEnd[0], ourEnd[5], ourEnd[1], ourEnd[2], ourEnd[3], ourEnd[4], ourEnd[6], ourEnd[7], ourEnd[8],
        ourEnd[9], ourEnd[10], ourEnd[11], ourEnd[12]);
    // Agreement is not enough, since two battles in which nothing happens would agree as well.
    // These lower bounds prove that the events took place. Kinds are entity class names, so two
    // weapons whose riders share a class count as one.
    EXPECT_GE(ourEnd[5], 4u) << "shuttles, biomissiles, node riders and pods launched";
    EXPECT_GE(ourEnd[1], 1u) << "shuttles landed on the planet";
    EXPECT_GE(ourEnd[2], 1u) << "shuttles lifted off for home";
    EXPECT_GE(ourEnd[3], 1u) << "shuttles docked again";
    EXPECT_GT(ourEnd[4], 0u) << "population was carried off";
    EXPECT_GE(ourEnd[6], 1u) << "pods latched on";
    EXPECT_GE(ourEnd[8], 1u) << "a boarding was won: the ship changed sides";
    EXPECT_GE(ourEnd[9], 1u) << "a boarding was lost";
    EXPECT_GE(ourEnd[10], 1u) << "a biomissile infected the colony";
}

} // namespace riderlockstep
