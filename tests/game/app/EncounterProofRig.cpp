#include "EncounterProofRig.h"

#include "AppProcessRig.h"
#include "ChildProcess.h"
#include "NetworkGameRig.h"
#include "TestSupport.h"
#include "engine/core/app/Application.h"
#include "engine/net/NetworkService.h"
#include "engine/ui/MessageDialog.h"
#include "game/app/Application.h"
#include "game/app/NPCActor.h"
#include "game/combat/session/CombatEncounterBase.h"
#include "game/combat/session/CombatNetClock.h"
#include "game/combat/session/CombatNetworkClient.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/combat/view/CombatScreen.h"
#include "game/encounters/EncounterFramework.h"
#include "game/encounters/combat/Berserker.h"
#include "game/encounters/combat/BerserkerEncounter.h"
#include "game/encounters/combat/VonNeumannTunables.h"
#include "game/encounters/strategy/CrowDefendersScript.h"
#include "game/encounters/strategy/EncounterScript.h"
#include "game/encounters/strategy/RoamingMonsterScript.h"
#include "game/encounters/strategy/SwarmScript.h"
#include "game/encounters/strategy/SystemEncounterScript.h"
#include "game/encounters/strategy/VonNeumannScript.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/EncounterCombatData.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/EncounterLinks.h"
#include "game/strategy/model/EncounterResult.h"
#include "game/strategy/model/EncounterRewardTunables.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/strategy/server/NPCPlayer.h"
#include "game/ui/panels/CombatReportWindow.h"
#include "game/ui/screens/StarMapScreen.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

namespace encounterproof {

namespace {

namespace fs = std::filesystem;

constexpr const char* kJoinEnvironment = "QV_ENCOUNTER_PROOF_JOIN";
constexpr const char* kJoinFilter = "EncounterProof.JoiningProcess";
constexpr double kStepSeconds = 60.0;

// ------------------------------------------------------------ the kind's side

// The kind this process proves and what it saw; one game per process.
ProofOptions g_Options;
MachineReport g_Seen;
// The host's home, kept for a monster that may destroy it.
uint32_t g_HomeId = 0;
// The system of the kind's battle, as event 8 named it.
uint32_t g_BattleSystemId = 0;
// The warship designs the players send to the crows, and the section
// definitions whose scan-range capability the proof took away, with their
// flags as loaded (given back when the proof ends).
std::vector<uint32_t> g_WarshipDesignIds;
std::vector<std::pair<SectionDictionary::Section*, uint32_t>> g_ChangedSections;
// The one speed of every player's design in the proofs whose players' fleets
// must arrive together.
constexpr float kProofFleetSpeed = 8.0f;

// The Berserker is the Von Neumann machines' revenge: their script sends it.
bool IsRevenge()
{
    return g_Options.m_Kind == ENCOUNTER_BERSERKER;
}

// The kind whose script the rig wraps.
int32_t ScriptKind()
{
    return IsRevenge() ? ENCOUNTER_VONNEUMANN : g_Options.m_Kind;
}

// The kind's script as the game makes it, wrapped: the wrapped script hears
// every event first and keeps its saved state; the wrapper brings the kind
// to the host's home once the joining player's fleet stands there (after the
// turn's movement, on every machine alike) and notes what event 8 carries.
void SetMonsterSpeed(RoamingMonsterScript& monster, float speed);

class ProofScript : public EncounterScript, public ISwarmEncounter {
public:
    ProofScript(int32_t kind, std::unique_ptr<ScriptObject> kindScript)
        : EncounterScript(kind), m_pKindScript(std::move(kindScript))
    {
    }

    int32_t HandleEvent(int32_t code, ScriptEventArgs& args) override
    {
        if (code == CODE_TURN_PROCESSED && IsRevenge())
            ArmRevenge();
        return m_pKindScript ? m_pKindScript->Dispatch(code, args) : 0;
    }
    void HookShipAction(StarShip* ship, int32_t action, bool& ioHandled) override
    {
        if (m_pKindScript)
            m_pKindScript->HookShipAction(ship, action, ioHandled);
    }
    // The swarm's questions go to the wrapped swarm.
    bool HasActivePresence(const IStarSystem* system) const override
    {
        const auto* swarm = dynamic_cast<const ISwarmEncounter*>(m_pKindScript.get());
        return swarm && swarm->HasActivePresence(system);
    }
    bool HiveBecameLarva(const StarShip* ship, const TurnEncounter* encounter,
                         const CombatResultRecord* result) const override
    {
        const auto* swarm = dynamic_cast<const ISwarmEncounter*>(m_pKindScript.get());
        return swarm && swarm->HiveBecameLarva(ship, encounter, result);
    }
    void Save(IDataStream& stream) override
    {
        if (m_pKindScript)
            m_pKindScript->Save(stream);
    }
    void Load(IDataStream& stream) override
    {
        if (m_pKindScript)
            m_pKindScript->Load(stream);
    }

    void OnTurnProcessed() override
    {
        StrategyServer* game = Server();
        StarSystem* home = Home();
        // The machines' script sends the revenge itself (ArmRevenge); the
        // crow defenders come by themselves.
        if (!game || m_bHeard || !home || IsRevenge() || g_Options.m_bCrowHome)
            return;
        for (StarFleet* fleet : home->m_Fleets)
            if (fleet && fleet->m_pOwner && fleet->m_pOwner != home->m_pOwner && !fleet->m_pOwner->IsNPC()) {
                if (g_Options.m_Variant == VARIANT_ROAMING_ON_PATH) {
                    // The roaming monster comes by itself, at the next turn's
                    // start; the system's battle that turn meets its fleet.
                    auto* monster = dynamic_cast<RoamingMonsterScript*>(m_pKindScript.get());
                    if (monster)
                        SetMonsterSpeed(*monster, 1.0e6f);
                    // The system killer stays where it stops: its battle is
                    // asked for once its fleet stands at the home. The puppet
                    // master moves on as it arrives: its battle is asked for
                    // the turn it comes.
                    const StarFleet* fleet = monster ? monster->GetFleet() : nullptr;
                    const bool killer = GetEncounterKind() == ENCOUNTER_SYSTEMKILLER;
                    if (!killer || (fleet && fleet->GetLocationSystem() == home))
                        game->QueueScriptedEncounter(home, GetEncounterKind());
                } else if (!g_Options.m_bResidentGuard) {
                    game->QueueScriptedEncounter(home, GetEncounterKind());
                } else if (!m_bGuardPlaced) {
                    auto* resident = dynamic_cast<SystemEncounterScript*>(m_pKindScript.get());
                    if (auto* swarm = dynamic_cast<SwarmScript*>(resident))
                        m_bGuardPlaced = swarm->InfestSystem(home);
                    else
                        m_bGuardPlaced = resident && resident->SpawnGuard(*game, game->GetNPCPlayer(), home);
                }
                return;
            }
    }
    bool OnAssembleBattle(TurnEncounter*, void* combatData) override
    {
        if (!combatData)
            return false;
        if (g_Options.m_bHandsCombatData && !g_Options.m_bTestKind) {
            static_cast<EncounterCombatData*>(combatData)->m_Value = g_Options.m_CombatDataValue;
            return true;
        }
        if (!g_Options.m_bTestKind)
            return false;
        static_cast<EncounterCombatData*>(combatData)->m_Value = kTestKindData;
        return true;
    }
    void OnEncounterResult(TurnEncounter* encounter, CombatResultRecord* result) override
    {
        const int32_t kind = g_Options.m_Kind;
        if (!encounter || !result || (encounter->m_KindMask & (1u << kind)) == 0)
            return;
        m_bHeard = true;
        ++g_Seen.m_ResultsHeard;
        if (encounter->m_pSystem)
            g_BattleSystemId = encounter->m_pSystem->GetID();
        for (const CombatResultRecord::EncounterReport& report : result->m_Reports)
            if (report.m_Kind == kind)
                ++g_Seen.m_KindReports;
        g_Seen.m_Outcome = EncounterOutcome(*result, kind);
        if (const EncounterResult* record = FindEncounterResult(*result, kind)) {
            g_Seen.m_Harvested = record->m_Harvested;
            g_Seen.m_Controlled = static_cast<int32_t>(record->m_Controlled.size());
        }
        g_Seen.m_SavingsBonus = 0;
        for (const CombatParticipantStats& stats : result->m_ParticipantStats)
            g_Seen.m_SavingsBonus += stats.m_SavingsBonus;
        if (const auto* machines = dynamic_cast<const VonNeumannScript*>(m_pKindScript.get())) {
            g_Seen.m_ScriptDefeats = static_cast<int32_t>(machines->GetDefeats().size());
            g_Seen.m_ScriptBank = machines->GetBank();
            g_Seen.m_ScriptDefeatTimes = 0;
            for (const VonNeumannDefeat& defeat : machines->GetDefeats())
                g_Seen.m_ScriptDefeatTimes += defeat.m_Times;
        }
        // Every machine applies the result here alike: the roll goes back to chance.
        if (g_Options.m_bRandomEncounter)
            if (StrategyServer* game = Server())
                game->m_ForcedRandomEncounterKind = 0;
        if (g_Options.m_bEndsGame)
            if (StrategyServer* game = Server(); game && game->GetPlayerCount() > 0)
                game->EliminatePlayer(game->GetPlayerAt(0), false, nullptr);
        if (!g_Options.m_bTestKind || g_Seen.m_Outcome != ENCOUNTER_OUTCOME_ENTITYDEFEAT)
            return;
        for (const TurnEncounter::Participant& participant : encounter->m_Participants)
            if (participant.m_pPlayer) {
                participant.m_pPlayer->AddSavings(kTestKindBounty);
                ++g_Seen.m_Bounties;
            }
    }

    ScriptObject* GetKindScript() const { return m_pKindScript.get(); }

private:
    // Each turn a foreign fleet stands at the host's home until a Berserker
    // battle has reported, just before the machines' script hears event 7:
    // a defeat there to avenge (once) and the RUs for one Berserker. The
    // script sends it itself; the players' first meeting there is peaceful,
    // so it may have to send another.
    void ArmRevenge()
    {
        StarSystem* home = Home();
        auto* machines = dynamic_cast<VonNeumannScript*>(m_pKindScript.get());
        if (m_bHeard || !home || !machines)
            return;
        bool foreign = false;
        for (StarFleet* fleet : home->m_Fleets)
            foreign = foreign || (fleet && fleet->m_pOwner && fleet->m_pOwner != home->m_pOwner &&
                                  !fleet->m_pOwner->IsNPC());
        if (!foreign)
            return;
        const auto id = static_cast<int32_t>(home->GetID());
        const std::vector<VonNeumannDefeat>& defeats = machines->GetDefeats();
        if (std::none_of(defeats.begin(), defeats.end(),
                         [id](const VonNeumannDefeat& defeat) { return defeat.m_SystemId == id; }))
            machines->RecordDefeat(id);
        machines->SetBank(std::max(machines->GetBank(), g_VNeumannBerserkerRUCost));
    }

    static StrategyServer* Server()
    {
        const StrategyApp* app = StrategyApp::GetInstance();
        return app ? app->GetStrategyServer() : nullptr;
    }
    static StarSystem* Home()
    {
        StrategyServer* game = Server();
        if (!game || game->GetPlayerCount() == 0)
            return nullptr;
        return dynamic_cast<StarSystem*>(game->GetPlayerAt(0)->m_pHomeSystem);
    }

    std::unique_ptr<ScriptObject> m_pKindScript;
    bool m_bGuardPlaced = false;
    // The kind comes to the home each turn a foreign fleet stands there
    // (the players' first meeting there is peaceful and reports nothing)
    // until a battle of the kind has reported.
    bool m_bHeard = false;
};

// The roaming monster's speed, alike on every machine: its fleet moves at
// its ships' designs' speed, which need not be the script's own design.
void SetMonsterSpeed(RoamingMonsterScript& monster, float speed)
{
    if (ShipDesign* design = monster.GetDesign())
        design->m_Summary.m_FtlSpeed = speed;
    if (StarFleet* fleet = monster.GetFleet())
        for (int32_t i = 0; i < fleet->GetNumShips(); ++i)
            if (StarShip* ship = fleet->GetShip(i); ship && ship->m_pDesign)
                ship->m_pDesign->m_Summary.m_FtlSpeed = speed;
}

std::unique_ptr<ScriptObject> MakeProofScript(int32_t kind)
{
    std::unique_ptr<ScriptObject> made = MakeEncounterScript(kind);
    if (kind != ScriptKind())
        return made;
    return std::make_unique<ProofScript>(kind, std::move(made));
}

// The test kind's battle entity: the kind resolved when its script's data
// reached it.
class ProofEncounter : public CombatEncounterBase {
public:
    ProofEncounter() : CombatEncounterBase(g_Options.m_Kind) {}
    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    void FillResult(EncounterResult& result) override
    {
        const EncounterCombatData* data = GetCombatData();
        const bool reached = data && data->m_Value == kTestKindData;
        result.m_Outcome = reached ? ENCOUNTER_OUTCOME_ENTITYDEFEAT : ENCOUNTER_OUTCOME_UNRESOLVED;
    }
    static ClassDesc s_ClassDesc;
};

const EntityFactoryOf<ProofEncounter> s_ProofEncounterFactory;
ClassDesc ProofEncounter::s_ClassDesc("EncounterProofTestKind", "CombatEncounterBase",
                                      &s_ProofEncounterFactory);

// The battle's other kinds as the game makes them; the test kind the rig's.
void MakeProofEncounters(GameCombatSim& battle, const CombatEncounterRecord& encounter,
                         const std::vector<ShipLaunchParams>& ships)
{
    const uint32_t bit = 1u << g_Options.m_Kind;
    CombatEncounterRecord others = encounter;
    others.m_KindMask = static_cast<int32_t>(static_cast<uint32_t>(encounter.m_KindMask) & ~bit);
    CreateCombatEncounters(battle, others, ships);
    if ((static_cast<uint32_t>(encounter.m_KindMask) & bit) == 0)
        return;
    auto* entity = dynamic_cast<ProofEncounter*>(battle.CreateEntityByName("EncounterProofTestKind", 0));
    if (!entity)
        return;
    std::vector<ShipLaunchParams> own;
    for (const ShipLaunchParams& ship : ships)
        if (ship.m_EncounterId == g_Options.m_Kind)
            own.push_back(ship);
    entity->Init(encounter, std::move(own));
}

// The Berserker's encounter as the game makes it, whose Berserker the
// defenders' guns bring down early: 20 seconds after it reaches the field it
// takes a hit of the planet owner's greater than its health, on every machine
// at the same frame.
class DoomedBerserkerEncounter : public BerserkerEncounter {
public:
    static constexpr float kLifetime = 20.0f;
    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    void Update() override
    {
        BerserkerEncounter::Update();
        Berserker* berserker = GetBerserker();
        GameCombatSim* battle = GameCombatSim::Of(GetWorld());
        if (!battle || !berserker || !berserker->IsSpawned() || berserker->IsArriving() ||
            berserker->IsKilled() || berserker->HasDied())
            return;
        if (m_FieldedAt < 0.0f)
            m_FieldedAt = battle->GetTime();
        if (battle->GetTime() < m_FieldedAt + kLifetime)
            return;
        DamageInfo hit;
        hit.attacker = battle->GetPlayer(0);
        hit.amount = 10.0f * berserker->GetMaxHealth();
        hit.flags = DamageInfo::FLAG_IGNORE_ALLIANCE;
        berserker->Damage(hit);
    }
    static ClassDesc s_ClassDesc;

private:
    float m_FieldedAt = -1.0f;
};

const EntityFactoryOf<DoomedBerserkerEncounter> s_DoomedBerserkerFactory;
ClassDesc DoomedBerserkerEncounter::s_ClassDesc("EncounterProofDoomedBerserker", "BerserkerEncounter",
                                                &s_DoomedBerserkerFactory);

void MakeDoomedBerserker(GameCombatSim& battle, const CombatEncounterRecord& encounter,
                         const std::vector<ShipLaunchParams>& ships)
{
    const uint32_t bit = 1u << ENCOUNTER_BERSERKER;
    CombatEncounterRecord others = encounter;
    others.m_KindMask = static_cast<int32_t>(static_cast<uint32_t>(encounter.m_KindMask) & ~bit);
    CreateCombatEncounters(battle, others, ships);
    if ((static_cast<uint32_t>(encounter.m_KindMask) & bit) == 0)
        return;
    auto* entity = dynamic_cast<DoomedBerserkerEncounter*>(
        battle.CreateEntityByName("EncounterProofDoomedBerserker", 0));
    if (entity)
        entity->Init(encounter, {});
}

// The Von Neumann tunables a variant changes, as the data gave them.
struct VariantTunables {
    float m_ArriveAt = g_VNeumannMomArriveAtRange;
    int32_t m_MomCost = g_VNeumannMomRUCost;
    float m_MomTime = g_VNeumannMomIntegrateTime;
    float m_Reached = g_VNeumannReachedFleeDest;
    int32_t m_BerserkerTurn = g_VNeumannBerserkerMinTurn;
    float m_SterilizerRate = g_BerserkerSterilizerBeamDamagePopRate;
    void Restore() const
    {
        g_VNeumannBerserkerMinTurn = m_BerserkerTurn;
        g_BerserkerSterilizerBeamDamagePopRate = m_SterilizerRate;
        g_VNeumannMomArriveAtRange = m_ArriveAt;
        g_VNeumannMomRUCost = m_MomCost;
        g_VNeumannMomIntegrateTime = m_MomTime;
        g_VNeumannReachedFleeDest = m_Reached;
    }
};
std::unique_ptr<VariantTunables> g_pSavedTunables;

// The variant's tunables, alike on both machines.
void ApplyProofVariant(int32_t variant)
{
    if (variant != VARIANT_NONE && !g_pSavedTunables)
        g_pSavedTunables = std::make_unique<VariantTunables>();
    switch (variant) {
    case VARIANT_VONNEUMANN_MOTHER_DIES:
        // She arrives at the centre, inside the planet's kill zone.
        g_VNeumannMomArriveAtRange = 0.0f;
        break;
    case VARIANT_VONNEUMANN_MOTHER_LEAVES:
        // A second mother costs nothing, and the way out is short.
        g_VNeumannMomRUCost = 0;
        g_VNeumannMomIntegrateTime = 1.0f;
        g_VNeumannReachedFleeDest = 1.0e6f;
        break;
    case VARIANT_VONNEUMANN_TIME_LIMIT:
        // She never saves enough to leave: only the time limit ends it.
        g_VNeumannMomRUCost = 2147483647;
        break;
    case VARIANT_BERSERKER_DESTROYED:
        // The revenge may come in the first turns.
        g_VNeumannBerserkerMinTurn = 0;
        break;
    case VARIANT_BERSERKER_STERILISES:
        // One frame of one beam on station empties the planet.
        g_VNeumannBerserkerMinTurn = 0;
        g_BerserkerSterilizerBeamDamagePopRate = 1.0e15f;
        break;
    default:
        break;
    }
}

// The settings a process of the proof writes.
std::string ProofSettings(const ProofOptions& options, const std::string& network)
{
    if (!options.m_bRandomEncounter)
        return network;
    return network + "[Debug]\nForceRandomEncounter=" + std::to_string(options.m_Kind) + "\n";
}

// Both machines play the kind alike: the makers go in once the application
// has installed the game's own.
void InstallProofKind(const ProofOptions& options)
{
    g_Options = options;
    ApplyProofVariant(options.m_Variant);
    g_Seen = MachineReport();
    g_HomeId = 0;
    g_BattleSystemId = 0;
    g_WarshipDesignIds.clear();
    SetScriptObjectMakers(&MakeProofScript, &MakeExtraScript, &MakeScenarioScript);
    SetCombatEncounterMaker(options.m_bTestKind                                ? &MakeProofEncounters
                            : options.m_Variant == VARIANT_BERSERKER_DESTROYED ? &MakeDoomedBerserker
                                                                               : nullptr);
}

void RemoveProofKind()
{
    // From the last, so that a section changed twice ends as loaded.
    for (auto it = g_ChangedSections.rbegin(); it != g_ChangedSections.rend(); ++it)
        it->first->m_Flags = it->second;
    g_ChangedSections.clear();
    if (g_pSavedTunables) {
        g_pSavedTunables->Restore();
        g_pSavedTunables.reset();
    }
    SetCombatEncounterMaker(nullptr);
    InstallEncounterFramework();
}

// ------------------------------------------------------------ the players

using appprocess::StartApplication;
using appprocess::TickUntil;
using appprocess::WriteSettings;

// A player of the proof game: before the first turn every machine lengthens
// every ship's range alike and makes sure the kind has its script; the
// joining player sends its fleets to the host's home, the host keeps its
// own there; every encounter is answered with battle; a loaded battle runs
// at the highest time compression, each side holding a ship in reserve so
// that only the time limit ends it. Plays up to the last turn it is given.
class ProofPlayer {
public:
    explicit ProofPlayer(Application& application) : m_App(application)
    {
        m_App.SetCombatSetupOpener([this] {
            m_bSetupOpen = true;
            return true;
        });
    }
    ~ProofPlayer() { m_App.SetCombatSetupOpener(nullptr); }

    void Play()
    {
        PlayBattle();
        StrategyNetworkClient* network = m_App.GetStrategyClient();
        auto* client = dynamic_cast<StrategyClient*>(m_App.GetStrategyApp()->GetClient());
        StrategyServer* game = m_App.GetStrategyApp()->GetStrategyServer();
        if (!network || !client || !game)
            return;
        if (network->GetSyncErrorFrame() != -1 && g_Seen.m_SyncErrorFrame == -1)
            g_Seen.m_SyncErrorFrame = network->GetSyncErrorFrame();
        if (m_bSetupOpen) {
            m_bSetupOpen = false;
            CombatParticipantList choices;
            for (const auto& encounter : network->GetEncounters())
                for (int32_t p = 0; p < encounter->GetParticipantCount(); ++p)
                    if (const StrategyPlayer* who =
                            encounter->m_Participants[static_cast<size_t>(p)].m_pPlayer;
                        who && static_cast<int32_t>(who->GetID()) == client->GetPlayerId())
                        choices.m_Entries.push_back({encounter->m_ID, p, 2, 0});
            m_App.SubmitEncounterChoices(choices);
        }
        if (network->GetState() != StrategyNetworkClient::STATE_PLAYING)
            return;
        if (!m_bPrepared) {
            m_bPrepared = true;
            for (int32_t p = 0; p < game->GetPlayerCount(); ++p)
                for (ShipDesign* design : game->GetPlayerAt(p)->m_Designs)
                    design->m_Summary.m_Range = 500.0f;
            for (int32_t f = 0; f < game->GetFleetCount(); ++f)
                if (auto* fleet = dynamic_cast<StarFleet*>(game->GetFleetAt(f)))
                    for (int32_t s = 0; s < fleet->GetShipCount(); ++s)
                        fleet->GetShip(s)->m_Range = 500.0f;
            // A kind that no new game starts with gets its script here, on
            // every machine before the first turn.
            if (NPCPlayer* actor = GetNPCPlayer()) {
                ScriptObject* script = actor->GetOrCreateEncounterScript(ScriptKind());
                if (g_Options.m_Variant == VARIANT_ROAMING_ON_PATH)
                    StartRoamingMonster(*game, script);
            }
            if (g_Options.m_bCrowHome)
                PlaceCrowHome(*game);
        }
        const int32_t turn = game->GetCurrentTurn();
        m_Turn = turn;
        if (turn > m_LastTurn || m_OrderedTurn == turn || client->IsEndTurnPending())
            return;
        m_OrderedTurn = turn;
        uint32_t target = 0;
        if (const auto* home = game->GetPlayerAt(0)->m_pHomeSystem)
            target = home->GetID();
        if (g_Options.m_bCrowHome) {
            // Both players build a warship; once both stand at the host's
            // home they leave for the crows together.
            if (!m_bWarshipOrdered) {
                m_bWarshipOrdered = true;
                BuildWarship(*client);
            }
            if (!m_bCrowsVisited && BothWarshipsAtHostHome(*game))
                m_bCrowsVisited = SendWarshipsToCrows(*client, *game);
        }
        netgame::ScriptOrders(*client, turn, target);
        client->EndTurn(true);
    }
    uint32_t Checksum() const
    {
        StrategyServer* game = m_App.GetStrategyApp()->GetStrategyServer();
        return game ? game->SyncLogState() : 0;
    }
    // The turn after the battle has begun, or the battle's result ended the
    // game: a player the battle leaves defeated is eliminated, the other one
    // wins and no turn follows. A machine whose game goes on while the
    // other's ended waits for a turn that never comes, so both settle only
    // when they agree.
    bool Settled() const
    {
        StrategyNetworkClient* network = m_App.GetStrategyClient();
        if (!network)
            return false;
        if (network->GetState() == StrategyNetworkClient::STATE_PLAYING && m_Turn == m_LastTurn + 1)
            return true;
        const StrategyServer* game = m_App.GetStrategyApp()->GetStrategyServer();
        return game && game->IsGameOver() && g_Seen.m_ResultsHeard > 0 && !m_App.GetCombatClient();
    }
    MachineReport Report() const
    {
        MachineReport report = g_Seen;
        ReadHome(report);
        report.m_Turn = m_Turn;
        report.m_Checksum = Checksum();
        report.m_BattlesLoaded = m_BattlesLoaded;
        ReadCombatReport(report);
        return report;
    }

    int32_t m_Turn = -1;
    int32_t m_LastTurn = INT32_MAX - 1;
    int32_t m_BattlesLoaded = 0;
    bool m_bKindInBattle = false;

private:
    // The monster's script starts it now, alike on every machine: its
    // start roll cannot fail and comes before the monster's first turn (the
    // galaxy has the systems the monster asks for), and its path is the
    // host's home alone; its
    // fleet waits where it starts until the joining player's fleet stands
    // at the home, then reaches it in one turn.
    static void StartRoamingMonster(StrategyServer& game, ScriptObject* script)
    {
        auto* proof = dynamic_cast<ProofScript*>(script);
        auto* monster = proof ? dynamic_cast<RoamingMonsterScript*>(proof->GetKindScript()) : nullptr;
        const auto* home = dynamic_cast<const StarSystem*>(game.GetPlayerAt(0)->m_pHomeSystem);
        if (!monster || !home)
            return;
        const bool killer = g_Options.m_Kind == ENCOUNTER_SYSTEMKILLER;
        float* odds = killer ? &g_SystemKillerOdds : &g_PuppetMasterOdds;
        int32_t* minTurn = killer ? &g_SystemKillerMinTurn : &g_PuppetMasterMinTurn;
        const float savedRate = game.m_RandomEncOdds;
        const float savedOdds = *odds;
        const int32_t savedTurn = *minTurn;
        game.m_RandomEncOdds = 1.0f;
        *odds = 1000.0f;
        *minTurn = 0;
        // The galaxy is large enough for the monster by itself.
        if (!monster->TryStart())
            ADD_FAILURE() << "the roaming monster's script did not start it";
        game.m_RandomEncOdds = savedRate;
        *odds = savedOdds;
        *minTurn = savedTurn;
        monster->SetPath({static_cast<int32_t>(home->GetID())}, monster->GetEndPoint());
        SetMonsterSpeed(*monster, 0.0f);
        g_HomeId = home->GetID();
    }

    static CrowDefendersScript* CrowDefenders()
    {
        NPCPlayer* actor = GetNPCPlayer();
        return actor
                   ? dynamic_cast<CrowDefendersScript*>(actor->FindExtraScript(NPCPlayer::kCrowDefendersName))
                   : nullptr;
    }
    // The crow defenders' home, placed alike on every machine as if the game
    // had an encounter rate. The crows live as far as they can from every
    // colony: every design flies fast and at one speed, alike on every
    // machine, so that the two players' warships get there within the
    // proof's wait and together.
    static void PlaceCrowHome(StrategyServer& game)
    {
        CrowDefendersScript* crows = CrowDefenders();
        if (!crows)
            return;
        const float odds = game.m_RandomEncOdds;
        game.m_RandomEncOdds = 1.0f;
        crows->PlaceNest();
        game.m_RandomEncOdds = odds;
        for (int32_t p = 0; p < game.GetPlayerCount(); ++p)
            if (!game.GetPlayerAt(p)->IsNPC())
                MakeInterceptableWarship(*game.GetPlayerAt(p));
        SetPlayersSpeed(game);
    }
    static void SetPlayersSpeed(StrategyServer& game)
    {
        for (int32_t p = 0; p < game.GetPlayerCount(); ++p) {
            if (game.GetPlayerAt(p)->IsNPC())
                continue;
            for (ShipDesign* design : game.GetPlayerAt(p)->m_Designs)
                if (design->m_Summary.m_FtlSpeed > 0.0f) {
                    design->m_Summary.m_FtlSpeed = kProofFleetSpeed;
                    design->m_Summary.m_NodeSpeed = kProofFleetSpeed;
                }
        }
    }
    // The defended system nearest the player's home: the warships' way in.
    static StarSystem* NearestDefended(const StrategyPlayer& player)
    {
        CrowDefendersScript* crows = CrowDefenders();
        const StarMapNode* home = player.m_pHomeSystem;
        if (!crows || !home)
            return nullptr;
        StarSystem* best = nullptr;
        float bestDistance = 0.0f;
        for (StarSystem* system : crows->GetDefended()) {
            const Vec3 d(system->m_Position.x - home->m_Position.x, system->m_Position.y - home->m_Position.y,
                         system->m_Position.z - home->m_Position.z);
            const float distance = d.Length();
            if (!best || distance < bestDistance) {
                best = system;
                bestDistance = distance;
            }
        }
        return best;
    }
    // The destroyer equivalents the crows count an intruder by.
    static int32_t ClassSize(const StarShip& ship)
    {
        const int32_t shipClass = ship.m_pDesign ? ship.m_pDesign->GetShipClass() : SHIPCLASS_DESTROYER;
        return shipClass == SHIPCLASS_CRUISER ? 3 : shipClass == SHIPCLASS_DREADNOUGHT ? 9 : 1;
    }
    // A ship that flies and fights: no scan range (the crows let those
    // pass), no defence platform.
    static bool IsWarship(uint32_t flags)
    {
        return (flags & (CrowDefendersScript::kUninterceptedShipFlag | SECTIONFLAG_DEFENCEPLATFORM)) == 0;
    }
    // The players start with scouts alone: each builds its warship at its
    // home first.
    static void BuildWarship(StrategyClient& client)
    {
        StrategyPlayer* player = client.GetPlayer();
        auto* home = player ? dynamic_cast<StarSystem*>(player->m_pHomeSystem) : nullptr;
        if (!home)
            return;
        ShipDesign* warship = nullptr;
        for (ShipDesign* design : player->m_Designs)
            if (std::find(g_WarshipDesignIds.begin(), g_WarshipDesignIds.end(), design->GetID()) !=
                g_WarshipDesignIds.end())
                warship = design;
        uint32_t shipId = 0;
        int32_t flags = 0;
        if (!warship || !client.OrderBuild(home, warship, &shipId, &flags))
            ADD_FAILURE() << "the player could not order its warship";
    }
    // Every command section of the content carries a scan range, so every
    // ship of a player has the capability the crows let pass. The player's
    // cheapest destroyer design loses it on its sections, alike on every
    // machine before the first turn, so that it can be intercepted.
    static void MakeInterceptableWarship(StrategyPlayer& player)
    {
        ShipDesign* cheapest = nullptr;
        for (ShipDesign* design : player.m_Designs)
            if (!design->m_Summary.m_bDefencePlatform && design->m_Summary.m_FtlSpeed > 0.0f &&
                design->GetShipClass() == SHIPCLASS_DESTROYER &&
                (!cheapest || design->m_Summary.m_Cost < cheapest->m_Summary.m_Cost))
                cheapest = design;
        if (!cheapest)
            return;
        g_WarshipDesignIds.push_back(cheapest->GetID());
        for (int32_t slot = 0; slot < ShipDesign::kSlotCount; ++slot)
            if (const SectionDictionary::Section* section = cheapest->GetSection(slot)) {
                auto* changed = const_cast<SectionDictionary::Section*>(section);
                g_ChangedSections.emplace_back(changed, changed->m_Flags);
                changed->m_Flags &= ~static_cast<uint32_t>(CrowDefendersScript::kUninterceptedShipFlag);
            }
        cheapest->m_Summary.m_Capabilities &=
            ~static_cast<uint32_t>(CrowDefendersScript::kUninterceptedShipFlag);
    }
    // The warships of a player at the host's home, by the server's state
    // (alike on every machine).
    static int32_t WarshipsAt(const StarSystem& home, const StrategyPlayer* owner)
    {
        int32_t count = 0;
        for (const StarFleet* fleet : home.m_Fleets)
            if (fleet && fleet->m_pOwner == owner && !fleet->GetFirstDestination())
                for (int32_t s = 0; s < fleet->GetShipCount(); ++s)
                    if (const StarShip* ship = fleet->GetShip(s); ship && IsWarship(ship->m_Flags))
                        ++count;
        return count;
    }
    static bool BothWarshipsAtHostHome(StrategyServer& game)
    {
        const auto* home = dynamic_cast<const StarSystem*>(game.GetPlayerAt(0)->m_pHomeSystem);
        if (!home)
            return false;
        for (int32_t p = 0; p < game.GetPlayerCount(); ++p)
            if (!game.GetPlayerAt(p)->IsNPC() && WarshipsAt(*home, game.GetPlayerAt(p)) == 0)
                return false;
        return true;
    }
    // The player's ships at the host's home without the scan-range
    // capability, half as many as the crows intercept, split off into a
    // fleet of their own and sent to the defended system nearest the host's
    // home, where both players' warships come in the same turn.
    static bool SendWarshipsToCrows(StrategyClient& client, StrategyServer& game)
    {
        StrategyPlayer* player = client.GetPlayer();
        StarMapNode* home =
            player ? client.LookupObject<StarSystem>(game.GetPlayerAt(0)->m_pHomeSystem->GetID()) : nullptr;
        StarSystem* defended = NearestDefended(*game.GetPlayerAt(0));
        if (!home || !defended)
            return false;
        StarMapNode* target = client.LookupObject<StarSystem>(defended->GetID());
        if (!target)
            return false;
        std::vector<int32_t> warships;
        int32_t size = 0;
        StarFleet* from = nullptr;
        for (int32_t f = 0; f < client.GetFleetCount() && warships.empty(); ++f) {
            auto* fleet = dynamic_cast<StarFleet*>(client.GetFleetAt(f));
            if (!fleet || fleet->m_pOwner != player || fleet->GetLocation() != home)
                continue;
            for (int32_t s = 0; s < fleet->GetShipCount(); ++s) {
                const StarShip* ship = fleet->GetShip(s);
                if (!ship || !IsWarship(ship->m_Flags) ||
                    size + ClassSize(*ship) > g_CrowDefendersMaxInterceptSize / 2)
                    continue;
                size += ClassSize(*ship);
                warships.push_back(static_cast<int32_t>(ship->GetID()));
            }
            from = fleet;
        }
        if (warships.empty())
            return false;
        StarFleet* fleet = from;
        if (static_cast<int32_t>(warships.size()) != from->GetShipCount())
            fleet = client.OrderTransfer(home, warships, nullptr);
        std::printf("Crow defenders' proof: %zu warships of size %d head for system %u\n", warships.size(),
                    size, defended->GetID());
        fflush(stdout);
        return fleet && client.OrderFleetMove(fleet, &target, 1);
    }

    // The combat report the main screen opened for the battle.
    static void ReadCombatReport(MachineReport& report)
    {
        const StarMapScreen* screen = StarMapScreen::GetCurrent();
        if (!screen)
            return;
        report.m_ReportShown = 0;
        CombatReportWindow* window = screen->GetCombatReportWindow();
        if (!window || window->GetRecordId() == 0)
            return;
        const StrategyPlayer* local = screen->GetClient().GetLocalPlayer();
        for (const auto& section : window->GetBody().GetAllies())
            if (section->GetPlayer() == local)
                report.m_ReportShown = 1;
    }

    // What the kind left at the host's home.
    void ReadHome(MachineReport& report) const
    {
        StrategyServer* game = m_App.GetStrategyApp()->GetStrategyServer();
        if (!game || game->GetPlayerCount() == 0)
            return;
        const auto* home = dynamic_cast<const StarSystem*>(game->GetPlayerAt(0)->m_pHomeSystem);
        // A destroyed home is no longer its player's: it is found by its id.
        for (int32_t i = 0; !home && g_HomeId != 0 && i < game->GetSystemCount(); ++i)
            if (const StarSystem* system = game->GetStarSystem(i); system && system->GetID() == g_HomeId)
                home = system;
        if (CrowDefendersScript* crows = CrowDefenders()) {
            report.m_CrowFleets = 0;
            for (int32_t f = 0; f < game->GetFleetCount(); ++f)
                if (const auto* fleet = dynamic_cast<const StarFleet*>(game->GetFleetAt(f));
                    fleet && fleet->GetEncounterId() == ENCOUNTER_CROWDEFENDERS)
                    ++report.m_CrowFleets;
            for (int32_t i = 0; g_BattleSystemId != 0 && i < game->GetSystemCount(); ++i)
                if (const StarSystem* system = game->GetStarSystem(i);
                    system && system->GetID() == g_BattleSystemId)
                    report.m_BattleSystemDefended = crows->IsDefended(system) ? 1 : 0;
        }
        if (!home)
            return;
        report.m_HomeKind = home->m_EasterEggID;
        report.m_HomeDestroyed = home->IsDestroyed() ? 1 : 0;
        if (NPCPlayer* actor = GetNPCPlayer())
            if (auto* proof = dynamic_cast<ProofScript*>(actor->GetOrCreateEncounterScript(g_Options.m_Kind)))
                if (auto* monster = dynamic_cast<RoamingMonsterScript*>(proof->GetKindScript()))
                    report.m_MonsterShips = monster->GetFleet() ? monster->GetFleet()->GetNumShips() : -1;
        report.m_KindFleets = 0;
        for (const StarFleet* fleet : home->m_Fleets)
            if (fleet && fleet->GetEncounterId() == g_Options.m_Kind)
                ++report.m_KindFleets;
        report.m_HomeProjects = 0;
        for (int32_t p = 0; p < game->GetPlayerCount(); ++p)
            if (game->GetPlayerAt(p)->FindProjectByTarget(home->GetID()))
                ++report.m_HomeProjects;
    }

    void PlayBattle()
    {
        auto* client = dynamic_cast<CombatNetworkClient*>(m_App.GetCombatClient());
        GameCombatSim* battle = client ? client->GetSim() : nullptr;
        if (!battle)
            return;
        if (client->GetTimeCompression() != 3) {
            for (int32_t p = 0; p < battle->GetPlayerCount(); ++p)
                battle->GetPlayer(p)->m_NumReserves = 1;
            client->SetTimeCompression(3);
            ++m_BattlesLoaded;
        }
        // Asked each frame: a battle may make its encounter entities after
        // its first frame.
        if (!m_bKindInBattle) {
            std::vector<CombatEncounterBase*> encounters;
            battle->GetEncounters(encounters);
            for (const CombatEncounterBase* encounter : encounters)
                if (encounter->GetKind() == g_Options.m_Kind)
                    m_bKindInBattle = true;
        }
        if (!m_bFastClock && client->GetFramesExecuted() > 0) {
            m_bFastClock = true;
            CombatNetClock::RunFaster(100);
        }
        if (client->GetSyncErrorFrame() != -1 && g_Seen.m_BattleSyncError == -1)
            g_Seen.m_BattleSyncError = client->GetSyncErrorFrame();
        if (auto* screen = dynamic_cast<CombatScreen*>(battle->GetCombatScreen())) {
            if (screen->GetViewIndex() == CombatView::VIEW_CINEMATIC)
                screen->SetView(CombatView::VIEW_TACTICAL);
            screen->Update(0.05f);
            if (screen->GetResultDialog())
                screen->GetResultDialog()->Accept();
        }
    }

    Application& m_App;
    bool m_bSetupOpen = false;
    bool m_bPrepared = false;
    bool m_bFastClock = false;
    bool m_bCrowsVisited = false;
    bool m_bWarshipOrdered = false;
    int32_t m_OrderedTurn = -1;
};

// ------------------------------------------------------------ the processes

pid_t StartJoiningProcess(const fs::path& dir, const ProofOptions& options, int& controlFd)
{
    const std::string role = (dir / "joining").string() + " " + (dir / "joining.txt").string() + " " +
                             std::to_string(options.m_Kind) + " " + (options.m_bTestKind ? "1" : "0") + " " +
                             (options.m_bRandomEncounter ? "1" : "0") + " " +
                             std::to_string(options.m_Variant) + " " +
                             (options.m_bResidentGuard ? "1" : "0") + " " +
                             (options.m_bEndsGame ? "1" : "0") + " " + (options.m_bCrowHome ? "1" : "0");
    return appprocess::StartJoiningTest(kJoinEnvironment, role, kJoinFilter, controlFd);
}

using appprocess::EndJoiningProcess;

// Joins by the host's port, plays, reads the last turn to play from the
// host, writes its report once settled and quits when the host is done.
int RunJoiner(int controlFd, const fs::path& dir, const fs::path& resultPath, const ProofOptions& options)
{
    alarm(280);
    uint16_t port = 0;
    if (!qvtest::ReadWithin(controlFd, &port, sizeof(port), 60.0) || port == 0)
        return 10;
    fs::create_directories(dir);
    fs::current_path(dir);
    WriteSettings(ProofSettings(options, "CombatHostPort=-1\nConnectionTimeout=10000\n"));
    int result = 0;
    {
        Application application;
        if (!StartApplication(application))
            return 11;
        InstallProofKind(options);
        GameAddress address;
        address.m_Host = "127.0.0.1";
        address.m_Port = port;
        if (!application.JoinByAddress(address, "", nullptr, true))
            return 12;
        if (!TickUntil(
                application, [&] { return application.GetStrategyClient() != nullptr; }, kStepSeconds))
            return 13;
        ProofPlayer player(application);
        auto play = [&] {
            player.Play();
            if (player.m_LastTurn == INT32_MAX - 1 && qvtest::Readable(controlFd)) {
                int32_t last = 0;
                if (read(controlFd, &last, sizeof(last)) == static_cast<ssize_t>(sizeof(last)))
                    player.m_LastTurn = last;
            }
        };
        if (!TickUntil(
                application, [&] { return player.Settled(); }, 240.0, play))
            result = 20;
        TickUntil(
            application, [] { return false; }, 1.0, play);
        if (FILE* file = fopen(resultPath.c_str(), "w")) {
            fprintf(file, "%s\n", player.Report().Format().c_str());
            fclose(file);
        } else if (result == 0) {
            result = 30;
        }
        TickUntil(
            application, [&] { return qvtest::Readable(controlFd); }, 60.0);
        application.Shutdown();
        RemoveProofKind();
    }
    CombatNetClock::Set(nullptr, 0);
    return result;
}

using appprocess::Joined;

void HostProofGame(Application& application, const ProofOptions& options, int controlFd,
                   const fs::path& resultPath, ProofRun& out)
{
    InstallProofKind(options);
    ProofPlayer player(application);
    auto play = [&] { player.Play(); };
    GameSetupParams setup = netgame::HeadlessGameSetup(2, options.m_Systems);
    // No random encounters and no roaming monster: the kind alone joins.
    setup.m_Game.m_Settings.m_EncounterRate = 0.0f;
    if (options.m_BattleTimeLimit > 0.0f)
        setup.m_Timers.m_CombatLimit = options.m_BattleTimeLimit;
    ASSERT_TRUE(application.HostStrategyGame(SyncServer::MODE_NETWORK, true, setup));
    StrategyNetworkServer* server = application.GetStrategyServer();
    ASSERT_TRUE(TickUntil(
        application, [&] { return Joined(*server, 1); }, kStepSeconds));
    const uint16_t port = Network::GetService().GetHostPort();
    ASSERT_NE(port, 0);
    ASSERT_EQ(write(controlFd, &port, sizeof(port)), static_cast<ssize_t>(sizeof(port)));
    ASSERT_TRUE(TickUntil(
        application, [&] { return Joined(*server, 2); }, kStepSeconds));
    ASSERT_TRUE(TickUntil(
        application, [&] { return application.IsStrategyServerReadyToLaunch(); }, kStepSeconds));
    application.LaunchStrategyGame();

    // Until the kind's battle was fought and its result applied here.
    ASSERT_TRUE(TickUntil(
        application, [&] { return g_Seen.m_ResultsHeard > 0 && application.GetCombatClient() == nullptr; },
        200.0, play))
        << "no battle of kind " << options.m_Kind << " was fought; turn " << player.m_Turn;
    const int32_t next = player.m_Turn;
    player.m_LastTurn = next;
    ASSERT_EQ(write(controlFd, &next, sizeof(next)), static_cast<ssize_t>(sizeof(next)));
    ASSERT_TRUE(TickUntil(
        application, [&] { return player.Settled(); }, 180.0, play));
    ASSERT_TRUE(TickUntil(
        application, [&] { return fs::exists(resultPath); }, 120.0, play));
    TickUntil(
        application, [] { return false; }, 0.3, play);
    out.m_Host = player.Report();
    out.m_bKindInBattle = player.m_bKindInBattle;
    const StrategyServer* game = application.GetStrategyApp()->GetStrategyServer();
    out.m_bGameOver = game && game->IsGameOver();
    std::string text = qvtest::ReadFile(resultPath);
    EXPECT_TRUE(out.m_Joiner.Parse(text)) << "the joining process's report: " << text;
    // Both reports in the test's output, for a look at how the battle went.
    std::printf("Encounter proof of kind %d: host %s, joining %s\n", options.m_Kind,
                out.m_Host.Format().c_str(), out.m_Joiner.Format().c_str());
}

} // namespace

std::string MachineReport::Format() const
{
    std::ostringstream text;
    text << m_Turn << ' ' << m_Checksum << ' ' << m_BattlesLoaded << ' ' << m_BattleSyncError << ' '
         << m_SyncErrorFrame << ' ' << m_ResultsHeard << ' ' << m_Outcome << ' ' << m_Harvested << ' '
         << m_KindReports << ' ' << m_Bounties << ' ' << m_HomeKind << ' ' << m_KindFleets << ' '
         << m_HomeProjects << ' ' << m_SavingsBonus << ' ' << m_ScriptDefeats << ' ' << m_ScriptBank << ' '
         << m_ScriptDefeatTimes << ' ' << m_Controlled << ' ' << m_HomeDestroyed << ' ' << m_MonsterShips
         << ' ' << m_ReportShown << ' ' << m_BattleSystemDefended << ' ' << m_CrowFleets;
    return text.str();
}

bool MachineReport::Parse(const std::string& text)
{
    std::istringstream in(text);
    in >> m_Turn >> m_Checksum >> m_BattlesLoaded >> m_BattleSyncError >> m_SyncErrorFrame >>
        m_ResultsHeard >> m_Outcome >> m_Harvested >> m_KindReports >> m_Bounties >> m_HomeKind >>
        m_KindFleets >> m_HomeProjects >> m_SavingsBonus >> m_ScriptDefeats >> m_ScriptBank >>
        m_ScriptDefeatTimes >> m_Controlled >> m_HomeDestroyed >> m_MonsterShips >> m_ReportShown >>
        m_BattleSystemDefended >> m_CrowFleets;
    return !in.fail();
}

// Proofs run one at a time on a machine (CTest runs tests side by side):
// each is two whole games, and its steps' waits hold on a machine of two
// cores only while they take turns.
class ProofMachineLock {
public:
    ProofMachineLock()
        : m_Fd(open((fs::temp_directory_path() / "quorvane-encounter-proof.lock").c_str(), O_RDWR | O_CREAT,
                    0600))
    {
        if (m_Fd >= 0)
            flock(m_Fd, LOCK_EX);
    }
    ~ProofMachineLock()
    {
        if (m_Fd >= 0)
            close(m_Fd);
    }
    ProofMachineLock(const ProofMachineLock&) = delete;
    ProofMachineLock& operator=(const ProofMachineLock&) = delete;

private:
    int m_Fd;
};

// QV_ENCOUNTER_PROOF_LOGS names a folder that keeps both machines' session
// logs of every proof, for a look after a failure.
void KeepSessionLogs(const fs::path& dir, const ProofOptions& options)
{
    const char* keep = std::getenv("QV_ENCOUNTER_PROOF_LOGS");
    if (!keep)
        return;
    std::error_code ec;
    fs::create_directories(keep, ec);
    const std::string stem =
        "kind" + std::to_string(options.m_Kind) + "-variant" + std::to_string(options.m_Variant);
    for (const char* side : {"hosting", "joining"})
        fs::copy_file(dir / side / "session.log", fs::path(keep) / (stem + "-" + side + ".log"),
                      fs::copy_options::overwrite_existing, ec);
}

void RunEncounterProof(const ProofOptions& options, ProofRun& out)
{
    const ProofMachineLock lock;
    out.m_Kind = options.m_Kind;
    qvtest::ScopedTempDir dir;
    int controlFd = -1;
    const pid_t pid = StartJoiningProcess(dir.Path(), options, controlFd);
    ASSERT_GE(pid, 0);
    void (*previousSigpipe)(int) = signal(SIGPIPE, SIG_IGN);
    const fs::path hostDir = dir.Path() / "hosting";
    fs::create_directories(hostDir);
    fs::current_path(hostDir);
    // Any free port for the battle too: other battles may be hosted on this
    // machine at the same time.
    WriteSettings(ProofSettings(options, "HostPort=-1\nCombatHostPort=-1\nConnectionTimeout=10000\n"));
    int status = -1;
    {
        Application application;
        if (StartApplication(application))
            HostProofGame(application, options, controlFd, dir.Path() / "joining.txt", out);
        else
            ADD_FAILURE() << "the host's application did not start";
        const char done = 'd';
        if (write(controlFd, &done, 1) == 1)
            TickUntil(
                application, [&] { return waitpid(pid, &status, WNOHANG) == pid; }, 30.0);
        application.Shutdown();
        RemoveProofKind();
    }
    CombatNetClock::Set(nullptr, 0);
    status = EndJoiningProcess(pid, controlFd, status);
    signal(SIGPIPE, previousSigpipe);
    KeepSessionLogs(dir.Path(), options);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "joining process status " << status;
}

void ExpectMachinesAgree(const ProofRun& run)
{
    const MachineReport& host = run.m_Host;
    const MachineReport& joiner = run.m_Joiner;
    EXPECT_TRUE(run.m_bKindInBattle) << "the battle had no entity of the kind";
    EXPECT_EQ(joiner.m_Turn, host.m_Turn);
    EXPECT_EQ(joiner.m_Checksum, host.m_Checksum) << "the two strategy games differ";
    EXPECT_EQ(host.m_SyncErrorFrame, -1);
    EXPECT_EQ(joiner.m_SyncErrorFrame, -1);
    EXPECT_GT(host.m_BattlesLoaded, 0);
    EXPECT_GT(joiner.m_BattlesLoaded, 0) << "the battle ran on both machines";
    EXPECT_EQ(host.m_BattleSyncError, -1) << "the battle's checksums differ";
    EXPECT_EQ(joiner.m_BattleSyncError, -1) << "the battle's checksums differ";
    EXPECT_EQ(host.m_ResultsHeard, 1);
    EXPECT_EQ(joiner.m_ResultsHeard, host.m_ResultsHeard);
    // The kinds without an outcome record (gas clouds and the traps) carry none.
    EXPECT_EQ(host.m_KindReports, EncounterResultFactory(run.m_Kind) ? 1 : 0)
        << "the result carries the kind's report";
    EXPECT_EQ(joiner.m_KindReports, host.m_KindReports);
    EXPECT_EQ(joiner.m_Outcome, host.m_Outcome);
    EXPECT_EQ(joiner.m_Harvested, host.m_Harvested);
    EXPECT_EQ(joiner.m_Bounties, host.m_Bounties);
    EXPECT_EQ(joiner.m_HomeKind, host.m_HomeKind);
    EXPECT_EQ(joiner.m_KindFleets, host.m_KindFleets);
    EXPECT_EQ(joiner.m_HomeProjects, host.m_HomeProjects);
    EXPECT_EQ(joiner.m_SavingsBonus, host.m_SavingsBonus);
    EXPECT_EQ(joiner.m_Controlled, host.m_Controlled);
    EXPECT_EQ(joiner.m_HomeDestroyed, host.m_HomeDestroyed);
    EXPECT_EQ(joiner.m_MonsterShips, host.m_MonsterShips);
    EXPECT_EQ(joiner.m_ReportShown, host.m_ReportShown) << "each player reads the battle's report";
    EXPECT_EQ(joiner.m_BattleSystemDefended, host.m_BattleSystemDefended);
    EXPECT_EQ(joiner.m_CrowFleets, host.m_CrowFleets);
}

bool RunJoiningProcessIfAsked()
{
    const char* role = getenv(kJoinEnvironment);
    if (!role)
        return false;
    int controlFd = -1;
    char dir[4096] = {};
    char result[4096] = {};
    ProofOptions options;
    int testKind = 0;
    int randomEncounter = 0;
    int residentGuard = 0;
    int endsGame = 0;
    int crowHome = 0;
    if (sscanf(role, "%d %4095s %4095s %d %d %d %d %d %d %d", &controlFd, dir, result, &options.m_Kind,
               &testKind, &randomEncounter, &options.m_Variant, &residentGuard, &endsGame, &crowHome) != 10)
        _exit(9);
    options.m_bCrowHome = crowHome != 0;
    options.m_bTestKind = testKind != 0;
    options.m_bRandomEncounter = randomEncounter != 0;
    options.m_bResidentGuard = residentGuard != 0;
    options.m_bEndsGame = endsGame != 0;
    const int code = RunJoiner(controlFd, dir, result, options);
    fflush(nullptr);
    _exit(code);
}

} // namespace encounterproof
