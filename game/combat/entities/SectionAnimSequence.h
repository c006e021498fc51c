#pragma once
// Playing a section's animation sequences on its model's animation
// controller: one sequence, the sequences of an event (with the built-in
// sequence of that event when the section defines none), the gate deployment
// and a weapon's deployment. The speeds and start frames are drawn from the
// seed the caller passes: in battle the battle's seed A, so every machine
// moves mounts and muzzles alike, with or without a display.
#include "game/defs/SectionAnim.h"

#include <cstdint>
#include <vector>

class AnimController;

// "MineDeploy", "RiderDeploy" and "Idle" for events 1, 2 and 3; null for the others.
const SectionAnim* GetBuiltInAnimSequence(int32_t event);

// Binds the sequence's set to its track with a drawn speed, then a drawn start
// frame (two draws, in that order). False, drawing nothing, when the
// controller lacks the set.
bool PlayAnimSequence(AnimController* controller, uint32_t& seed, const SectionAnim& sequence);
// Every sequence of the list for the event, in list order; when the list has
// none, the event's built-in sequence if the controller has its set.
void PlayEventAnims(AnimController* controller, uint32_t& seed, const std::vector<SectionAnim>& list,
                    int32_t event);
// "GateDeploy", at its deployed pose when already deployed, then the list's
// gate sequences.
void PlayGateDeploy(AnimController* controller, uint32_t& seed, const std::vector<SectionAnim>& list,
                    bool deployed);
// The named set once at normal speed, then the list's weapon sequences.
void PlayWeaponDeploy(AnimController* controller, uint32_t& seed, const std::vector<SectionAnim>& list,
                      const char* name);
