#pragma once
// The script API's builders: requests assembled over several script calls in
// the pending states of the script context (APIContext) and carried out by an
// End or Submit call. The design builder is ScriptDesignBuilder.cpp; the
// alliance, fleet and transfer builders are ScriptFleetBuilders.cpp.
#include "game/defs/SectionDictionary.h"
#include "game/script/ScriptHandles.h"

#include <cstdint>

struct ShipDesignState;

// The section of that name in the species' sections directory; null for a
// missing or empty name, an unknown species, or (with the dictionary's
// warning) a name the dictionary lacks.
const SectionDictionary::Section* ResolveSectionForSpecies(const char* name, int32_t species);
// Gives every bank of the slot its weapon when the slot has no banks yet: the
// bank's default weapon, else the best the owner can fit, else none.
void DesignStateFillDefaultWeapons(ShipDesignState& state, int32_t slot);
// Puts the weapon into every bank of the slot named by type whose turret
// class is the weapon's and whose size is the named one ("tiny" to
// "large"); nothing for an unknown type, size or weapon or without a state.
void DesignStateReplaceWeapons(ShipDesignState* state, const char* type, const char* turretSize,
                               const char* weapon);
// Default weapons for every slot, then the name: generated when empty, and
// made unique among the owner's designs of its class.
void DesignStateFinalize(ShipDesignState& state);

// The design builder, server family.
void sv_BeginDesign(const sv_Player* player);
void sv_DesignSetName(const char* name);
void sv_DesignSetSection(const char* type, const char* section);
void sv_DesignAddOption(const char* type, const char* tech);
void sv_DesignReplaceWeapons(const char* type, const char* turretSize, const char* weapon);
void sv_DesignSetHidden(bool hidden);
void sv_DesignIgnoreError(double code);
sv_ShipDesign sv_EndDesign();

// The design builder, client family (nothing once the client's turn ended).
void cl_BeginDesign(const cl_ShipDesign* base, bool aiDesign);
void cl_DesignSetName(const char* name);
void cl_DesignSetSection(const char* type, const char* section);
void cl_DesignAddOption(const char* type, const char* tech);
void cl_DesignReplaceWeapons(const char* type, const char* turretSize, const char* weapon);
cl_ShipDesign cl_SubmitDesign();

// The smallest alliance number no server player has (0, 1, 2, ...); 0
// without a server.
int32_t NextFreeAllianceID();

// The alliance builder.
void sv_BeginAlliance();
void sv_AllianceAddPlayer(const sv_Player* player);
void sv_EndAlliance();

// The fleet builder: new server ships, placed when the fleet ends.
void sv_BeginFleet(const sv_Player* player, const sv_System* system, const char* name);
void sv_BeginFleetDeepSpace(const sv_Player* player, const char* name, double x, double y, double z);
void sv_FleetCreateShip(const sv_ShipDesign* design);
sv_Fleet sv_EndFleet();

// The transfer builders: ships moved into one fleet, on the server or as an
// order of the client's local player.
void sv_BeginTransfer(const sv_Player* player, const sv_Fleet* destination);
void sv_TransferShip(const sv_Ship* ship);
sv_Fleet sv_SubmitTransfer();
void cl_BeginTransfer(const cl_Fleet* destination);
void cl_TransferShip(const cl_Ship* ship);
cl_Fleet cl_SubmitTransfer();

// The game setup: a copy of the record for the pending setup, replacing the
// one held so far (false and nothing kept when no setup is pending).
class MapGenParams;
bool sv_AddMapGenImpl(const MapGenParams& record);
