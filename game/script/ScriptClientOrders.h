#pragma once
// The client family's orders (cl_): a script acts as the local player of the
// client on top of the script client stack, through the client's own order
// operations, exactly as the screens do. Each order is checked by the
// client, applied to its view at once and kept in the turn's order record.
//
// An order does nothing without a client on the stack, with a missing object
// (nil or a handle to no object) or once the local player has ended its
// turn. Chat and treaty messages are the exception to the last rule: they
// leave at once through the client's send callback, turn ended or not.
//
// Real arguments arrive as script numbers (double): NaN makes the order do
// nothing, and numbers beyond the float range are held at its ends.
#include "game/script/ScriptHandles.h"

// Chat of kind 0 (everybody), 1 (the sender's alliance), 2 (one player).
void cl_Chat(const char* text);
void cl_ChatAlliance(const char* text);
void cl_ChatPlayer(const cl_Player* to, const char* text);

// Treaty proposals (level 2 alliance, level 1 non-aggression pact), sent
// only when the client's diplomacy rules allow the level towards the player.
void cl_AllianceRequest(const cl_Player* to);
void cl_NonAggressionRequest(const cl_Player* to);
// Answers an invitation; a level outside 0 to 2 sends nothing.
void cl_AllianceReply(double invitation, double level, bool accept);
// Only for a player that may take part in diplomacy (control kind not 0).
void cl_LeaveAlliance();
void cl_BreakNonAggression(const cl_Player* other);

// Research, by tech name in the master tree (case ignored).
void cl_Research(const char* tech);
void cl_CancelResearch();
void cl_SetResearchWeight(double rate);

// Building. cl_Build gives the system and the new order id; the system with
// id 0 when the only objection is the system's limit of defence platforms of
// the design's class (nothing is queued); a build order to no object
// otherwise.
cl_BuildOrder cl_Build(const cl_ShipDesign* design, const cl_System* where);
void cl_CancelBuild(const cl_BuildOrder* order);
void cl_Abandon(const cl_System* system);

// Ship actions (the ship's action codes 0 to 6).
void cl_CancelAction(const cl_Ship* ship);
void cl_Colonize(const cl_Ship* ship);
void cl_Deploy(const cl_Ship* ship);
void cl_Refine(const cl_Ship* ship);
void cl_Mine(const cl_Ship* ship);
void cl_DumpOre(const cl_Ship* ship);
void cl_Scuttle(const cl_Ship* ship);

// A system's output. The shares come in this order: trade, construction,
// infrastructure, terraforming (not the getters' order). The overharvest
// fraction is held within 0 and 1 and scaled by the local player's maximum.
void cl_SetOutput(const cl_System* system, double trade, double construction, double infrastructure,
                  double terraforming);
void cl_SetOverharvest(const cl_System* system, double fraction);

// Ends the local player's turn and sends its orders; nothing when it is
// already ended.
void cl_EndTurn();

// Moves the design to the local player's legacy designs.
void cl_RemoveDesign(const cl_ShipDesign* design);
