#pragma once
// Tunable constants of the ships' standing actions, from
// Data/Strategy/StrategyVars.txt. GlobalConsts::LoadAll fills them; a key the
// file lacks keeps the value given here. Readers use the variables directly;
// only the loader and tests write them.
//
// Scuttling a ship at one of its owner's colonies adds its supply value times
// the factor of its class to the colony's resources of the turn.
extern float
    g_ShipScuttleDEOutputBoostFactor; // SHIPSCUTTLE_DE_OUTPUT_BOOST_FACTOR: destroyers and unknown classes
extern float g_ShipScuttleCROutputBoostFactor; // SHIPSCUTTLE_CR_OUTPUT_BOOST_FACTOR: cruisers
extern float g_ShipScuttleDNOutputBoostFactor; // SHIPSCUTTLE_DN_OUTPUT_BOOST_FACTOR: dreadnoughts

// The factor of a ship class: destroyers' for any class outside 0 to 2.
float ShipScuttleOutputBoostFactor(int shipClass);
