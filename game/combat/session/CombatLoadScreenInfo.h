#pragma once
// What the battle's loading screen shows to the local player: the battle's
// title, the two sides with their background art keys and colours, and the
// planet being fought over. Made once from the launch record before the
// battle is built (MakeCombatLoadScreenInfo); the loading screen only reads it.
//
// The launch record does not say which players are the rebel computer
// players or which onlookers ask to be listed; the caller passes those flags
// per player when it knows them (missing entries count as clear).
//
// Beside it, the other per-player look the battle sets up before its ships
// load: one decal kind per player badge.
#include <cstdint>
#include <string>
#include <vector>

class CombatLaunchParams;
class DecalManager;
class GameCombatSim;

struct CombatLoadScreenInfo {
    static constexpr const char* kBackgroundPrefix = "COMBATLOAD_PLAYERBG_";
    static constexpr const char* kRebelBackground = "COMBATLOAD_PLAYERBG_REBELAI";
    static constexpr const char* kQueenLarvaBackground = "COMBATLOAD_PLAYERBG_SWARMQUEENLARVA";
    // The variant value of a swarm whose hive has fallen back to its larva.
    static constexpr int32_t kLarvaVariant = 1;
    static constexpr int64_t kPlanetScale = 10;

    std::string m_Title;
    // The local player first, then its allies; one entry a line.
    std::vector<std::string> m_OwnSide;
    std::string m_OwnBackground;
    float m_OwnColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    bool m_bNonCombatant = false;

    // The main opponent (-1 for none) and whether it is the encounter.
    int32_t m_Opponent = -1;
    bool m_bOpponentIsEncounter = false;
    // Empty without an opponent.
    std::string m_OpponentBackground;
    float m_OpponentColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // The opponent first, then the other enemies; one entry a line.
    std::vector<std::string> m_Enemies;

    // Only with a planet in the battle.
    bool m_bHasPlanet = false;
    int32_t m_PlanetSpecies = 0;
    int32_t m_PlanetSuitType = 0;
    int64_t m_PlanetValue = 0;
    int64_t m_PlanetScale = 0;
    int32_t m_EncounterVariant = 0;
};

// What the launch record lacks of a player (see above).
struct CombatLoadPlayerFlags {
    bool m_bRebel = false;
    // An onlooker allied to the local player is left out when set.
    bool m_bListed = false;
};

// The info for the local player; a local index outside the players gives a
// record with only the title and the planet data (logged).
CombatLoadScreenInfo MakeCombatLoadScreenInfo(const CombatLaunchParams& launch, int32_t localPlayer,
                                              const std::vector<CombatLoadPlayerFlags>& flags = {});

// The display name of an encounter kind: the text of "ENCOUNTERNAME_<kind
// name>" when the string table has one, else the kind's name.
std::string EncounterDisplayName(int32_t kind);

// The effect every player badge decal kind is drawn with.
inline constexpr const char* kBadgeDecalEffect = "Render/CloakBadges.fx";

// One decal kind per distinct non-empty badge name, named as the badge, with
// the badge effect and the badge's picture (the badge table's file for a
// known badge, else the name itself as a texture path). A kind that exists
// already is left alone. Returns the number of kinds made.
int32_t AddBadgeDecalKinds(DecalManager& decals, const std::vector<std::string>& badgeNames);

// The battle's players' badge kinds in the decal manager of the battle's
// render services; a battle that draws nothing (headless, or one that does
// not own the decal system) makes none.
void CreateBadgeDecalKinds(GameCombatSim& battle);
