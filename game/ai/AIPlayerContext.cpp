/*
 * Sets up a computer player's AI and carries traffic between it, its strategy client and its saved
 * state. Init binds the client, runner and player first, because the design names, node subgraph,
 * event records and research themes that follow are built from them. Client events then pass
 * through OnEvent to the event medium, which calls back into HandleTurnEvent, while encounter
 * queries are answered directly; both run with the AI's client on the script stack. Saved state
 * travels in agent objects bound to this context. The lookups for resolved designs and system
 * objects fill lazily and answer only while the path cache is on.
 */
#include "game/ai/AIPlayerContext.h"

#include "engine/core/Log.h"
#include "game/ai/AIFleetMaintenance.h"
#include "game/ai/AIMeasures.h"
#include "game/ai/AINodeSubgraph.h"
#include "game/ai/AIResearch.h"
#include "game/ai/AITask.h"
#include "game/ai/StrategyAIAgent.h"
#include "game/ai/StrategyAIRunner.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/TechTree.h"
#include "game/defs/Weapon.h"
#include "game/defs/WeaponDictionary.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/AICustomData.h"
#include "game/strategy/model/ScriptClientStack.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StrategyEvents.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TurnEncounter.h"

#include <algorithm>

namespace {

// The rebel AI's design names: three capital letters, a hyphen, four digits.
constexpr const char* kRebelNameTemplate = "QRV-2049";
constexpr int32_t kRebelNameCount = 40;

// The AI's own scope on the script client stack: pushed on entry, popped on
// every way out.
class ClientScope {
public:
    explicit ClientScope(StrategyClient* client) { PushScriptClient(client); }
    ~ClientScope() { PopScriptClient(); }
    // A copy would pop the stack a second time for one push.
    ClientScope(const ClientScope&) = delete;
    ClientScope& operator=(const ClientScope&) = delete;
};

} // namespace

// Both helpers exist before Init, since accessors such as GetEventMedium dereference them without
// a null test.
AIPlayerContext::AIPlayerContext()
    : m_pEventMedium(std::make_unique<AIEventMedium>()), m_pDesignNameGen(std::make_unique<AIDesignNameGen>())
{
}

const ResolvedBlueprint* AIPlayerContext::GetResolvedDesign(const ShipDesign& design) const
{
    // A design without an id yet may be one of several made at one address.
    if (!m_bPathCacheOn || design.GetID() == 0)
        return nullptr;
    ResolvedDesign& kept = m_ResolvedDesigns[&design];
    // The address alone does not identify a design. If id 12 was resolved here and a design with
    // id 15 now sits at the same address, 12 != 15 forces a fresh blueprint.
    if (!kept.m_pBlueprint || kept.m_DesignId != design.GetID()) {
        kept.m_DesignId = design.GetID();
        kept.m_pBlueprint = std::make_unique<ResolvedBlueprint>();
        ResolvedBlueprint::FromDesign(design, false, *kept.m_pBlueprint);
    }
    // The blueprint has its own allocation, so this pointer survives a rehash of the map. It ends
    // when the entry is resolved again or dropped.
    return kept.m_pBlueprint.get();
}

AIPlayerContext::~AIPlayerContext()
{
    // The lent agent was built on this context, so it goes while the other members still stand.
    m_pLentAgent.reset();
    m_pDesignNameGen.reset();
    m_pEventMedium.reset();
    SafeRelease(m_pRunner);
}

bool AIPlayerContext::Init(StrategyClient* client, bool takeover, StrategyAIRunner* runner)
{
    if (!client) {
        LogWarning("AIPlayerContext::Init: no client\n");
        return false;
    }
    ClientScope scope(client);
    m_bTakeover = takeover;
    if (!runner) {
        LogWarning("AIPlayerContext::Init: no AI runner\n");
        return false;
    }
    runner->AddRef();
    m_pRunner = runner;
    m_pClient = client;
    // May still end up null when neither lookup finds a player; the steps below test for that.
    m_pOwnPlayer =
        client->GetLocalPlayer() ? client->GetLocalPlayer() : client->FindPlayer(client->GetPlayerId());
    m_pEventMedium->SetClient(client);

    // Needs the client, runner and own player set above: the first two are used without a null
    // test once a player is known.
    MakeDesignNames();
    // Node-line travellers (trait bit 0) that cannot fly between any two systems (bit 1).
    if (m_pOwnPlayer && AISpeciesTrait(*this, 0) && !AISpeciesTrait(*this, 1))
        m_pNodeSubgraph = std::make_unique<AINodeSubgraph>();
    m_pEventMedium->CreateRecords();
    // Themes already present are kept.
    if (m_pOwnPlayer && m_ResearchThemes.empty())
        AIChooseResearchThemes(m_pOwnPlayer->m_Species, m_ResearchThemes);
    return true;
}

void AIPlayerContext::MakeDesignNames()
{
    std::vector<std::string> names;
    if (m_pOwnPlayer && m_pOwnPlayer->IsRebelAI()) {
        // Drawn from the client's source, so every run of one game draws the same.
        MersenneTwister& random = m_pClient->GetClientRandom().GetGenerator();
        // One buffer is rewritten in place for every name. Letters give way to letters and digits
        // to digits, so the pattern holds from one round to the next and the hyphen stays put.
        std::string text = kRebelNameTemplate;
        for (int32_t n = 0; n < kRebelNameCount; ++n) {
            // Seven draws a name, 280 for the forty. Changing the template or the count shifts
            // whatever is drawn later from the same source.
            for (char& c : text) {
                if (c >= 'A' && c <= 'Z')
                    c = static_cast<char>('A' + random.NextBelow(25));
                else if (c >= '0' && c <= '9')
                    c = static_cast<char>('0' + random.NextBelow(9));
            }
            names.push_back(text);
        }
    } else if (m_pOwnPlayer && m_pRunner->GetStockNames()) {
        m_pRunner->GetStockNames()->ListDesignNames(m_pOwnPlayer->m_Species, names);
    }
    m_pDesignNameGen->SetNames(names);
}

void AIPlayerContext::AttachClient(StrategyClient* client)
{
    if (!client) {
        // The client lets go: the lent agent's reference must not keep this alive.
        m_pLentAgent.reset();
        m_pClient = nullptr;
        m_pOwnPlayer = nullptr;
        m_pEventMedium->SetClient(nullptr);
        return;
    }
    m_pClient = client;
    m_pEventMedium->SetClient(client);
    // A player already known is kept. After a detach it is null, so the next client supplies its
    // own.
    if (!m_pOwnPlayer)
        m_pOwnPlayer = client->GetLocalPlayer();
}

void AIPlayerContext::CreateCustomData(AICustomDataRequest& request)
{
    StrategyAIAgent* agent = nullptr;
    CreateCompanion(&agent);
    // Ownership of the new agent passes to the request.
    request.m_pData.reset(agent);
}

void AIPlayerContext::UseCustomData(std::unique_ptr<ISerializable> data)
{
    // The saved-game reader hands over only data read whole: the agent's
    // state becomes this context's.
    auto* agent = dynamic_cast<StrategyAIAgent*>(data.get());
    // Data of another type, or an agent bound to another context, is dropped without effect.
    if (agent && agent->GetContext() == this)
        agent->ApplyToContext();
    data.reset();
}

ISerializable* AIPlayerContext::GetCustomData()
{
    // Made on first demand and handed out again on later calls. This context keeps ownership, so
    // the caller must not delete it.
    if (!m_pLentAgent)
        m_pLentAgent = std::make_unique<StrategyAIAgent>(this);
    return m_pLentAgent.get();
}

void AIPlayerContext::OnClientEvent(int32_t eventId, const StrategyEvent* record)
{
    OnEvent(eventId, record);
}

int32_t AIPlayerContext::OnEvent(int32_t kind, const StrategyEvent* event)
{
    if (!m_pClient)
        return 0;
    // A fleet gone or a ship's fleet gone: its task bindings go with it.
    if (kind == SETermShip && event) {
        // The cast is unchecked: the event kind alone vouches for the record's type. The bindings
        // go before the dispatch, so handlers no longer see them.
        const uint32_t id = static_cast<uint32_t>(static_cast<const ValueEventRecord*>(event)->m_Value);
        std::erase_if(m_TaskFleets, [id](const auto& pair) { return pair.second == id; });
    }
    ClientScope scope(m_pClient);
    // Held by reference for the dispatch: a handler may make the client let go.
    AddRef();
    const int32_t depth = m_pEventMedium->Dispatch(kind, event, &AIPlayerContext::HandleEventThunk, this);
    // May destroy this context, so nothing after it touches a member; the depth is a local and the
    // scope's pop needs no context.
    Release();
    return depth;
}

int32_t AIPlayerContext::HandleEventThunk(const AIEvent& event, void* context)
{
    // The pointer is the one OnEvent passed to Dispatch.
    return static_cast<AIPlayerContext*>(context)->HandleTurnEvent(event);
}

int32_t AIPlayerContext::ChooseEncounter(const TurnEncounter& encounter)
{
    // The host asks while another client (its person's) may be on the
    // stack: the answer's coin tosses come from the AI's own source.
    ClientScope scope(m_pClient);
    if (!AIWantsEncounter(*this, encounter))
        return kEncounterDecline;
    const IStarSystem* system = encounter.GetEncounterSystem();
    // Only accepted encounters count towards a streak; one without a system is filed under id 0.
    UpdateEncounterStreak(system ? system->GetID() : 0, CurrentTurn());
    return kEncounterAccept;
}

void AIPlayerContext::UpdateEncounterStreak(uint32_t systemId, int32_t turn)
{
    for (EncounterStreak& streak : m_EncounterStreaks)
        if (streak.m_SystemId == systemId) {
            // A streak survives only on the same or the next turn. Encounters on turns 4 and 5
            // give first 4, last 5; one on turn 8 is past 6, so the streak restarts with first 8.
            if (turn > streak.m_LastTurn + 1)
                streak.m_FirstTurn = turn;
            streak.m_LastTurn = turn;
            return;
        }
    m_EncounterStreaks.push_back({systemId, turn, turn});
}

void AIPlayerContext::AddContextListener(AIContextListener* listener)
{
    AddExtraFactor(listener);
}

// The caller owns the agent and ends it with DestroyCompanion or an owning pointer.
bool AIPlayerContext::CreateCompanion(StrategyAIAgent** out)
{
    if (!out)
        return false;
    *out = new StrategyAIAgent(this);
    return true;
}

bool AIPlayerContext::DestroyCompanion(StrategyAIAgent* agent)
{
    if (!agent)
        return false;
    delete agent;
    return true;
}

bool AIPlayerContext::HaveWeapon(const char* name) const
{
    const GameDefinitions* definitions = GameDefinitions::GetCurrent();
    const WeaponDictionary* weapons = definitions ? definitions->GetWeaponDictionary() : nullptr;
    const Weapon* weapon = weapons && name ? WeaponList::FindByName(weapons->GetWeapons(), name) : nullptr;
    const TechTree* tree = m_pOwnPlayer ? m_pOwnPlayer->GetTechTree() : nullptr;
    if (!weapon || !tree)
        return false;
    // One researched tech out of the list is enough. A weapon that lists no techs counts as not
    // had.
    for (const TechSet::Entry& entry : weapon->m_Requires.GetEntries())
        if (tree->IsResearched(entry.m_pTech))
            return true;
    return false;
}

// An unset key and one set to an empty text look alike here; FindAttrib tells them apart.
std::string AIPlayerContext::GetAttrib(const std::string& key) const
{
    const std::string* value = m_Attribs.Get(key.c_str());
    return value ? *value : std::string();
}

NetworkObject* AIPlayerContext::FindObject(uint32_t id) const
{
    return m_pClient ? m_pClient->GetNetworkIDMap()->Lookup(id) : nullptr;
}

StarSystem* AIPlayerContext::KnownSystemObject(const NetworkObject* object) const
{
    if (!m_bPathCacheOn || !object || !m_pClient)
        return nullptr;
    // The flag, not the map's size, marks the work as done, so a galaxy without systems is not
    // walked again on each call.
    if (!m_bSystemObjectsMade) {
        for (int32_t i = 0; i < m_pClient->GetSystemCount(); ++i)
            if (StarSystem* system = m_pClient->GetStarSystem(i))
                m_SystemObjects.emplace(static_cast<const NetworkObject*>(system), system);
        m_bSystemObjectsMade = true;
    }
    // Keys are base-class pointers, the same type as the argument, so the addresses compare
    // correctly without a downcast.
    const auto it = m_SystemObjects.find(object);
    return it != m_SystemObjects.end() ? it->second : nullptr;
}

// With a first turn of 10, turns 10, 11 and 12 wait (differences 0 to 2) and turn 13 acts.
bool AIPlayerContext::IsWaitingAfterTakeover() const
{
    // A player taken over mid-turn gets its turn start before any Prepare
    // Turn: without a first turn it waits too.
    return m_bTakeover && (m_FirstTurn == 0 || CurrentTurn() - m_FirstTurn < kTakeoverIdleTurns);
}

void AIPlayerContext::SetNonAggressionLatch(uint32_t playerId)
{
    if (m_pOwnPlayer && playerId == m_pOwnPlayer->GetID())
        return;
    // The list stays in the order players were added, which a walk over it can rely on.
    if (std::find(m_NonAggressionLatch.begin(), m_NonAggressionLatch.end(), playerId) ==
        m_NonAggressionLatch.end())
        m_NonAggressionLatch.push_back(playerId);
}

void AIPlayerContext::ClearNonAggressionLatch(uint32_t playerId)
{
    std::erase(m_NonAggressionLatch, playerId);
}

void AIPlayerContext::GetWeaponReplacement(const Weapon* weapon, int32_t maxReplacements,
                                           std::vector<const Weapon*>& out) const
{
    // Cleared first, so a context without a runner yields an empty list rather than the caller's
    // old entries.
    out.clear();
    if (m_pRunner)
        m_pRunner->GetWeaponReplacement(weapon, maxReplacements, out);
}

int32_t AIPlayerContext::CurrentTurn() const
{
    return m_pClient ? m_pClient->GetCurrentTurn() : 0;
}
