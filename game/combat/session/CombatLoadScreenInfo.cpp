/*
 * Gathers what the battle's loading screen shows from the launch record, and makes the decal kinds
 * for the players' badges. MakeCombatLoadScreenInfo looks at the battle from the local player's
 * side: it picks one main opponent, which sets the opposing background and colour, then sorts the
 * remaining players into own side and enemies by relation. Launch data may come from a peer, so
 * indexes and figures are checked before use. The badge part runs on its own, from the players of
 * a battle that already exists.
 */
#include "game/combat/session/CombatLoadScreenInfo.h"

#include "engine/core/Log.h"
#include "engine/core/StringTable.h"
#include "engine/fx/Decal.h"
#include "engine/fx/DecalManager.h"
#include "engine/fx/battle/BattleRenderServices.h"
#include "game/combat/session/CombatLaunchParams.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/BadgeTable.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/model/EncounterKinds.h"

#include <algorithm>
#include <cmath>

namespace {

// The gas cloud that node-space battles always carry does not make the
// battle an encounter for the loading screen.
constexpr int32_t kNodeSpaceCloudBit = 0x800;

// Bounds-checked reading of players, flags and relations. It keeps references, so the launch
// record and the flag list must outlive it. Player and IsNonCombatant do not check their index;
// ask IsPlayer first.
class LaunchView {
public:
    LaunchView(const CombatLaunchParams& launch, const std::vector<CombatLoadPlayerFlags>& flags)
        : m_Launch(launch), m_Flags(flags)
    {
    }

    int32_t Count() const { return static_cast<int32_t>(m_Launch.m_Players.size()); }
    bool IsPlayer(int32_t i) const { return i >= 0 && i < Count(); }
    const PlayerLaunchParams& Player(int32_t i) const { return m_Launch.m_Players[static_cast<size_t>(i)]; }
    bool IsNonCombatant(int32_t i) const { return Player(i).m_Role == PlayerLaunchParams::kRoleObserver; }
    bool IsRebel(int32_t i) const
    {
        // The flag list may be shorter than the player list, or empty; players beyond its end
        // count as not flagged.
        return i >= 0 && i < static_cast<int32_t>(m_Flags.size()) && m_Flags[i].m_bRebel;
    }
    bool IsListed(int32_t i) const
    {
        return i >= 0 && i < static_cast<int32_t>(m_Flags.size()) && m_Flags[i].m_bListed;
    }

    // As the battle reads its matrix: 2 for the same player, 0 for a pair
    // the launch record does not cover.
    int32_t Relation(int32_t a, int32_t b) const
    {
        if (a == b)
            return 2;
        const int32_t size = std::clamp(m_Launch.m_RelationSize, 0, CombatLaunchParams::kMaxRelationSize);
        if (a < 0 || b < 0 || a >= size || b >= size)
            return 0;
        const int32_t lo = std::min(a, b);
        const int32_t hi = std::max(a, b);
        // The pair is ordered first, since one triangle is stored. Players 3 and 1 give lo 1 and
        // hi 3, so index 1 + 3 * 2 / 2 = 4.
        const size_t index = static_cast<size_t>(lo + hi * (hi - 1) / 2);
        return index < m_Launch.m_Relations.size() ? m_Launch.m_Relations[index] : 0;
    }

private:
    const CombatLaunchParams& m_Launch;
    const std::vector<CombatLoadPlayerFlags>& m_Flags;
};

void CopyColor(const PlayerColor& color, float (&out)[4])
{
    out[0] = color.m_Red;
    out[1] = color.m_Green;
    out[2] = color.m_Blue;
    out[3] = color.m_Alpha;
}

// The kinds that count as an encounter for the screen, as a bit mask; 0 means none. A node-space
// battle whose mask is just 0x800 therefore gives 0 and is shown as a fight between players.
uint32_t EncounterMask(const CombatLaunchParams& launch)
{
    if (!launch.m_bHasEncounter)
        return 0;
    uint32_t mask = static_cast<uint32_t>(launch.m_Encounter.m_KindMask);
    if (launch.m_bNodeSpace)
        mask &= ~static_cast<uint32_t>(kNodeSpaceCloudBit);
    return mask;
}

// The main opponent of player a: the encounter, the planet's hostile owner,
// else the first hostile and then the first non-aggression player.
int32_t FindOpponent(const LaunchView& view, const CombatLaunchParams& launch, int32_t a, bool& outEncounter)
{
    outEncounter = false;
    if (EncounterMask(launch) != 0) {
        outEncounter = true;
        // The actor's index is passed on unchecked and may be -1; the caller goes by outEncounter
        // and does not look the actor up as a player.
        return launch.m_Encounter.m_ActorIndex;
    }
    if (launch.m_bHasPlanet) {
        const int32_t owner = launch.m_PlanetOwner;
        // Below 1 means hostile. An owner at non-aggression or better gets no preference here, but
        // can still be found by the search below.
        if (view.IsPlayer(owner) && owner != a && view.Relation(a, owner) < 1)
            return owner;
    }
    // Two passes, so that a hostile player late in the list comes before a non-aggression player
    // early in it. Observers are passed over, and allies (2) match neither pass.
    for (int32_t relation = 0; relation <= 1; ++relation) {
        for (int32_t i = 0; i < view.Count(); ++i) {
            if (i != a && !view.IsNonCombatant(i) && view.Relation(a, i) == relation)
                return i;
        }
    }
    return -1;
}

// Cuts off the fraction, so 1234.9 becomes 1234. The bound lies a little under the largest 64-bit
// integer, about 9.22e18, because converting a float outside the integer's range is undefined.
int64_t PlanetValueAsInteger(float value)
{
    // The figure comes from a peer: a value no integer holds shows as 0.
    if (!std::isfinite(value) || std::fabs(value) >= 9.0e18f)
        return 0;
    return static_cast<int64_t>(value);
}

} // namespace

// Looks for a translated name under ENCOUNTERNAME_ plus the kind's name. A missing or empty entry
// falls back to the kind's plain name, and a kind with an empty name skips the lookup.
std::string EncounterDisplayName(int32_t kind)
{
    const char* name = EncounterKindName(kind);
    std::string text;
    if (*name && StringTable::Find(text, (std::string("ENCOUNTERNAME_") + name).c_str()) && !text.empty())
        return text;
    return name;
}

CombatLoadScreenInfo MakeCombatLoadScreenInfo(const CombatLaunchParams& launch, int32_t localPlayer,
                                              const std::vector<CombatLoadPlayerFlags>& flags)
{
    CombatLoadScreenInfo info;
    info.m_Title = launch.m_Name;
    if (launch.m_bHasPlanet) {
        info.m_bHasPlanet = true;
        // Safe before the check of the local player below, since GetPlanetContext returns null for
        // an index outside the players. The species and suit type then keep their defaults.
        if (const PlanetClientContext* context = launch.GetPlanetContext(localPlayer)) {
            info.m_PlanetSpecies = context->m_Species;
            info.m_PlanetSuitType = context->m_SuitType;
        }
        info.m_PlanetValue = PlanetValueAsInteger(launch.m_PlanetValues.m_Population);
        info.m_PlanetScale = CombatLoadScreenInfo::kPlanetScale;
        info.m_EncounterVariant = launch.m_PlanetValue2;
    }

    const LaunchView view(launch, flags);
    const int32_t a = localPlayer;
    // The planet part is already filled, so the screen can still show it; sides, colours and
    // opponent stay at their defaults.
    if (!view.IsPlayer(a)) {
        LogWarning("MakeCombatLoadScreenInfo: local player %i outside the %i launch players.\n", a,
                   view.Count());
        return info;
    }
    const PlayerLaunchParams& own = view.Player(a);
    info.m_OwnSide.push_back(own.m_Name);
    info.m_OwnBackground = std::string(CombatLoadScreenInfo::kBackgroundPrefix) + SpeciesName(own.m_Species);
    CopyColor(own.m_Color, info.m_OwnColor);
    info.m_bNonCombatant = view.IsNonCombatant(a);

    bool encounter = false;
    const int32_t b = FindOpponent(view, launch, a, encounter);
    info.m_Opponent = b;
    info.m_bOpponentIsEncounter = encounter;
    bool rebelShown = false;
    if (encounter) {
        const uint32_t mask = EncounterMask(launch);
        // One kind out of the mask gives the background and heads the enemy list; the other kinds
        // in the mask follow by name. With bits 2 and 5 set and 5 picked, the list reads kind 5,
        // then kind 2.
        const int32_t kind = PickEncounterKindFromMask(mask);
        if (kind == ENCOUNTER_SWARM && launch.m_PlanetValue2 == CombatLoadScreenInfo::kLarvaVariant)
            info.m_OpponentBackground = CombatLoadScreenInfo::kQueenLarvaBackground;
        else
            info.m_OpponentBackground =
                std::string(CombatLoadScreenInfo::kBackgroundPrefix) + EncounterKindName(kind);
        // The screen's black stands for the monsters.
        info.m_OpponentColor[0] = info.m_OpponentColor[1] = info.m_OpponentColor[2] = 0.0f;
        info.m_OpponentColor[3] = 1.0f;
        info.m_Enemies.push_back(EncounterDisplayName(kind));
        for (int32_t other = 1; other < kEncounterKindCount; ++other) {
            if (other != kind && (mask & (1u << other)) != 0)
                info.m_Enemies.push_back(EncounterDisplayName(other));
        }
    } else if (view.IsPlayer(b)) {
        const PlayerLaunchParams& opponent = view.Player(b);
        if (view.IsRebel(b)) {
            info.m_OpponentBackground = CombatLoadScreenInfo::kRebelBackground;
            // Set here so that the loop below does not list a second rebel beside the opponent.
            rebelShown = true;
        } else {
            info.m_OpponentBackground =
                std::string(CombatLoadScreenInfo::kBackgroundPrefix) + SpeciesName(opponent.m_Species);
        }
        CopyColor(opponent.m_Color, info.m_OpponentColor);
        info.m_Enemies.push_back(opponent.m_Name);
    }

    for (int32_t i = 0; i < view.Count(); ++i) {
        // All rebels fight as one: the screen shows the first of them only.
        if (view.IsRebel(i)) {
            if (rebelShown)
                continue;
            rebelShown = true;
        }
        // Both are dealt with above. In an encounter b is the actor, which already stands in the
        // list under its kinds' names. Without an opponent b is -1 and matches nobody.
        if (i == a || i == b)
            continue;
        const bool nonCombatant = view.IsNonCombatant(i);
        // A friendly observer joins the own side unless its m_bListed flag is set. Observers that
        // fall through here are left out altogether, as they are not enemies either.
        if (view.Relation(a, i) == 2 && !(nonCombatant && view.IsListed(i)))
            info.m_OwnSide.push_back(view.Player(i).m_Name);
        else if (!nonCombatant)
            info.m_Enemies.push_back(view.Player(i).m_Name);
    }
    return info;
}

// Makes one decal kind per badge name that has none yet and returns how many were made. Empty
// names and names already among the groups are skipped, so repeating a call with the same names is
// harmless.
int32_t AddBadgeDecalKinds(DecalManager& decals, const std::vector<std::string>& badgeNames)
{
    int32_t made = 0;
    for (const std::string& name : badgeNames) {
        if (name.empty())
            continue;
        const std::vector<DecalGroup>& groups = decals.GetGroups();
        const bool exists = std::any_of(groups.begin(), groups.end(),
                                        [&name](const DecalGroup& group) { return group.m_Name == name; });
        if (exists)
            continue;
        Decal* kind = decals.AddTemplate(name);
        if (!kind)
            continue;
        const BadgeEntry* badge = FindRaceEntryByName(name.c_str());
        // The badge table gives the picture's file; a badge not in the table, or listed without a
        // file, uses its own name as the picture.
        const std::string texture = badge && !badge->m_File.empty() ? badge->m_File : name;
        if (!kind->LoadShader(kBadgeDecalEffect))
            LogWarning("AddBadgeDecalKinds: no effect \"%s\" for the badge \"%s\".\n", kBadgeDecalEffect,
                       name.c_str());
        if (!kind->LoadTexture(texture.c_str()))
            LogWarning("AddBadgeDecalKinds: no picture \"%s\" for the badge \"%s\".\n", texture.c_str(),
                       name.c_str());
        // Counted even when the effect or the picture failed to load: the kind exists by then, and
        // the failure is just logged.
        ++made;
    }
    return made;
}

void CreateBadgeDecalKinds(GameCombatSim& battle)
{
    // Only the world that claimed the one decal system puts kinds into it.
    const auto* services = dynamic_cast<const BattleRenderServices*>(&battle.GetServices());
    // The cast gives null when the battle's services are of another type, and then no kinds are
    // made.
    DecalManager* decals = services && services->HasDecals() ? GetDecalManager() : nullptr;
    if (!decals)
        return;
    // Players may share a badge or have none; AddBadgeDecalKinds sorts that out, so the names go
    // in as they are.
    std::vector<std::string> names;
    for (int32_t i = 0; i < battle.GetPlayerCount(); ++i) {
        if (const CombatPlayer* player = battle.GetPlayer(i))
            names.push_back(player->m_Options.m_BadgeName);
    }
    AddBadgeDecalKinds(*decals, names);
}
