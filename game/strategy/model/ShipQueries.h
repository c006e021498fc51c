#pragma once
// Small computations on ships and designs shared by the fleet screens, the
// scripts, the AI and the server: supply units by ship class, speeds by drive
// type, movement kinds by species and health bands.
#include <cstdint>

class StarMapNode;
class ShipDesign;
class TripleSum;

// A value counts as nearly zero below the float epsilon.
constexpr float kNearlyZero = 1.1920929e-7f;

// 1, 3 and 6 for destroyers, cruisers and dreadnoughts; 0 for any other class.
float ShipClassSize(int32_t shipClass);
// The range (or other capacity) that amount supply units buy: amount / class
// size x capacity, exactly capacity when within the epsilon of it; 0 for
// nearly no amount or a class without a size.
float ClassScaledSupply(float amount, int32_t shipClass, float capacity);
// The supply units of amount: amount x class size / capacity, exactly the
// class size when within the epsilon of it; 0 for nearly no amount or capacity.
float ClassScaledShare(float amount, int32_t shipClass, float capacity);

// The design's node speed for the node drive (3), else its FTL speed.
float SpeedForDrive(int32_t driveType, const ShipDesign* design);
float PickForDrive(int32_t driveType, float nodeValue, float otherValue);
// 3 for species 0 and 5, 0 for 1 and 4, 1 for 2, 2 for 3; 0 otherwise.
int32_t SpeciesMovementKind(int32_t species);
// 0, 1 or 2 for a ship below a third, below two thirds, or above: by the worst
// damaged section for destroyers and cruisers, by the total for dreadnoughts.
int32_t HealthBand(const TripleSum& current, const TripleSum& maximum, int32_t shipClass);

// How well a map object hides from sensors: 1.0 for anything but a fleet; for
// a fleet the largest of its ships' factors (0.33 with stealth armour on every
// section, else 1.0), and 0.0 for an empty fleet.
float FleetStealthFactor(const StarMapNode* object);
