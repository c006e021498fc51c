/*
 * Owns and runs the scripts of a game's non-player side. Extra scripts are held by name, encounter
 * scripts by kind, and there is at most one scenario object; m_DispatchList holds plain pointers
 * to all of them and must follow every change of ownership. The hooks pack their arguments into
 * ScriptEventArgs and dispatch them, and HandleEvent does the actor's own start-up work before it
 * passes an event on. Save and LoadState must keep the same field order, and Load fills a
 * temporary actor first.
 */
#include "game/strategy/server/NPCPlayer.h"

#include "engine/core/FieldWalk.h"
#include "engine/core/IDataStream.h"
#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/MasterTechTree.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/TechTree.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/ModelIdFields.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyServer.h"

#include <algorithm>
#include <strings.h>

DECLARE_LOCALIZED_STRING(s_NPCPlayerName, "MISC_NPC_PLAYERNAME");

namespace {

// Saves hold one extra script of each name and one script per kind.
constexpr int32_t kMaxExtraScripts = 2;
constexpr int32_t kMaxEncounterScripts = kEncounterKindCount;

// The kinds a new game runs from its start: the residents of systems, then
// the swarm's queen and the Von Neumann probes.
constexpr int32_t kStartingKinds[] = {ENCOUNTER_SWARMQUEEN, ENCOUNTER_VONNEUMANN};

// Letter case does not matter. Both CreateExtraScript and the loader admit names through this
// test, so another extra script needs an entry here and a higher kMaxExtraScripts.
bool IsExtraScriptName(const std::string& name)
{
    return strcasecmp(name.c_str(), NPCPlayer::kTrapsName) == 0 ||
           strcasecmp(name.c_str(), NPCPlayer::kCrowDefendersName) == 0;
}

// Marking the stream lets whoever holds it see the failure; the caller still has to return false
// itself.
void Fail(IDataStream& stream, const char* what)
{
    LogWarning("NPCPlayer::Load: %s; the saved game cannot be read.\n", what);
    stream.MarkFailed();
}

} // namespace

void RegisterNPCPlayerLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}

// The plain pointers go first, so the list names no deleted script while the owners are emptied.
// The player is not deleted here.
NPCPlayer::~NPCPlayer()
{
    m_DispatchList.clear();
    m_ExtraScripts.clear();
    m_EncounterScripts.clear();
    m_pScenarioObject.reset();
}

// When the kind is absent, outIndex receives the list's size: with three scripts held, it becomes
// 3, one past the last index.
ScriptObject* NPCPlayer::FindScriptObject(int32_t kind, int32_t* outIndex) const
{
    for (size_t i = 0; i < m_EncounterScripts.size(); ++i) {
        if (m_EncounterScripts[i].m_Kind != kind)
            continue;
        if (outIndex)
            *outIndex = static_cast<int32_t>(i);
        return m_EncounterScripts[i].m_pScript.get();
    }
    if (outIndex)
        *outIndex = static_cast<int32_t>(m_EncounterScripts.size());
    return nullptr;
}

// The script is taken by value, so a refused one is destroyed on return. A second script of a kind
// is refused and the first one stays.
bool NPCPlayer::AddEncounterScript(int32_t kind, std::unique_ptr<ScriptObject> script)
{
    if (!script || FindScriptObject(kind))
        return false;
    m_EncounterScripts.push_back({kind, std::move(script)});
    RebuildDispatchList();
    return true;
}

ScriptObject* NPCPlayer::GetOrCreateEncounterScript(int32_t kind)
{
    if (ScriptObject* existing = FindScriptObject(kind))
        return existing;
    // The plain pointer is taken before the move empties made. A kind for which no object is made
    // ends as null, because AddEncounterScript refuses a null script.
    std::unique_ptr<ScriptObject> made = CreateEncounterScriptObject(kind);
    ScriptObject* script = made.get();
    return AddEncounterScript(kind, std::move(made)) ? script : nullptr;
}

ScriptObject* NPCPlayer::CreateExtraScript(const std::string& name)
{
    // An earlier script of this name is dropped first, so a repeated call starts it afresh. It is
    // gone even when no new one can be made.
    RemoveExtraScript(name);
    std::unique_ptr<ScriptObject> made = IsExtraScriptName(name) ? CreateExtraScriptObject(name) : nullptr;
    if (!made) {
        LogWarningLevel(2, "Error creating extra script %s.\n", name.c_str());
        return nullptr;
    }
    // Several games may run in one process: the script acts on this game's server.
    made->AttachServer(m_pServer);
    ScriptObject* script = made.get();
    m_ExtraScripts[name] = std::move(made);
    RebuildDispatchList();
    return script;
}

ScriptObject* NPCPlayer::FindExtraScript(const std::string& name) const
{
    auto found = m_ExtraScripts.find(name);
    return found != m_ExtraScripts.end() ? found->second.get() : nullptr;
}

void NPCPlayer::RemoveExtraScript(const std::string& name)
{
    auto found = m_ExtraScripts.find(name);
    if (found == m_ExtraScripts.end())
        return;
    // Must come before the erase below, which destroys the script. It also makes a running
    // HandleEvent pass over a script removed during the event.
    std::erase(m_DispatchList, found->second.get());
    m_ExtraScripts.erase(found);
}

// Sets the order in which scripts receive events: extra scripts, the scenario, then encounter
// scripts in the order they were added. Save writes the encounter scripts in that same order, so a
// loaded game keeps it.
void NPCPlayer::RebuildDispatchList()
{
    m_DispatchList.clear();
    for (const auto& [name, script] : m_ExtraScripts)
        m_DispatchList.push_back(script.get());
    if (m_pScenarioObject)
        m_DispatchList.push_back(m_pScenarioObject.get());
    for (const EncounterScript& entry : m_EncounterScripts)
        m_DispatchList.push_back(entry.m_pScript.get());
}

int32_t NPCPlayer::HandleEvent(int32_t code, ScriptEventArgs& args)
{
    // The objects act on this actor's game.
    const ScopedScriptEventServer scope(m_pServer);
    // Runs before the targets are copied, so scripts created for a new game also receive the event
    // that created them. The test of m_pPlayer keeps a second galaxy event from adding another
    // player.
    if (code == CODE_NEW_GAME_BEGINS)
        OnNewGameBegins();
    else if (code == CODE_GALAXY_BUILT && !m_pPlayer)
        CreateNPCStrategyPlayer();
    // A script may add or remove scripts while it handles the event: the
    // event goes to the objects there were when it came.
    const std::vector<ScriptObject*> targets = m_DispatchList;
    // The copied pointer may belong to a script that an earlier one has removed, so it is looked
    // up in the current list before it is used.
    for (ScriptObject* script : targets)
        if (std::find(m_DispatchList.begin(), m_DispatchList.end(), script) != m_DispatchList.end())
            script->Dispatch(code, args);
    return 0;
}

void NPCPlayer::OnNewGameBegins()
{
    // The two extra scripts are replaced if they exist, whereas the scenario and the encounter
    // scripts below are kept as they are.
    CreateExtraScript(kTrapsName);
    CreateExtraScript(kCrowDefendersName);
    if (!m_pScenarioObject && m_pServer) {
        const int32_t id = m_pServer->m_ScenarioId;
        if (std::unique_ptr<ScriptObject> scenario = CreateScenarioScriptObject(id)) {
            // Recorded only together with an object, since Save writes the id only when there is
            // one.
            m_ScenarioId = id;
            m_pScenarioObject = std::move(scenario);
            RebuildDispatchList();
        }
    }
    for (int32_t kind : SystemEncounterKinds())
        GetOrCreateEncounterScript(kind);
    for (int32_t kind : kStartingKinds)
        GetOrCreateEncounterScript(kind);
    // Without a scenario one roaming monster of the three may come, drawn
    // from the server's source like every other script choice.
    if (!m_pScenarioObject && m_pServer && m_pServer->m_RandomEncOdds > 0.0f) {
        const std::span<const int32_t> roaming = RoamingEncounterKinds();
        const uint32_t index =
            m_pServer->GetRandom().GetGenerator().NextBelow(static_cast<uint32_t>(roaming.size() - 1));
        GetOrCreateEncounterScript(roaming[index]);
    }
}

// Leaves m_pPlayer null when the server is absent or has no room, so a later CODE_GALAXY_BUILT
// tries again.
void NPCPlayer::CreateNPCStrategyPlayer()
{
    if (!m_pServer)
        return;
    StrategyPlayer* player = m_pServer->AddPlayer(m_pServer->NextObjectID());
    if (!player) {
        LogWarningLevel(2, "NPCPlayer: no room for the non-player player.\n");
        return;
    }
    player->m_Species = SPECIES_NPC;
    player->m_bNPC = true;
    player->SetSavings(0);
    const GameDefinitions* definitions = GameDefinitions::GetCurrent();
    // Without definitions or a master tree the player is still created, but no tech tree is set
    // here.
    if (const MasterTechTree* master = definitions ? definitions->GetMasterTechTree() : nullptr) {
        // Every branch its species may have, without draws.
        auto tree = std::make_unique<TechTree>(player, master);
        tree->Init(SPECIES_NPC, m_pServer->GetRandom(), TechTree::BUILD_ALL_POSSIBLE);
        player->SetTechTree(std::move(tree));
    }
    PlayerColor white = ColorFromFloats(1.0f, 1.0f, 1.0f);
    std::fill(std::begin(white.m_Code), std::end(white.m_Code), uint8_t{255});
    white.m_Alpha = 1.0f;
    player->m_Color = white;
    player->m_bReqCL = false;
    player->m_Name = s_NPCPlayerName;
    // The actor's pointer prevents a second creation and supplies the id that Save writes; the
    // server is told separately.
    m_pPlayer = player;
    m_pServer->SetNPCPlayer(player);
}

// One ioHandled is passed by reference through all targets: a script sees what the earlier ones
// left in it, and the loop goes on even when it is set.
void NPCPlayer::HookShipAction(StarShip* ship, int32_t action, bool& ioHandled)
{
    const std::vector<ScriptObject*> targets = m_DispatchList;
    const ScopedScriptEventServer scope(m_pServer);
    for (ScriptObject* script : targets)
        script->HookShipAction(ship, action, ioHandled);
}

void NPCPlayer::OnNotification(int32_t code, int32_t a, int32_t b, int32_t c)
{
    ScriptEventArgs args;
    args.m_Values[0] = a;
    args.m_Values[1] = b;
    args.m_Values[2] = c;
    // The same numbers are given in a second form for this code. With a = 7, b = 1 and c = 9,
    // m_Values starts with 7, 1, 9, m_Byte is 1, m_Third is 9, and m_pFirst is the player with id
    // 7, or null if that object is no StrategyPlayer.
    if (code == CODE_PLAYER_ELIMINATED) {
        // The player by its id, the surrender byte and the recipient's id.
        args.m_pFirst = dynamic_cast<StrategyPlayer*>(
            LookupNetworkObjectByID(GetStrategyIDMap(), static_cast<uint32_t>(a)));
        args.m_Byte = static_cast<uint8_t>(b);
        args.m_Third = c;
    }
    Dispatch(code, args);
}

void NPCPlayer::OnServerHook(int32_t hook, TurnEncounter* encounter, const CombatResultRecord* result)
{
    ScriptEventArgs args;
    args.m_pFirst = encounter;
    // The const is cast away only to fit the argument field; scripts have to treat the record as
    // read-only.
    args.m_pSecond = const_cast<CombatResultRecord*>(result);
    Dispatch(hook, args);
}

// The player travels in m_pFirst, which holds an encounter or a client for other calls, so a
// script must go by the code before it interprets the pointer.
void NPCPlayer::OnPlayerHook(int32_t hook, StrategyPlayer* player)
{
    ScriptEventArgs args;
    args.m_pFirst = player;
    Dispatch(hook, args);
}

void NPCPlayer::OnClientEvent(int32_t code, IStrategyClient* client)
{
    ScriptEventArgs args;
    args.m_pFirst = client;
    Dispatch(code, args);
}

void NPCPlayer::Save(IDataStream& stream)
{
    // An id of 0 is written when there is no player.
    stream.WriteInt("NPCPlr", static_cast<int32_t>(m_pPlayer ? m_pPlayer->GetID() : 0u));
    // Id 0 goes with no object, and ScnObj follows only when there is one. The loader relies on
    // this pairing in streams without labels, where it cannot pass over an object.
    stream.WriteInt("ScnID", m_pScenarioObject ? m_ScenarioId : 0);
    if (m_pScenarioObject)
        stream.WriteObject("ScnObj", m_pScenarioObject.get());
    stream.WriteInt("numx", static_cast<int32_t>(m_ExtraScripts.size()));
    for (const auto& [name, script] : m_ExtraScripts) {
        StreamWriteStdString(stream, "xscn", name);
        stream.WriteObject("xsc", script.get());
    }
    stream.WriteInt("NEncObjs", static_cast<int32_t>(m_EncounterScripts.size()));
    for (const EncounterScript& entry : m_EncounterScripts) {
        stream.WriteInt("EncID", entry.m_Kind);
        stream.WriteObject("EncObj", entry.m_pScript.get());
    }
}

void NPCPlayer::Load(IDataStream& stream)
{
    // The saved objects are made afresh into a fresh actor, which replaces
    // this one's state only when the whole record was read.
    NPCPlayer fresh(m_pServer);
    // LoadState can return false without having marked the stream, as when ScnID cannot be read,
    // so it is marked here in any case.
    if (!fresh.LoadState(stream) || stream.HasFailed()) {
        stream.MarkFailed();
        return;
    }
    m_pPlayer = fresh.m_pPlayer;
    m_ScenarioId = fresh.m_ScenarioId;
    m_pScenarioObject = std::move(fresh.m_pScenarioObject);
    m_EncounterScripts = std::move(fresh.m_EncounterScripts);
    m_ExtraScripts = std::move(fresh.m_ExtraScripts);
    // The temporary's list still names the scripts just moved out of it. This actor's own list
    // names the replaced ones, so it is rebuilt from the new owners.
    fresh.m_DispatchList.clear();
    RebuildDispatchList();
}

// Fills the actor step by step and can leave it half filled on failure, which is why Load runs it
// on a temporary.
bool NPCPlayer::LoadState(IDataStream& stream)
{
    int32_t playerID = 0;
    if (!stream.ReadInt("NPCPlr", playerID)) {
        Fail(stream, "the non-player player is missing");
        return false;
    }
    // Resolved through the id map, so the players have to be registered there before this runs. An
    // object that is no StrategyPlayer leaves m_pPlayer null without failing the load.
    m_pPlayer = dynamic_cast<StrategyPlayer*>(
        LookupNetworkObjectByID(GetStrategyIDMap(), static_cast<uint32_t>(playerID)));

    int32_t scenarioID = 0;
    if (stream.UsesLabels())
        stream.ReadInt("ScnID", scenarioID); // absent: no scenario
    else if (!stream.ReadInt("ScnID", scenarioID))
        return false;
    // Kept even if no object is made for it; the next Save then writes 0.
    m_ScenarioId = scenarioID;
    m_pScenarioObject = CreateScenarioScriptObject(scenarioID);
    if (m_pScenarioObject) {
        if (!stream.ReadObject("ScnObj", m_pScenarioObject.get())) {
            Fail(stream, "the scenario's state is missing");
            return false;
        }
    } else if (stream.UsesLabels()) {
        // A scenario this build has no object for (an older build wrote one
        // under id 0 too): its labelled state is passed over.
        FieldReader reader(stream, {"NPCPlayer::Load"});
        if (reader.Legacy().Skip("ScnObj"))
            LogWarningLevel(2,
                            "NPCPlayer::Load: no object for scenario %d; its saved state is passed over.\n",
                            scenarioID);
    } else if (scenarioID != 0) {
        // A stream without labels offers no way to skip the state by its name, so reading on would
        // take it for the next fields. Id 0 passes, as Save writes no object with it.
        Fail(stream, "the scenario has no object in this build");
        return false;
    }

    // Older saves kept the traps alone.
    bool hasTraps = false;
    if (stream.UsesLabels()) {
        FieldReader reader(stream, {"NPCPlayer::Load"});
        if (reader.Legacy().Bool("hastraps", hasTraps) && hasTraps) {
            ScriptObject* traps = CreateExtraScript(kTrapsName);
            if (!traps || !stream.ReadObject("traps", traps)) {
                Fail(stream, "the traps cannot be read");
                return false;
            }
        }
    }

    int32_t count = 0;
    // With labels the comma expression yields true whatever ReadInt returns, so a save without the
    // field is accepted; count was set to 0 for that case. Without labels the field is required.
    const bool hasCount =
        stream.UsesLabels() ? (stream.ReadInt("numx", count), true) : stream.ReadInt("numx", count);
    if (!hasCount || count < 0 || count > kMaxExtraScripts) {
        Fail(stream, "the extra script count is out of range");
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        std::string name;
        if (!StreamReadStdString(stream, "xscn", name)) {
            Fail(stream, "the extra scripts end early");
            return false;
        }
        // Duplicates have to be caught before CreateExtraScript, which would replace the first
        // script and lose the state just read into it. This includes traps already read from the
        // older field above.
        if (!IsExtraScriptName(name) || FindExtraScript(name)) {
            LogWarning("NPCPlayer::Load: extra script \"%s\" is no script of the game or saved twice.\n",
                       name.c_str());
            Fail(stream, "an extra script is unknown");
            return false;
        }
        ScriptObject* script = CreateExtraScript(name);
        if (!script || !stream.ReadObject("xsc", script)) {
            Fail(stream, "an extra script cannot be read");
            return false;
        }
    }

    // Still holds the number of extra scripts; without the reset, a labelled save lacking NEncObjs
    // could run the loop below that many times.
    count = 0;
    const bool hasKinds =
        stream.UsesLabels() ? (stream.ReadInt("NEncObjs", count), true) : stream.ReadInt("NEncObjs", count);
    if (!hasKinds || count < 0 || count > kMaxEncounterScripts) {
        Fail(stream, "the encounter script count is out of range");
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        int32_t kind = -1;
        if (!stream.ReadInt("EncID", kind)) {
            Fail(stream, "the encounter scripts end early");
            return false;
        }
        // ENCOUNTER_STANDARD itself is refused, as is kEncounterKindCount, one past the last kind.
        // The duplicate test must precede GetOrCreateEncounterScript, which would return the
        // existing script and let a second state be read over it.
        if (kind <= ENCOUNTER_STANDARD || kind >= kEncounterKindCount || FindScriptObject(kind)) {
            LogWarning("NPCPlayer::Load: encounter kind %d is out of range or saved twice.\n", kind);
            Fail(stream, "an encounter script is unknown");
            return false;
        }
        ScriptObject* script = GetOrCreateEncounterScript(kind);
        if (!script) {
            LogWarning("NPCPlayer::Load: encounter kind %d (%s) has no script.\n", kind,
                       EncounterKindName(kind));
            Fail(stream, "an encounter script has no class");
            return false;
        }
        if (!stream.ReadObject("EncObj", script)) {
            Fail(stream, "an encounter script cannot be read");
            return false;
        }
    }
    // Catches a failure of the reads above whose results were ignored.
    return !stream.HasFailed();
}

// Gives null when the server has no script or one of another class. The caller does not own the
// result.
NPCPlayer* StrategyServer::GetNPCActor() const
{
    return dynamic_cast<NPCPlayer*>(m_pNPCScript);
}
