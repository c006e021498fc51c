#pragma once
// What the automatic resolution's monster rules count on a side, and the
// bonuses they pay to a side's enemies.
#include "game/strategy/server/AutoResolveRecords.h"

#include <cstdint>
#include <vector>

// Class bits that any armed ship meets.
constexpr uint32_t kAnyWeaponClass = 0xFFFFFFFFu;

// The side's ships whose strategy ship is a defence platform.
int32_t CountPlatforms(const ResolveParticipant& side);
// The entries of the side's line (the first centre entry at 0) that are no
// platforms and carry a weapon of the class bits.
int32_t CountArmedLineShips(const ResolveParticipant& side, uint32_t classBits);
// Every side outside the friends of the given one that has a combat result
// gets the amount added to its savings bonus.
void AwardSavingsBonus(std::vector<ResolveParticipant>& participants, const ResolveParticipant& side,
                       int32_t amount);
// The pirates' ships knocked out; their enemies with a combat result get the
// bounty for them.
int32_t CountPirateLosses(std::vector<ResolveParticipant>& participants, const ResolveParticipant& pirates);
