#pragma once
// What a tactical battle writes into its players' results while it runs, and
// what it tells the strategy side at its end: the reports' opening figures,
// bolt hits, planet damage and betrayals between two players, the usage
// record of the ships that entered play, and a battle ship as the result
// collection reads it. A report that does not exist for a pair is skipped.
#include "game/strategy/client/BattleResultSource.h"

#include <cstdint>

class CombatDescriptor;
class GameCombatSim;
class ShipBase;
class TacticalReport;
struct CombatForceSummary;

// The report's opening figures from what its subject brought: ships and
// platforms by class, weapons by class, technologies.
void FillReportFromForces(const CombatForceSummary& forces, TacticalReport& report);

// A bolt of the shooter's struck an actor of the struck player.
void RecordBoltHit(GameCombatSim& battle, int32_t shooter, int32_t struck);

// The attacker's hit took that much of the planet owner's planet.
void RecordPlanetDamage(GameCombatSim& battle, int32_t owner, int32_t attacker, float population,
                        float infrastructure, float terraform);

// The betrayer broke its alliance with the betrayed.
void RecordBetrayal(GameCombatSim& battle, int32_t betrayer, int32_t betrayed);

// Counts the ship's design under its owner (by strategy player id) and each
// weapon of its banks once, in the order they first enter play.
void AddShipUsage(CombatDescriptor& usage, const ShipBase& ship, int32_t ownerPlayerId);

// The ship as the strategy side reads it at the battle's end.
void DescribeBattleShip(const GameCombatSim& battle, const ShipBase& ship, BattleShipState& out);
