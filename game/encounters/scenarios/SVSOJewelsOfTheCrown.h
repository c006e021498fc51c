#pragma once
// The Jewels of the Crown scenario: a race for one treasure. The Jewels lie
// in an unclaimed system on the Rezid side of a split galaxy; a fleet with a
// scanning ship finds them, a fleet with a repair ship picks them up where no
// unrelated player is present, and they pass on or drop into the nearest
// unowned system when their carrier is lost. How the holder wins depends on
// its species: a Human finishes the Jewels project, a Roru brings them to the
// Rezid home system, any other species keeps them 10 turns in its own home.
// The Rezid player is everybody's opponent: it may not ally or sign a treaty
// and its computer player does not colonise.
//
// The Rezid player is read from the game every time: the first player that is
// not the "_NPC" player and is of species Rezid. Ids are network ids; one that
// no longer names an object makes the step that needs it do nothing.
#include "engine/core/Math.h"
#include "game/encounters/scenarios/SVScenarioObject.h"

#include <cstdint>
#include <vector>

class IStrategyClient;
class MonitorProject;
class StarFleet;
class StarShip;
class StarSystem;

class SVSOJewelsOfTheCrown : public SVScenarioObject {
public:
    static constexpr const char* kKeyFile = "Scenarios/CrownJewels.txt";
    static constexpr float kSplitFraction = 0.5f;
    static constexpr float kGap = 7.5f;
    // Player index 3 starts with a block of this many systems at the far left.
    static constexpr int32_t kBlockPlayer = 3;
    static constexpr int32_t kBlockSystems = 15;
    // The other players' homes lie on an arc between these angles, at this
    // many times the galaxy's radius.
    static constexpr double kArcFirstDegrees = 30.0;
    static constexpr double kArcLastDegrees = 150.0;
    static constexpr double kArcRadiusFactor = 10.0;
    static constexpr int32_t kHoldTurns = 10;
    static constexpr int32_t kNever = 2147483647;
    static constexpr uint32_t kScannerFlag = 0x20;
    static constexpr uint32_t kRepairFlag = 0x04;
    // A saved list of completed projects names at most one per player.
    static constexpr int32_t kMaxCompletedPlayers = 14;

    SVSOJewelsOfTheCrown();

    // "JEWELLOCATIONID", "JEWELSHIPID", "PREVJEWELPLAYERID",
    // "PREVJEWELLOCATIONID", "PREVJEWELSHIPID", "JEWELLOCATIONID" again (the
    // hold start turn), "prjdone" (the count, then each id under the same
    // label). The three "PREV" values are optional; any missing value keeps
    // its field. A list longer than 14 fails the stream.
    void Save(IDataStream& stream) override;
    void Load(IDataStream& stream) override;

    // Events 5, 6, 11, 15, 16, 17 and 20; returns 0. Event 1 is the typed
    // OnShipDeleted, event 12 the typed OnProjectCompleted.
    int32_t HandleEvent(int32_t code, ScriptEventArgs& args) override;
    // The carrier is lost: the Jewels pass to another ship at its place or
    // drop into the unowned system nearest to it.
    void OnShipDeleted(StarShip* ship) override;
    // A completed Jewels project records its player once.
    void OnProjectCompleted(StrategyPlayer* player, SpecialProject* project) override;

    // A split galaxy: player 3 (when there are four or more players) takes
    // the 15 systems nearest the far left, every other player the free system
    // nearest its point on the arc from 30 to 150 degrees.
    bool BuildMap(MapGenParams& out) override;
    // The arc's point of the index-th of count players for a galaxy of
    // radius r whose right group starts at minX. One player lies at 30 degrees.
    static Vec3 ArcTarget(int32_t index, int32_t count, float radius, float minX);
    // The free system nearest to point (the earlier on ties) joins the
    // player's start list and leaves free; nothing when free is empty.
    static void PickNearestFreeSystem(MapGenParams& map, std::vector<int32_t>& free, const Vec3& point,
                                      int32_t player);

    static StrategyPlayer* FindRezid(const StrategyServer& server);
    // The owner of the fleet that carries the Jewels, or of the system they
    // lie in (a Rededo owner only at its home); null otherwise.
    StrategyPlayer* GetJewelHolder(const StrategyServer& server) const;
    bool IsJewelSiteGuarded(const StrategyServer& server, const StrategyPlayer* player) const;
    // The player's first fleet with a scanning ship at the Jewels (in their
    // system, or with their carrier); outSystem is set only when the Jewels
    // lie in a system.
    bool FindJewelsWithFleet(const StrategyServer& server, const StrategyPlayer* player, StarFleet*& outFleet,
                             StarSystem*& outSystem) const;
    // The turns the player must still hold the Jewels at home; kNever unless
    // they lie in its home system.
    int32_t TurnsToHold(const StrategyServer& server, const StrategyPlayer* player) const;
    bool HasWon(const StrategyServer& server, const StrategyPlayer* player) const;
    static MonitorProject* FindJewelsProject(const StrategyPlayer* player);

    void PlaceJewelsAtStart(StrategyServer& server);
    void GiveJewelHuntTechs(StrategyServer& server);
    void ApplyRezidExclusions(StrategyServer& server);
    void BanRezidColonisation(StrategyServer& server, IStrategyClient* client);
    void OnJewelCarrierMoved(int32_t shipId, int32_t newFleetId);
    void TrackJewels(StrategyServer& server);
    void DetectJewels(StrategyServer& server, StrategyPlayer* player);
    bool DeliverJewels(StrategyServer& server, StrategyPlayer* player);
    void RetrieveJewels(StrategyServer& server, StrategyPlayer* player);
    void UpdateAllObjectives(StrategyServer& server);
    void UpdateObjectives(StrategyServer& server, StrategyPlayer* player);
    // True when it ended the game.
    bool CheckVictory(StrategyServer& server);

    int32_t m_JewelLocation = 0;
    int32_t m_JewelShip = 0;
    int32_t m_HoldStartTurn = 0;
    std::vector<int32_t> m_CompletedProjectPlayers;
    int32_t m_PrevHolder = 0;
    int32_t m_PrevLocation = 0;
    int32_t m_PrevShip = 0;

private:
    void ManageJewelsProject(StrategyServer& server, StrategyPlayer* player, bool holder);
};

void RegisterJewelsOfTheCrownLabels();
