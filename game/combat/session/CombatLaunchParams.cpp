/*
 * Turns a strategy encounter into a battle's launch record and carries that record through a
 * stream in both directions. FromEncounterLaunch fills the record; Save and Read then run it
 * through one shared walk, WalkLaunch, so the field order of writer and reader cannot drift apart.
 * The stream is positional, so a field's place in the walk is part of the format, and flags such
 * as m_bHasPlanet must come before the fields they switch on. Read works on a fresh record and
 * moves it into place after the whole walk has succeeded; Load is the same without the result.
 */
#include "game/combat/session/CombatLaunchParams.h"

#include "engine/core/FieldWalk.h"
#include "engine/core/Log.h"
#include "engine/core/PathUtil.h"
#include "engine/core/StringUtil.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/server/EncounterLaunchParams.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <optional>

namespace {

// The kinds' combat data: the count, then per record its kind and the record.
// A peer sends at most one per kind 1 to 16, each of a kind that has one.
template <class F> void WalkCombatData(F& f, std::vector<EncounterCombatData>& records)
{
    int32_t count = static_cast<int32_t>(records.size());
    if (!f.Count(nullptr, count, kEncounterKindCount))
        return;
    // The loader below appends and checks for duplicates against this list, so records left from
    // before would be taken for repeated kinds.
    f.LoadOnly([&] { records.clear(); });
    for (int32_t i = 0; i < count && f.Ok(); ++i) {
        int32_t kind = 0;
        // The kind travels ahead of its record because the reader must know it to create the right
        // record before reading into it.
        f.SaveOnly([&] { kind = records[static_cast<size_t>(i)].GetKind(); });
        f.Int(nullptr, kind);
        f.SaveOnly(
            [&](IDataStream& stream) { stream.WriteObject(nullptr, &records[static_cast<size_t>(i)]); });
        f.LoadOnly([&](IDataStream& stream) {
            std::optional<EncounterCombatData> made = CreateEncounterCombatData(kind);
            const bool twice =
                std::any_of(records.begin(), records.end(),
                            [kind](const EncounterCombatData& r) { return r.GetKind() == kind; });
            // Both checks come before the record is read: without a kind that has combat data
            // there is no object to read into, and a second record of a kind would break the
            // one-per-kind rule. The failed stream also ends the loop, through f.Ok().
            if (!made || twice) {
                LogWarning(
                    "CombatLaunchParams::Load: combat data of kind %d, which has none or has it twice.\n",
                    kind);
                stream.MarkFailed();
                return;
            }
            // A record that breaks off halfway is not added, so the list holds whole records even
            // when the stream fails.
            if (stream.ReadObject(nullptr, &*made))
                records.push_back(std::move(*made));
        });
    }
}

// The record's stream form, walked by both directions. Every field is needed;
// the reader checks what a peer could get wrong and fails the stream then.
template <class F> void WalkLaunch(F& f, CombatLaunchParams& p)
{
    f.String(nullptr, p.m_Name);
    f.String(nullptr, p.m_EnvironmentName);
    // Checked right after the name is read. An empty name passes; for others just the success of
    // the split matters, and the joined path is dropped. The walk itself goes on after the
    // failure, which ReadAll reports at the end.
    f.LoadOnly([&](IDataStream& stream) {
        std::string joined;
        if (!p.m_EnvironmentName.empty() && !SplitDataPath(p.m_EnvironmentName, joined)) {
            LogWarning("CombatLaunchParams::Load: environment \"%s\" lies outside the data tree.\n",
                       p.m_EnvironmentName.c_str());
            stream.MarkFailed();
        }
    });
    f.Int(nullptr, p.m_StrategyTurn);
    f.Int(nullptr, p.m_WorldSeed);
    f.Int(nullptr, p.m_SecondSeed);
    f.Vector(nullptr, p.m_Ships, CombatLaunchParams::kMaxShips);
    f.Bool(nullptr, p.m_bArrivalFlag);
    f.Vector(nullptr, p.m_Players, CombatLaunchParams::kMaxPlayers);
    f.Int(nullptr, p.m_TerrainFlags);

    f.Int(nullptr, p.m_RelationSize);
    // The pair count is not in the stream; the reader derives it from the size. 14 players give 14
    // * 13 / 2 = 91 relations, and sizes 0 and 1 give none.
    f.LoadOnly([&](IDataStream& stream) {
        if (p.m_RelationSize < 0 || p.m_RelationSize > CombatLaunchParams::kMaxRelationSize) {
            LogWarning("CombatLaunchParams::Load: relation size %d is out of range (0 to %d).\n",
                       p.m_RelationSize, CombatLaunchParams::kMaxRelationSize);
            stream.MarkFailed();
            // Zeroed before the count is worked out, so that a wild size from the stream can
            // neither overflow the product nor ask for a huge vector.
            p.m_RelationSize = 0;
        }
        p.m_RelationCount = p.m_RelationSize * (p.m_RelationSize - 1) / 2;
        p.m_Relations.assign(static_cast<size_t>(std::max(p.m_RelationCount, 0)), 0);
    });
    // When reading, both bounds are equal, as the vector was just sized from the count. The clamp
    // to 0 keeps a negative count from turning into a huge unsigned one.
    const size_t entries =
        std::min(p.m_Relations.size(), static_cast<size_t>(std::max(p.m_RelationCount, 0)));
    for (size_t i = 0; i < entries; ++i)
        f.Int(nullptr, p.m_Relations[i]);

    f.Bool(nullptr, p.m_bHasPlanet);
    f.Bool(nullptr, p.m_bNodeSpace);
    f.Bool(nullptr, p.m_bHasEncounter);
    f.Float(nullptr, p.m_TimeLimit);
    f.List(nullptr, p.m_NodePoints, CombatLaunchParams::kMaxNodePoints, [](auto& e, NodePointRecord& node) {
        e.Float(nullptr, node.m_Heading);
        e.Int(nullptr, node.m_NodeId);
        e.String(nullptr, node.m_Name);
        e.Float(nullptr, node.m_Threshold);
        e.Int(nullptr, node.m_LinkId);
        e.List(nullptr, node.m_PlayerIds, CombatLaunchParams::kMaxListCount,
               [](auto& each, int32_t& id) { each.Int(nullptr, id); });
    });
    f.Vector(nullptr, p.m_LaunchMessages, CombatLaunchParams::kMaxMessages);
    // The bound given to Vector covers the number of messages, not the arguments inside each, so
    // these are checked once the messages are in.
    f.LoadOnly([&](IDataStream& stream) {
        for (const LaunchMessage& message : p.m_LaunchMessages) {
            if (static_cast<int32_t>(message.m_Arguments.size()) > CombatLaunchParams::kMaxListCount) {
                LogWarning("CombatLaunchParams::Load: a launch message has %d arguments (at most %d).\n",
                           static_cast<int32_t>(message.m_Arguments.size()),
                           CombatLaunchParams::kMaxListCount);
                stream.MarkFailed();
                return;
            }
        }
    });
    // The flag was walked further up, so the reader takes the same branch as the writer. Without a
    // planet none of these fields is in the stream, and the fresh record keeps its defaults, such
    // as owner -1.
    if (p.m_bHasPlanet) {
        f.Int(nullptr, p.m_PlanetOwner);
        f.String(nullptr, p.m_PlanetName);
        // The figures limit their suitability to 0 to 20 when read.
        f.Object(nullptr, p.m_PlanetValues);
        f.String(nullptr, p.m_SystemName);
        f.Int(nullptr, p.m_PlanetValue2);
    }
    // Last in the stream and, like the planet block, present just when its flag is set.
    if (p.m_bHasEncounter) {
        CombatEncounterRecord& encounter = p.m_Encounter;
        f.Int(nullptr, encounter.m_ActorIndex);
        f.Int(nullptr, encounter.m_KindMask);
        f.List(nullptr, encounter.m_Elements, CombatLaunchParams::kMaxListCount,
               [](auto& e, CombatEncounterRecord::Element& element) {
                   e.Int(nullptr, element.m_Type);
                   e.Int(nullptr, element.m_ObjectId);
               });
        WalkCombatData(f, encounter.m_CombatData);
    }
}

} // namespace

void CombatLaunchParams::Save(IDataStream& stream)
{
    FieldWriter writer(stream);
    WalkLaunch(writer, *this);
}

// The result of Read is dropped here because the interface returns nothing; a caller learns of a
// failure from the stream, which Read marks as failed.
void CombatLaunchParams::Load(IDataStream& stream)
{
    Read(stream);
}

// All or nothing: the walk fills a local record, and this one is replaced in a single move at the
// end. On failure the stream is marked as well, so that whoever reads on from it sees the error.
bool CombatLaunchParams::Read(IDataStream& stream)
{
    CombatLaunchParams fresh;
    if (!fresh.ReadAll(stream)) {
        LogWarning("CombatLaunchParams::Load: the launch record did not arrive whole; it is dropped.\n");
        stream.MarkFailed();
        return false;
    }
    *this = std::move(fresh);
    return true;
}

// Checks inside the walk mark the stream and let the walk run on, so the verdict is taken once,
// from the stream's state at the end. The record may be half filled when this returns false and
// must then be thrown away, as Read does.
bool CombatLaunchParams::ReadAll(IDataStream& stream)
{
    FieldReader reader(stream, {"CombatLaunchParams::Load", true});
    WalkLaunch(reader, *this);
    return !stream.HasFailed();
}

// Sets the planet's fields and the flag that puts them into the stream. m_SystemName is written in
// the same block but not set here; a caller that wants it fills it separately, as
// FromEncounterLaunch does.
void CombatLaunchParams::SetPlanet(int32_t ownerIndex, const std::string& planetName,
                                   const CombatPlanetFigures& values, int32_t value2)
{
    m_PlanetOwner = ownerIndex;
    m_PlanetName = planetName;
    m_PlanetValues = values;
    m_PlanetValue2 = value2;
    m_bHasPlanet = true;
}

// The flag goes with the record: without it WalkLaunch leaves the encounter out of the stream.
void CombatLaunchParams::SetEncounter(const CombatEncounterRecord& encounter)
{
    m_Encounter = encounter;
    m_bHasEncounter = true;
}

// Two flags must agree: the battle has a planet, and this player has a context for it. The pointer
// leads into m_Players, so it is good until that list changes or the record is replaced.
const PlanetClientContext* CombatLaunchParams::GetPlanetContext(int32_t playerIndex) const
{
    if (!m_bHasPlanet || playerIndex < 0 || playerIndex >= static_cast<int32_t>(m_Players.size()))
        return nullptr;
    const PlayerLaunchParams& player = m_Players[static_cast<size_t>(playerIndex)];
    return player.m_bHasPlanet ? &player.m_PlanetContext : nullptr;
}

void CombatLaunchParams::FromEncounterLaunch(const EncounterLaunchParams& encounter, CombatLaunchParams& out)
{
    // Starting from a default record clears what an earlier conversion left in out; the lists
    // below are filled by appending, and fields not touched here, such as m_bArrivalFlag, keep
    // their defaults.
    out = CombatLaunchParams();
    out.m_Name = kLoadName;
    out.m_EnvironmentName = encounter.m_MissionFile;
    out.m_StrategyTurn = encounter.m_StrategyTurn;
    // The game's battle time limit overrides the environment's.
    out.m_TimeLimit = encounter.m_CombatTimeLimit;
    // The launcher's seed drives the world; the system index (a seed of its
    // own in deep space) the terrain and the computer players.
    out.m_WorldSeed = static_cast<int32_t>(encounter.m_RandomSeed);
    out.m_SecondSeed = encounter.m_SystemIndex;
    for (const ShipSpawnParams& spawn : encounter.m_Ships)
        out.m_Ships.push_back(spawn.m_Ship);
    // The battle screen shows each player the messages meant for it.
    out.m_LaunchMessages = encounter.m_LaunchMessages;

    for (const LaunchPlayerOptions& options : encounter.m_Players) {
        PlayerLaunchParams player;
        player.m_Name = options.m_Name;
        player.m_PlayerId = static_cast<int32_t>(options.m_PlayerId);
        // Kept apart from the role: a non-player still becomes attacker or defender below, by its
        // attacker flag.
        player.m_bNPC = options.m_Role == LaunchPlayerOptions::kNonPlayerRole;
        // Observing is tested first, so an observer stays one even when its attacker flag is set.
        if (options.m_Role == LaunchPlayerOptions::kObserverRole)
            player.m_Role = PlayerLaunchParams::kRoleObserver;
        else if (options.m_bAttacker)
            player.m_Role = PlayerLaunchParams::kRoleAttacker;
        else
            player.m_Role = PlayerLaunchParams::kRoleDefender;
        player.m_Species = options.m_Species;
        player.m_ApproachAngle = options.m_ApproachAngle;
        player.m_TacticalPoints = options.m_Formation;
        player.m_TechMask = options.m_CombatTechs;
        player.m_Color = options.m_Color;
        player.m_BadgeName = options.m_AvatarName;
        player.m_GateTraffic = options.m_GateTraffic;
        // A player without gates has no traffic limit to keep.
        player.m_Limit = options.m_GateCapacity > 0 ? options.m_GateCapacity : INT_MAX;
        player.m_bAI = options.m_bComputerControlled;
        player.m_bRebel = options.m_bRebelAI;
        player.m_bHasPlanet = options.m_bHasPlanetContext;
        player.m_PlanetContext = options.m_PlanetContext;
        player.m_Factor = options.m_PlanetDamageModifier;
        out.m_Players.push_back(std::move(player));
    }

    // The participants' relations, then the encounter actor's (none) when
    // it was added after them.
    const int32_t size = static_cast<int32_t>(out.m_Players.size());
    // Taken from the players just added, so this must follow the loop above.
    out.m_RelationSize = size;
    out.m_RelationCount = size * (size - 1) / 2;
    out.m_Relations.assign(static_cast<size_t>(std::max(out.m_RelationCount, 0)), 0);
    // With pair i < j at i + j(j - 1) / 2, a player added last takes the entries at the end and
    // shifts no others. Three participants fill entries 0 to 2; an actor added as the fourth has 3
    // to 5, which stay 0 when the source holds three relations. Surplus source entries are
    // dropped.
    for (size_t i = 0; i < encounter.m_Relations.size() && i < out.m_Relations.size(); ++i)
        out.m_Relations[i] = encounter.m_Relations[i];

    for (const LaunchNodeLink& link : encounter.m_NodeLinks) {
        NodePointRecord node;
        node.m_Heading = link.m_Heading;
        node.m_NodeId = link.m_FarSystemId;
        node.m_Name = link.m_FarSystemName;
        node.m_Threshold = link.m_Distance;
        node.m_LinkId = link.m_LinkType;
        node.m_PlayerIds = link.m_PlayerIds;
        out.m_NodePoints.push_back(std::move(node));
    }

    // Either sign is enough: the launcher's flag, or a mission file with "nodespace" somewhere in
    // its name.
    out.m_bNodeSpace =
        encounter.m_bNodeSpace || StrFindNoCase(encounter.m_MissionFile.c_str(), "nodespace") != nullptr;
    out.m_TerrainFlags = encounter.m_TerrainFlags;
    // m_bNoPlanet overrules m_bHasPlanet; the record then keeps its planet flag false and sends no
    // planet fields.
    if (encounter.m_bHasPlanet && !encounter.m_bNoPlanet) {
        // The planet carries its system's name.
        out.SetPlanet(encounter.m_Planet.m_OwnerIndex, encounter.m_Planet.m_SystemName,
                      encounter.m_Planet.m_Figures, encounter.m_Planet.m_EncounterVariant);
        out.m_SystemName = encounter.m_Planet.m_SystemName;
    }
    if (encounter.m_bHasEncounter) {
        CombatEncounterRecord record;
        record.m_ActorIndex = encounter.m_Encounter.m_NonPlayerIndex;
        record.m_KindMask = static_cast<int32_t>(encounter.m_Encounter.m_KindMask);
        // The object ids set the number of elements. The kinds run parallel to them, and an id
        // beyond the end of the kinds gets type -1.
        for (size_t i = 0; i < encounter.m_Encounter.m_ObjectIds.size(); ++i) {
            CombatEncounterRecord::Element element;
            element.m_Type =
                i < encounter.m_Encounter.m_ObjectKinds.size() ? encounter.m_Encounter.m_ObjectKinds[i] : -1;
            element.m_ObjectId = static_cast<int32_t>(encounter.m_Encounter.m_ObjectIds[i]);
            record.m_Elements.push_back(element);
        }
        record.m_CombatData = encounter.m_Encounter.m_CombatData;
        out.SetEncounter(record);
    }
}
