/*
 * Lays out the map, equips the players, keeps the score and ends the game for a scenario in which
 * playable Rededo empires ally with or destroy the other Rededo factions and defeat a Varu player.
 * Hooks that need the running server fetch it and do nothing without one. The shared state is
 * m_Credits, keyed by player id: CreateCredits fills it, RecordBattle marks the enemies fought,
 * CreditElimination turns those marks into credits, and Score and CheckGameEnd read the result.
 * Battles must therefore be recorded before the eliminations they cause, and OnTurnBegins clears
 * the marks for the next turn.
 */
#include "game/encounters/scenarios/SVSOBrokenEmpire.h"

#include "engine/core/IDataStream.h"
#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/StringUtil.h"
#include "game/ai/AIPlayerContext.h"
#include "game/defs/SpeciesInfo.h"
#include "game/encounters/scenarios/ScenarioIds.h"
#include "game/encounters/scenarios/ScenarioSupport.h"
#include "game/script/ScriptServerFunctions.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/MapGenParams.h"
#include "game/strategy/galaxy/MapGenSettings.h"
#include "game/strategy/galaxy/PointSearch.h"
#include "game/strategy/galaxy/StarMapGen.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ScenarioKeyFile.h"
#include "game/strategy/model/ServerPlayer.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/strategy/server/StrategyServer.h"

#include <algorithm>
#include <string>
#include <vector>

DECLARE_LOCALIZED_STRING(s_HighScore, "BROKENEMPIREOBJ_HIGHSCORE");
DECLARE_LOCALIZED_STRING(s_UniteFactions, "BROKENEMPIREOBJ_UNITEFACTIONS");
DECLARE_LOCALIZED_STRING(s_KillVaru, "BROKENEMPIREOBJ_KILLVARU");

void RegisterBrokenEmpireLabels()
{
    // Goes by this source file's name, so the call belongs in the same file as the label
    // declarations above.
    RegisterLabelsDeclaredIn(__FILE__);
}

namespace {

constexpr size_t kTextCapacity = 512;

// Returns a std::string built from the local buffer, so nothing points into the buffer after the
// return.
std::string Format(const char* format, const char* a = nullptr, const char* b = nullptr)
{
    char buffer[kTextCapacity];
    return FormatStringArgs(buffer, sizeof(buffer), format, a, b);
}

// The script functions take handles to server players; a player of another type becomes a handle
// built from null.
sv_Player Handle(StrategyPlayer* player)
{
    return sv_Player(dynamic_cast<ServerPlayer*>(player));
}

bool IsEmpire(const StrategyServer& server, const StrategyPlayer* player)
{
    // Callers pass results of GetPlayerAt unchecked, so the player is dereferenced only after
    // IsScenarioPlayer has accepted it.
    return IsScenarioPlayer(server, player) && !player->IsRebelAI();
}

// What a slot of the key file means for the map: it decides where the home is placed and how many
// systems the entry starts with. Once players exist, IsPlayable, IsFaction and FindVaru sort them
// instead.
enum Role { ROLE_NONE, ROLE_VARU, ROLE_FACTION, ROLE_PLAYABLE };

Role EntryRole(const PlayerSlotSettings& slot)
{
    // A slot with a free choice of species has no role, and so gets neither a home nor extra
    // systems from BuildMap.
    if (!slot.m_bFixedSpecies)
        return ROLE_NONE;
    // Only a Varu slot closed to players counts; a playable one falls through to ROLE_NONE.
    if (slot.m_FixedSpecies == SPECIES_VARU && !slot.m_bPlay)
        return ROLE_VARU;
    if (slot.m_FixedSpecies == SPECIES_REDEDO)
        return slot.m_bPlay ? ROLE_PLAYABLE : ROLE_FACTION;
    return ROLE_NONE;
}

int32_t RoleSystems(Role role)
{
    switch (role) {
    case ROLE_VARU:
        return SVSOBrokenEmpire::kVaruSystems;
    case ROLE_FACTION:
        return SVSOBrokenEmpire::kFactionSystems;
    case ROLE_PLAYABLE:
        return SVSOBrokenEmpire::kPlayableSystems;
    default:
        // With 0 wanted systems an entry never raises a territory request in BuildMap.
        return 0;
    }
}

// The credits map as the child object "pcs": "siz", then each key and its
// record in key order.
class CreditsObject : public ISerializable {
public:
    explicit CreditsObject(std::map<uint32_t, SVSOBrokenEmpire::PlayerCredit>& credits) : m_Credits(credits)
    {
    }
    void Save(IDataStream& stream) override
    {
        stream.WriteInt("siz", static_cast<int32_t>(m_Credits.size()));
        for (auto& [id, credit] : m_Credits) {
            // Ids and records are written without names, so Load has to read them in exactly this
            // order. The id passes through a signed int and is cast back on load, which keeps all
            // 32 bits.
            stream.WriteInt(nullptr, static_cast<int32_t>(id));
            Entry entry(credit);
            stream.WriteObject(nullptr, &entry);
        }
    }
    void Load(IDataStream& stream) override
    {
        // The count stays 0 if "siz" is missing, but that is still a failure, unlike a stored 0,
        // which gives an empty map. The upper bound keeps a damaged count from driving a huge
        // loop.
        int32_t count = 0;
        if (!stream.ReadInt("siz", count) || count < 0 || count > SVSOBrokenEmpire::kMaxCredits) {
            LogWarning("SVSOBrokenEmpire::Load: %d credits (at most %d)\n", count,
                       SVSOBrokenEmpire::kMaxCredits);
            stream.MarkFailed();
            return;
        }
        // Records collect in a map of their own, so a failure halfway leaves m_Credits as it was.
        std::map<uint32_t, SVSOBrokenEmpire::PlayerCredit> read;
        for (int32_t i = 0; i < count; ++i) {
            int32_t id = 0;
            SVSOBrokenEmpire::PlayerCredit credit;
            Entry entry(credit);
            // HasFailed is asked as well because Entry::Load does not pass on the results of its
            // own reads. If the second of three records fails, the log says the credits end after
            // 1 of 3.
            if (!stream.ReadInt(nullptr, id) || !stream.ReadObject(nullptr, &entry) || stream.HasFailed()) {
                LogWarning("SVSOBrokenEmpire::Load: the credits end after %d of %d\n", i, count);
                stream.MarkFailed();
                return;
            }
            // If an id occurs twice, the later record wins.
            read[static_cast<uint32_t>(id)] = credit;
        }
        m_Credits = std::move(read);
    }

private:
    // Saves one credit through a reference to it, so loading writes straight into the caller's
    // record. m_EnemiesFought is left out: it covers a single turn and is cleared when the next
    // one begins.
    class Entry : public ISerializable {
    public:
        explicit Entry(SVSOBrokenEmpire::PlayerCredit& credit) : m_Credit(credit) {}
        void Save(IDataStream& stream) override
        {
            stream.WriteBool("zdf", m_Credit.m_bVaruDefeated);
            stream.WriteInt("nfd", m_Credit.m_FactionsDestroyed);
        }
        void Load(IDataStream& stream) override
        {
            stream.ReadBool("zdf", m_Credit.m_bVaruDefeated);
            stream.ReadInt("nfd", m_Credit.m_FactionsDestroyed);
        }

    private:
        SVSOBrokenEmpire::PlayerCredit& m_Credit;
    };
    std::map<uint32_t, SVSOBrokenEmpire::PlayerCredit>& m_Credits;
};

} // namespace

int32_t SVSOBrokenEmpire::PickRandom::Pick(int32_t n)
{
    // Unsigned arithmetic wraps by definition, so the sequence depends on the seed alone. From
    // state 0 the first value is 1013904223, and Pick(10) returns 3.
    m_State = m_State * 1664525u + 1013904223u;
    const int32_t value = static_cast<int32_t>(m_State);
    // The magnitude as unsigned: the most negative value has one too.
    const uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    // The state has already moved on when n is 0 or less, so such a call still uses up one number
    // of the sequence.
    return n > 0 ? static_cast<int32_t>(magnitude % static_cast<uint32_t>(n)) : 0;
}

SVSOBrokenEmpire::SVSOBrokenEmpire() : SVScenarioObject(SCENARIO_BROKENEMPIRE)
{
}

void SVSOBrokenEmpire::OnPlayersCreated()
{
    AddScenarioMap();
}

void SVSOBrokenEmpire::OnGalaxyBuilt()
{
    if (StrategyServer* server = GetScenarioServer())
        EquipPlayers(*server);
}

void SVSOBrokenEmpire::OnEncounterResult(TurnEncounter* encounter, CombatResultRecord*)
{
    if (StrategyServer* server = GetScenarioServer())
        RecordBattle(*server, encounter);
}

void SVSOBrokenEmpire::OnAIAttached(IStrategyClient* client)
{
    if (StrategyServer* server = GetScenarioServer())
        BiasFactionAI(*server, client);
}

void SVSOBrokenEmpire::OnNewGameStarted()
{
    if (StrategyServer* server = GetScenarioServer()) {
        // Credits come first, because RecordBattle ignores a playable player who has no record.
        CreateCredits(*server);
        UpdateObjectives(*server);
    }
}

void SVSOBrokenEmpire::OnTurnBegins()
{
    // Only the battle marks are cleared; the defeats credited so far stay for the whole game.
    for (auto& [id, credit] : m_Credits)
        credit.m_EnemiesFought = 0;
}

void SVSOBrokenEmpire::OnTurnEnds()
{
    StrategyServer* server = GetScenarioServer();
    if (!server)
        return;
    // The objectives are brought up to date before the end check, which refreshes them once more
    // if it ends the game.
    SeparatePlayables(*server);
    UpdateObjectives(*server);
    CheckGameEnd(*server);
}

void SVSOBrokenEmpire::OnPlayerEliminated(StrategyPlayer* player, uint8_t flag, int32_t value)
{
    if (StrategyServer* server = GetScenarioServer())
        CreditElimination(*server, player, flag != 0, value);
}

void SVSOBrokenEmpire::Load(IDataStream& stream)
{
    // The wrapper holds a reference to m_Credits, so reading the object fills the member directly.
    CreditsObject credits(m_Credits);
    stream.ReadObject("pcs", &credits);
}

void SVSOBrokenEmpire::Save(IDataStream& stream)
{
    CreditsObject credits(m_Credits);
    stream.WriteObject("pcs", &credits);
}

bool SVSOBrokenEmpire::BuildMap(MapGenParams& out)
{
    ScenarioKeyFile keyFile;
    ReadScenarioKeyFile(kKeyFile, keyFile);
    // One seed feeds both the map settings and the picks below, so the same seed and key file lead
    // to the same draws. Adding, removing or reordering a Pick call changes the homes of all later
    // entries.
    const uint32_t seed = ScenarioMapSeed();
    const MapGenSettings settings =
        ScenarioMapSettings("SVSOBrokenEmpire", keyFile.m_MapShape, keyFile, seed);
    StarMapGen(out, settings);
    PickRandom random(seed);

    const std::vector<Vec3>& positions = out.GetPositionList();
    // Indices of positions not yet handed out; each stage below takes its share from this list, so
    // the order of the stages decides who gets what.
    std::vector<int32_t> free;
    for (int32_t i = 0; i < out.GetPositionCount(); ++i)
        free.push_back(i);
    // An entry index serves as both slot number and map group number, so it must stay within the
    // player count, the slots present and kMaxEntries.
    const int32_t entries =
        std::min({settings.m_NumPlayers, static_cast<int32_t>(keyFile.m_Slots.size()), kMaxEntries});
    std::vector<Role> roles(static_cast<size_t>(entries), ROLE_NONE);
    for (int32_t i = 0; i < entries; ++i)
        roles[static_cast<size_t>(i)] = EntryRole(keyFile.m_Slots[static_cast<size_t>(i)]);
    const Vec3 origin(0.0f, 0.0f, 0.0f);

    // A home picked among the choices nearest the farthest free position,
    // all of them taken out of the pool they came from.
    auto placeAtRim = [&](int32_t entry, std::vector<int32_t>& pool, int32_t choices) {
        // The rim is sought among the free positions even when the home comes from the core pool.
        // A faction's home thus lies on the side of the core nearest that rim.
        const int32_t rim = FindFarthestPosition(origin, positions, free);
        if (rim < 0)
            return;
        const std::vector<int32_t> near =
            TakeNearestPositions(positions[static_cast<size_t>(rim)], positions, pool, choices);
        // An empty pool leaves the entry without a home, and no random number is drawn for it.
        if (!near.empty())
            out.AddToGroup(entry, near[static_cast<size_t>(random.Pick(static_cast<int32_t>(near.size())))]);
    };

    // The Varu choose first and so get the farthest region. Their choices leave the free list,
    // which moves the rim for everyone after them.
    for (int32_t i = 0; i < entries; ++i)
        if (roles[static_cast<size_t>(i)] == ROLE_VARU)
            placeAtRim(i, free, kVaruChoices);
    const int32_t factions = static_cast<int32_t>(std::count(roles.begin(), roles.end(), ROLE_FACTION));
    // The core is cut out around the origin before the playable homes are placed, so none of those
    // can fall inside it. Without factions the request is for 0 positions.
    std::vector<int32_t> core = TakeNearestPositions(origin, positions, free, factions * kCorePerFaction);
    // Every faction measures from the same rim position: the free list does
    // not change while the core is shared out.
    for (int32_t i = 0; i < entries; ++i)
        if (roles[static_cast<size_t>(i)] == ROLE_FACTION)
            placeAtRim(i, core, kFactionChoices);
    // Playable homes come from the same list the rim is measured on, so each one placed takes its
    // neighbourhood away and the next looks for a new farthest position.
    for (int32_t i = 0; i < entries; ++i)
        if (roles[static_cast<size_t>(i)] == ROLE_PLAYABLE)
            placeAtRim(i, free, kPlayableChoices);

    std::vector<TerritoryRequest> requests;
    for (int32_t i = 0; i < entries; ++i) {
        // The number of systems the group already has; 0 means no home was placed, so there is no
        // first cell to grow from.
        const int32_t have = out.GetRowValue(i);
        const int32_t wanted = RoleSystems(roles[static_cast<size_t>(i)]);
        // Only the shortfall is requested: an entry with 1 system that should have 5 asks for 4
        // more, grown from its first system.
        if (have > 0 && have < wanted)
            requests.push_back({out.GetPosition(out.GetCell(i, 0)), i, wanted - have});
    }
    out.GrowTerritories(requests);
    return true;
}

bool SVSOBrokenEmpire::IsPlayable(const StrategyServer& server, const StrategyPlayer* player)
{
    return IsEmpire(server, player) && player->m_bPlayable;
}

bool SVSOBrokenEmpire::IsFaction(const StrategyServer& server, const StrategyPlayer* player)
{
    // The playable flag is what separates a faction from a player's empire, as both are Rededo.
    return IsEmpire(server, player) && !player->m_bPlayable && player->m_Species == SPECIES_REDEDO;
}

StrategyPlayer* SVSOBrokenEmpire::FindVaru(const StrategyServer& server)
{
    // Takes the first match and does not ask whether that player is eliminated; UpdateObjectives
    // tests this itself.
    for (int32_t p = 0; p < server.GetPlayerCount(); ++p) {
        StrategyPlayer* player = server.GetPlayerAt(p);
        if (IsEmpire(server, player) && player->m_Species == SPECIES_VARU)
            return player;
    }
    return nullptr;
}

int32_t SVSOBrokenEmpire::TeamMateFactions(const StrategyServer& server, const StrategyPlayer* player)
{
    if (!player)
        return 0;
    int32_t count = 0;
    for (int32_t p = 0; p < server.GetPlayerCount(); ++p) {
        const StrategyPlayer* other = server.GetPlayerAt(p);
        // The alliance mask read is the player's own. Eliminated factions are passed over, so a
        // fallen ally stops counting as united and can count only through m_FactionsDestroyed.
        if (other && other != player && (player->m_Team.m_AllianceMask & other->GetPlayerBit()) &&
            IsFaction(server, other) && !other->IsEliminated())
            ++count;
    }
    return count;
}

int32_t SVSOBrokenEmpire::Score(const StrategyServer& server, const StrategyPlayer* player) const
{
    int32_t destroyed = 0;
    bool varu = false;
    if (player)
        if (auto it = m_Credits.find(player->GetID()); it != m_Credits.end()) {
            destroyed = it->second.m_FactionsDestroyed;
            varu = it->second.m_bVaruDefeated;
        }
    // Two points per faction allied or destroyed and three for the Varu: with 1 allied, 2
    // destroyed and the Varu defeated the score is 2 * 3 + 3 = 9.
    return 2 * (TeamMateFactions(server, player) + destroyed) + (varu ? 3 : 0);
}

void SVSOBrokenEmpire::EquipPlayers(StrategyServer& server)
{
    const StrategyPlayer* varu = FindVaru(server);
    for (int32_t p = 0; p < server.GetPlayerCount(); ++p) {
        StrategyPlayer* player = server.GetPlayerAt(p);
        if (!player)
            continue;
        // The technologies go to every player in the list, while the savings below are set only
        // for playable players, factions and the Varu; others keep what they had.
        server.GiveScenarioTechBundle(player);
        const bool faction = IsFaction(server, player);
        if (IsPlayable(server, player))
            player->SetSavings(kPlayableSavings);
        else if (faction || player == varu)
            player->SetSavings(kFactionSavings);
        // Only a faction keeps the bonuses of a home world.
        for (int32_t i = 0; i < server.GetSystemCount(); ++i) {
            StarSystem* system = server.GetStarSystem(i);
            if (!system || system->GetOwner() != player)
                continue;
            // Clearing covers all systems the player owns, the home included, so the home's
            // bonuses have to be set after this loop.
            system->SetPopulationBonus(false);
            system->SetInfrastructureBonus(false);
        }
        // The cast gives null when there is no home or it is not a star system, and the bonuses
        // are then skipped.
        if (auto* home = dynamic_cast<StarSystem*>(player->m_pHomeSystem); home && faction) {
            home->SetPopulationBonus(true);
            home->SetInfrastructureBonus(true);
        }
    }
}

void SVSOBrokenEmpire::BiasFactionAI(StrategyServer& server, IStrategyClient* client)
{
    auto* ai = client ? dynamic_cast<AIPlayerContext*>(client->GetAIContext()) : nullptr;
    const StrategyPlayer* player =
        client ? server.FindPlayerById(static_cast<int32_t>(client->GetPlayerId())) : nullptr;
    // Nothing changes for a null client, one without an AI context of this type, or one whose
    // player id is unknown.
    if (ai && player && player->m_Species == SPECIES_REDEDO)
        ai->SetFocusedEnemy(true);
}

void SVSOBrokenEmpire::RecordBattle(StrategyServer& server, const TurnEncounter* encounter)
{
    if (!encounter)
        return;
    for (const TurnEncounter::Participant& mine : encounter->m_Participants) {
        // Looks at the battle from each playable participant's side, so two of them in the same
        // battle each get their own marks.
        const StrategyPlayer* player = mine.m_pPlayer;
        if (!IsPlayable(server, player))
            continue;
        auto it = m_Credits.find(player->GetID());
        if (it == m_Credits.end())
            continue; // no credit, no battle record
        // Only participants with relation 0 are marked. The bits are joined with OR, so several
        // battles in one turn add up and meeting the same enemy twice changes nothing.
        for (const TurnEncounter::Participant& theirs : encounter->m_Participants)
            if (theirs.m_pPlayer && player->RelationTo(theirs.m_pPlayer) == 0)
                it->second.m_EnemiesFought |= theirs.m_pPlayer->GetPlayerBit();
    }
}

void SVSOBrokenEmpire::CreditElimination(StrategyServer& server, StrategyPlayer* eliminated, bool byPlayer,
                                         int32_t killerId)
{
    if (!eliminated)
        return;
    const uint32_t bit = eliminated->GetPlayerBit();
    if (IsFaction(server, eliminated)) {
        // The killer id means something only when byPlayer is set; otherwise nobody is looked up.
        StrategyPlayer* killer = byPlayer ? server.FindPlayerById(killerId) : nullptr;
        if (killer && IsPlayable(server, killer)) {
            // A known playable killer takes the whole credit, and the return keeps others who
            // fought the faction this turn from sharing it. The index operator adds a record if
            // the killer had none.
            ++m_Credits[killer->GetID()].m_FactionsDestroyed;
            return;
        }
        // Without a playable killer, everyone who fought the faction this turn gets a full credit.
        // One faction can thus count for several players, and CheckGameEnd has to allow for a sum
        // above the total.
        for (auto& [id, credit] : m_Credits)
            if (credit.m_EnemiesFought & bit)
                ++credit.m_FactionsDestroyed;
    } else if (eliminated == FindVaru(server)) {
        for (auto& [id, credit] : m_Credits)
            if (credit.m_EnemiesFought & bit)
                credit.m_bVaruDefeated = true;
    }
}

void SVSOBrokenEmpire::CreateCredits(StrategyServer& server)
{
    for (int32_t p = 0; p < server.GetPlayerCount(); ++p) {
        const StrategyPlayer* player = server.GetPlayerAt(p);
        // Assigning a fresh record wipes an existing one, so calling this during a game would lose
        // the credits earned.
        if (IsPlayable(server, player))
            m_Credits[player->GetID()] = PlayerCredit();
    }
}

void SVSOBrokenEmpire::SeparatePlayables(StrategyServer& server)
{
    for (int32_t p = 0; p < server.GetPlayerCount(); ++p)
        for (int32_t q = 0; q < server.GetPlayerCount(); ++q) {
            StrategyPlayer* a = server.GetPlayerAt(p);
            StrategyPlayer* b = server.GetPlayerAt(q);
            if (p == q || !IsPlayable(server, a) || !IsPlayable(server, b))
                continue;
            const sv_Player first = Handle(a), second = Handle(b);
            sv_AddAllianceExclusion(&first, &second);
        }
}

void SVSOBrokenEmpire::UpdateObjectives(StrategyServer& server)
{
    const StrategyPlayer* varu = FindVaru(server);
    // Read once before the loop, so all players' objectives carry the same state.
    const bool over = server.IsGameOver();
    for (int32_t p = 0; p < server.GetPlayerCount(); ++p) {
        StrategyPlayer* player = server.GetPlayerAt(p);
        if (!IsPlayable(server, player))
            continue;
        int32_t destroyed = 0;
        if (auto it = m_Credits.find(player->GetID()); it != m_Credits.end())
            destroyed = it->second.m_FactionsDestroyed;
        const std::string score = std::to_string(Score(server, player));
        // The same sum that Score doubles: 1 allied and 2 destroyed factions show as 3.
        const std::string united = std::to_string(TeamMateFactions(server, player) + destroyed);
        // The formatted string is a temporary that lives until the end of this statement, so its
        // pointer is good during the call only.
        SetObjective(player, 0, Format(s_HighScore, score.c_str()).c_str(), over);
        SetObjective(player, 1, Format(s_UniteFactions, united.c_str(), "4").c_str(), over);
        // Without a Varu player there is nobody to defeat either.
        if (!varu || varu->IsEliminated()) {
            // Objective 2 is removed for every playable player, including those who took no part
            // in the defeat.
            const sv_Player handle = Handle(player);
            sv_ErasePlayerObjective(&handle, 2);
        } else {
            SetObjective(player, 2, s_KillVaru, over);
        }
    }
}

bool SVSOBrokenEmpire::CheckGameEnd(StrategyServer& server)
{
    // Keeps winners from being added again on later turn ends; true is returned only by the call
    // that ends the game.
    if (server.IsGameOver())
        return false;
    int32_t total = 0;
    int32_t accounted = 0;
    for (int32_t p = 0; p < server.GetPlayerCount(); ++p) {
        const StrategyPlayer* player = server.GetPlayerAt(p);
        // Counts factions whether allied or not; the playable players' allied and destroyed
        // factions are then weighed against this number.
        total += IsFaction(server, player) ? 1 : 0;
        if (IsPlayable(server, player)) {
            accounted += TeamMateFactions(server, player);
            if (auto it = m_Credits.find(player->GetID()); it != m_Credits.end())
                accounted += it->second.m_FactionsDestroyed;
        }
    }
    // The game goes on while some faction is neither allied nor destroyed. With 4 factions, a
    // player with 2 allied and 1 destroyed and another with 1 destroyed reach 4, and the game
    // ends. Shared credits can push the sum higher, hence the test for less rather than for
    // equality.
    if (accounted < total)
        return false;
    // The best score has to be known before any winner is named, hence two passes over the
    // players.
    int32_t best = 0;
    for (int32_t p = 0; p < server.GetPlayerCount(); ++p)
        if (const StrategyPlayer* player = server.GetPlayerAt(p); IsPlayable(server, player))
            best = std::max(best, Score(server, player));
    for (int32_t p = 0; p < server.GetPlayerCount(); ++p) {
        StrategyPlayer* player = server.GetPlayerAt(p);
        // Everyone level with the best score wins, so a tie gives several winners; scores of 6, 6
        // and 2 give two.
        if (IsPlayable(server, player) && Score(server, player) == best) {
            const sv_Player winner = Handle(player);
            sv_AddWinningPlayer(&winner);
        }
    }
    // The winners are added before the game is ended, and the objectives are refreshed after it,
    // so that they take up the server's new game-over state.
    server.EndGame();
    UpdateObjectives(server);
    return true;
}
