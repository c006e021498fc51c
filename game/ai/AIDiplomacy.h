#pragma once
// A computer player's diplomacy: its attitude toward every other player, the
// wish to make or break treaties that follows from it each turn, its answers
// to proposals, aid and ended treaties, the Rezid holy war, surrender, the
// survival outlook that calls for surrender, and its replies to
// communication messages. It speaks in stock texts (a species' texts per AI
// diplomacy event id).
//
// Lockstep: every random draw is cl_Random or cl_CoinToss on the AI's client
// (pushed on the script client stack by the caller), in the order below;
// players are walked in the client's order.
#include <cstdint>
#include <string>
#include <vector>

class AIPlayerContext;
class CommMessage;
class IntTripleFloatPairRecord;
class StarSystem;
class StrategyPlayer;
struct AIEvent;

// The stock diplomacy message ids this code sends.
enum AIDiplomacyMessage : int32_t {
    AIDIP_ALLIANCE_REQUEST = 0,
    AIDIP_ALLIANCE_ACCEPT = 1,
    AIDIP_ALLIANCE_REJECT = 2,
    AIDIP_ALLIANCE_LEAVE = 3,
    AIDIP_ALLIANCE_OTHER_LEAVE = 4,
    AIDIP_NONAGGRO_REQUEST = 5,
    AIDIP_NONAGGRO_REJECT = 6,
    AIDIP_NONAGGRO_BREAK = 7,
    AIDIP_NONAGGRO_OTHER_BREAK = 8,
    AIDIP_START_HOLYWAR = 9,
    AIDIP_SURRENDER = 10,
    AIDIP_SURRENDER_TO = 11,
    AIDIP_AID_ACKNOWLEDGE = 12,
};

// --- Stock texts ---
// One of the species' texts for the id, picked with cl_Random(0, count - 1);
// false and empty when there is none (nothing drawn).
bool AIGetDiplomacyText(AIPlayerContext& context, int32_t messageId, std::string& out);
// The text with the argument put in place of its first "%s"; every other
// character stays as it is (the text is data anyone may edit, never a printf
// format). Cut at 1023 characters.
std::string AIFormatStockText(const std::string& format, const char* argument);
// Picks a text and sends it as a chat line to the recipient, or to everyone
// without one; nothing when the species has no text for the id.
void AISendDiplomacyMessage(AIPlayerContext& context, int32_t messageId, const StrategyPlayer* recipient);
void AISendDiplomacyMessageFormatted(AIPlayerContext& context, int32_t messageId,
                                     const StrategyPlayer* recipient, const char* argument);

// --- Attitudes ---
// Turn 1 at relation 0 by species (Human 600, Rezid 550, Rededo 450, Roru
// 800, Varu 250, others 400); else 0, 1000, 2000 by relation, -1 for others.
float AIAttitudeBase(int32_t relation, int32_t species, int32_t turn);
// The base toward the player from the AI's relation, species and turn.
float AIAttitudeBase(const AIPlayerContext& context, const StrategyPlayer& player);
// The attitude factors' product (with the context's extra factors).
double AICombinedFactor(const AIPlayerContext& context, const StrategyPlayer& player);
// The attitude entry (or the base) times the combined factor, in 0..2000.
double AIEffectiveAttitude(const AIPlayerContext& context, const StrategyPlayer& player);
// The entry (or the base) plus the attitude terms, clamped to 0..2000 and stored.
void AIUpdateAttitude(AIPlayerContext& context, const StrategyPlayer& player);
// The relation the AI wants: one coin toss by the attitude's band.
int32_t AIDesiredRelation(int32_t current, double attitude);
// One record per other player whose control kind is not 0, in player order:
// the AI player's id, the other's id, the turn, the effective attitude twice.
void AIAttitudeReport(const AIPlayerContext& context, std::vector<IntTripleFloatPairRecord>& out);

// --- Trust ---
int32_t AITurnsSinceRelationChange(const AIPlayerContext& context, const StrategyPlayer& player);
bool AICanTrust(const AIPlayerContext& context, const StrategyPlayer& player);
bool AICanProposeRelation(const AIPlayerContext& context, int32_t kind, const StrategyPlayer& player);
void AIRecordRelationChange(AIPlayerContext& context, int32_t oldKind, int32_t newKind,
                            const StrategyPlayer& player);
// A roaming star-map monster (encounters 7, 8, 14) stands within 10 of one
// of the player's systems.
bool AIMonsterThreatensPlayer(const AIPlayerContext& context, const StrategyPlayer& player);

// --- The turn's steps and the game's events ---
// Fills an empty attitude list with the opening values (those of turn 1) of
// every other player whose control kind is not 0.
void AIFillOpeningAttitudes(AIPlayerContext& context);
void AIDiplomacyStep(AIPlayerContext& context);
// kind 2 an alliance (teamMask: the proposer's side), 1 a pact (mask 0).
void AIAnswerProposal(AIPlayerContext& context, const StrategyPlayer* proposer, uint32_t teamMask,
                      int32_t proposalId, int32_t kind);
void AINotifyRelationEnded(AIPlayerContext& context, const StrategyPlayer* player, int32_t kind);
// The aid event's words: giving player id, kind, amount.
void AIAcknowledgeAid(AIPlayerContext& context, const AIEvent& event);
void AIHolyWarStep(AIPlayerContext& context);
// 0 none, 1 the most frequent conqueror, 2 a random candidate; draws tosses.
int32_t AISurrenderMode(AIPlayerContext& context);
void AISurrenderCandidates(const AIPlayerContext& context, std::vector<StrategyPlayer*>& out);
// The conqueror id most often in the conquered-systems list (lower id of
// equal counts); 0 for none.
uint32_t AIMostFrequentConqueror(const AIPlayerContext& context);
// The player that took the AI's system when the loss names none: the first
// participant, with relation 0 or less to the AI's player, of the newest
// combat record at the system; 0 for none.
uint32_t AIConquerorFromCombat(const AIPlayerContext& context, uint32_t systemId);
// The first conquered-system entry whose conqueror is a Varu computer player
// with more colonies than the AI; null for none.
StrategyPlayer* AIVaruOverlord(const AIPlayerContext& context);
void AISurrenderStep(AIPlayerContext& context);

// --- Survival outlook ---
// True when the AI surrenders this turn (draws at most one coin toss).
bool AIReportSurvivalOutlook(AIPlayerContext& context);
// False when the colonies are not projected to run out; else the turn.
bool AIEstimateDeathTurn(const AIPlayerContext& context, int32_t& outTurn);
// True when the collapse test over the last 15 turns draws a surrender.
bool AIIsCollapsing(AIPlayerContext& context);
// The colony count by turn, from the player's statistics history.
struct AIColonyHistoryEntry {
    int32_t m_Turn = 0;
    int32_t m_Colonies = 0;
};
// The projection over a history (in turn order) on the current turn.
bool AIEstimateDeathTurn(const std::vector<AIColonyHistoryEntry>& history, int32_t currentTurn,
                         int32_t currentColonies, int32_t& outTurn);
// The surrender chance of a death d turns away: 1/d, at most 0.5 (d of 0
// gives 0.5); 0 beyond 30 turns or for a turn already past.
float AISurrenderChance(int32_t turnsLeft);
// The collapse test's gate: the colonies at least halved and at least 3 lost.
bool AICollapseGate(int32_t coloniesThen, int32_t coloniesNow);

// --- Replies to communication messages ---
void AIReplyToMessage(AIPlayerContext& context, const CommMessage& message);
// A respond task can be made: a positive turn limit, a live system that is
// free or held by a player without relation, and at least one free fleet
// that gets there in time (AIDefenceTasks.cpp). The respond task creators are
// the task generation's (AITaskGeneration.h).
bool AICanRespondAt(AIPlayerContext& context, const StarSystem* system, int32_t value);
