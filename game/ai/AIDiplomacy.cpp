// The AI's attitudes and treaties: the stock texts it speaks, the attitude
// list and its update, the wish for a relation, the trust tests, the
// diplomacy step of Prepare Turn, answers to proposals, the holy war and
// surrender.
#include "game/ai/AIDiplomacy.h"

#include "engine/core/Log.h"
#include "game/ai/AIAttitude.h"
#include "game/ai/AIEventMedium.h"
#include "game/ai/AIPlayerContext.h"
#include "game/ai/AIStockNames.h"
#include "game/ai/StrategyAIRunner.h"
#include "game/defs/SpeciesInfo.h"
#include "game/script/ScriptClientRead.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/PayloadRecords.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <utility>

namespace {

// The cap is applied after the argument is put in, so a long name cannot push a line past it.
constexpr size_t kMaxStockTextLength = 1023;

int32_t CurrentTurn(const AIPlayerContext& context)
{
    return context.GetClient() ? context.GetClient()->GetCurrentTurn() : 0;
}

double Clamp2000(double value)
{
    return std::clamp(value, 0.0, 2000.0);
}

// Whether the player, still in the game, has met the other, still in it
// too: whom it may attack or surrender to. The war mask (met and without a
// treaty) would leave out every ally a surrender goes to, and a client knows
// only its own player's masks, so either side's discovery counts.
bool InContact(const StrategyPlayer* player, const StrategyPlayer* other)
{
    if (!player || !other || player == other || player->IsEliminated() || player->IsNPC() ||
        other->IsEliminated())
        return false;
    return player->HasDiscovered(other) || other->HasDiscovered(player);
}

bool DiplomacySwitchOn(const AIPlayerContext& context)
{
    return context.GetClient() && context.GetClient()->m_bEnAl;
}

// The players of the client whose bit is in the mask, in player order.
void PlayersOfMask(const AIPlayerContext& context, uint32_t mask, std::vector<StrategyPlayer*>& out)
{
    out.clear();
    const StrategyClient* client = context.GetClient();
    for (int32_t i = 0; client && i < client->GetPlayerCount(); ++i) {
        StrategyPlayer* player = client->GetPlayerAt(i);
        if (player && (player->GetPlayerBit() & mask) != 0)
            out.push_back(player);
    }
}

// Scans every system the client lists. Destroyed systems do not count, even if they still name an
// owner. AIVaruOverlord compares these counts.
int32_t ColonyCount(const AIPlayerContext& context, const StrategyPlayer& player)
{
    const StrategyClient* client = context.GetClient();
    int32_t count = 0;
    for (int32_t i = 0; client && i < client->GetSystemCount(); ++i) {
        const StarSystem* system = client->GetStarSystem(i);
        if (system && !system->IsDestroyed() && system->GetOwner() == &player)
            ++count;
    }
    return count;
}

} // namespace

// --- Stock texts ---

bool AIGetDiplomacyText(AIPlayerContext& context, int32_t messageId, std::string& out)
{
    out.clear();
    const StrategyAIRunner* runner = context.GetRunner();
    const AIStockNames* stock = runner ? runner->GetStockNames() : nullptr;
    if (!stock || !context.GetOwnPlayer())
        return false;
    std::vector<std::string> texts;
    stock->ListDiplomacyTexts(context.GetOwnPlayer()->m_Species, messageId, texts);
    if (texts.empty())
        return false;
    // The upper bound is the last index, and the result is clamped to the list before use. A draw
    // is made even when a single text is listed. Callers that send a message therefore consume a
    // random number, and moving a message before or after a coin toss changes what both receive.
    const int32_t pick = static_cast<int32_t>(cl_Random(0, static_cast<int>(texts.size()) - 1));
    out = texts[static_cast<size_t>(std::clamp(pick, 0, static_cast<int32_t>(texts.size()) - 1))];
    return !out.empty();
}

// Replaces the first "%s" by plain text search instead of handing the text to a printf function,
// so other percent signs stay as they are and a missing marker is harmless. "War on %s!" with
// "Kes" gives "War on Kes!"; a null argument gives "War on !".
std::string AIFormatStockText(const std::string& format, const char* argument)
{
    std::string out;
    const size_t at = format.find("%s");
    if (at == std::string::npos) {
        out = format;
    } else {
        out = format.substr(0, at);
        out += argument ? argument : "";
        out += format.substr(at + 2);
    }
    if (out.size() > kMaxStockTextLength)
        out.resize(kMaxStockTextLength);
    return out;
}

namespace {

// A null recipient sends the line to the open chat instead of to one player.
void SendChatLine(AIPlayerContext& context, const StrategyPlayer* recipient, const std::string& text)
{
    StrategyClient* client = context.GetClient();
    if (!client || text.empty())
        return;
    if (recipient)
        client->SendChatTo(recipient, text);
    else
        client->SendChat(text);
}

} // namespace

// Stays silent when the species has no text for the message; the callers go on with their order or
// invite regardless. A "%s" in the text is sent as it stands, so texts with an argument go through
// the formatted variant.
void AISendDiplomacyMessage(AIPlayerContext& context, int32_t messageId, const StrategyPlayer* recipient)
{
    std::string text;
    if (!AIGetDiplomacyText(context, messageId, text))
        return;
    if (text.size() > kMaxStockTextLength)
        text.resize(kMaxStockTextLength);
    SendChatLine(context, recipient, text);
}

void AISendDiplomacyMessageFormatted(AIPlayerContext& context, int32_t messageId,
                                     const StrategyPlayer* recipient, const char* argument)
{
    std::string text;
    if (AIGetDiplomacyText(context, messageId, text))
        SendChatLine(context, recipient, AIFormatStockText(text, argument));
}

// --- Attitudes ---

float AIAttitudeBase(int32_t relation, int32_t species, int32_t turn)
{
    // The species' opening mood applies on turn 1 towards players without a treaty. On later turns
    // the same relation gives 0, which is why AIFillOpeningAttitudes passes turn 1 explicitly.
    if (turn == 1 && relation == 0) {
        switch (species) {
        case SPECIES_HUMAN:
            return 600.0f;
        case SPECIES_REZID:
            return 550.0f;
        case SPECIES_REDEDO:
            return 450.0f;
        case SPECIES_RORU:
            return 800.0f;
        case SPECIES_VARU:
            return 250.0f;
        default:
            return 400.0f;
        }
    }
    // The values match the scale that AIDesiredRelation reads: 0 lies where it wants no treaty,
    // 1000 where a non-aggression pact is certain, 2000 where an alliance is certain.
    switch (relation) {
    case 0:
        return 0.0f;
    case 1:
        return 1000.0f;
    case 2:
        return 2000.0f;
    default:
        return -1.0f;
    }
}

float AIAttitudeBase(const AIPlayerContext& context, const StrategyPlayer& player)
{
    const StrategyPlayer* own = context.GetOwnPlayer();
    if (!own)
        return 0.0f;
    return AIAttitudeBase(own->RelationTo(&player), own->m_Species, CurrentTurn(context));
}

double AICombinedFactor(const AIPlayerContext& context, const StrategyPlayer& player)
{
    return AIAttitudeFactorProduct(context, player);
}

// Applies the factors at reading time and never stores the result. A stored 600 with a factor of
// 0.5 reads as 300, and returns to 600 as soon as the factor is 1 again. A player without an entry
// is judged by the base value for its relation.
double AIEffectiveAttitude(const AIPlayerContext& context, const StrategyPlayer& player)
{
    const float* entry = context.FindAttitude(player.GetID());
    const double attitude = entry ? *entry : AIAttitudeBase(context, player);
    return Clamp2000(AICombinedFactor(context, player) * attitude);
}

// Adds this step's terms to the stored value and clamps it to 0..2000, so 1980 plus 50 stays at
// 2000. The combined factor is left out on purpose of the sum: stored here, it would be multiplied
// in again at each update.
void AIUpdateAttitude(AIPlayerContext& context, const StrategyPlayer& player)
{
    float* entry = context.FindAttitude(player.GetID());
    const double old = entry ? *entry : AIAttitudeBase(context, player);
    const float updated = static_cast<float>(Clamp2000(old + AIAttitudeTermSum(context, player)));
    if (entry)
        *entry = updated;
    else
        context.EditAttitudes().emplace_back(player.GetID(), updated);
}

// Turns an attitude into a wish by one coin toss; a lost toss keeps the current relation. The
// chance is highest at 0, 1000 and 2000 and falls to nothing at 500 and 1500. At 250 no treaty is
// wanted with chance 0.5, at 750 and 1250 a non-aggression pact with 0.5, at 1900 an alliance with
// 0.8.
int32_t AIDesiredRelation(int32_t current, double x)
{
    int32_t candidate = current;
    double chance = 0.0;
    if (x >= 0.0 && x <= 500.0) {
        candidate = 0;
        chance = 1.0 - 0.002 * x;
    } else if (x > 500.0 && x <= 1000.0) {
        candidate = 1;
        chance = 0.002 * (x - 500.0);
    } else if (x > 1000.0 && x <= 1500.0) {
        candidate = 1;
        chance = 1.0 - 0.002 * (x - 1000.0);
    } else if (x > 1500.0 && x <= 2000.0) {
        candidate = 2;
        chance = 0.002 * (x - 1500.0);
    } else {
        // A value outside 0..2000 changes nothing and tosses no coin. AIEffectiveAttitude already
        // clamps to that range.
        return current;
    }
    return cl_CoinToss(static_cast<float>(chance)) ? candidate : current;
}

// Builds one record per other player, leaving out those of control kind 0. m_D and m_E start out
// equal; AIDiplomacyStep later puts the earlier attitude into m_E, so a player without an earlier
// record shows no change.
void AIAttitudeReport(const AIPlayerContext& context, std::vector<IntTripleFloatPairRecord>& out)
{
    out.clear();
    const StrategyClient* client = context.GetClient();
    const StrategyPlayer* own = context.GetOwnPlayer();
    if (!client || !own)
        return;
    for (int32_t i = 0; i < client->GetPlayerCount(); ++i) {
        const StrategyPlayer* other = client->GetPlayerAt(i);
        if (!other || other == own || other->GetControlKind() == 0)
            continue;
        IntTripleFloatPairRecord record;
        // Players travel as network ids, as every receiver reads them.
        record.m_A = static_cast<int32_t>(own->GetID());
        record.m_B = static_cast<int32_t>(other->GetID());
        record.m_C = client->GetCurrentTurn();
        record.m_D = static_cast<float>(AIEffectiveAttitude(context, *other));
        record.m_E = record.m_D;
        out.push_back(record);
    }
}

// --- Trust ---

int32_t AITurnsSinceRelationChange(const AIPlayerContext& context, const StrategyPlayer& player)
{
    const auto found = context.GetRelationChanges().find(player.GetID());
    if (found == context.GetRelationChanges().end())
        return INT32_MAX;
    return CurrentTurn(context) - found->second;
}

// Sets a waiting time of 20 turns after a relation change: with a change recorded on turn 10, the
// player is trusted again from turn 30. Other computer players are trusted at once.
bool AICanTrust(const AIPlayerContext& context, const StrategyPlayer& player)
{
    // The second control flag: a person plays beside the computer player.
    if (player.GetControlKind() == 1 || player.m_bLocalAI)
        return AITurnsSinceRelationChange(context, player) >= 20;
    return true;
}

bool AICanProposeRelation(const AIPlayerContext& context, int32_t kind, const StrategyPlayer& player)
{
    if (!DiplomacySwitchOn(context) || !context.GetOwnPlayer())
        return false;
    switch (kind) {
    case 0:
        return true;
    case 1:
        return AICanTrust(context, player);
    case 2: {
        // An alliance joins both sides' whole teams, so one untrusted member on either side is
        // enough to stop the proposal.
        if (!AICanTrust(context, player))
            return false;
        std::vector<StrategyPlayer*> team;
        PlayersOfMask(context, player.m_Team.m_AllianceMask | context.GetOwnPlayer()->m_Team.m_AllianceMask,
                      team);
        for (const StrategyPlayer* member : team)
            if (!AICanTrust(context, *member))
                return false;
        return true;
    }
    default:
        return false;
    }
}

// Stamps the current turn on everyone the change touches, which restarts the wait in AICanTrust. A
// pact concerns the one player, leaving an alliance also concerns the own allies, and forming one
// concerns both teams. The step calls this when it sends a proposal, so the wait runs whether or
// not the other side accepts.
void AIRecordRelationChange(AIPlayerContext& context, int32_t oldKind, int32_t newKind,
                            const StrategyPlayer& player)
{
    (void)oldKind;
    const StrategyPlayer* own = context.GetOwnPlayer();
    if (!own)
        return;
    uint32_t mask = player.GetPlayerBit();
    // The alliance masks are read as they stand now, so the call has to come before the alliance
    // is left; afterwards the former allies could be missing from the mask.
    if (newKind == 0)
        mask |= own->m_Team.m_AllianceMask;
    else if (newKind == 2)
        mask |= player.m_Team.m_AllianceMask | own->m_Team.m_AllianceMask;
    std::vector<StrategyPlayer*> players;
    PlayersOfMask(context, mask, players);
    const int32_t turn = CurrentTurn(context);
    for (const StrategyPlayer* member : players)
        if (member != own)
            context.EditRelationChanges()[member->GetID()] = turn;
}

// Looks for a fleet of a control kind 0 owner that holds at least one ship with a listed encounter
// id, and measures from it to each system of the player. One system within 10 units is enough: an
// offset of (6, 8, 0) has length 10 and still counts.
bool AIMonsterThreatensPlayer(const AIPlayerContext& context, const StrategyPlayer& player)
{
    const StrategyClient* client = context.GetClient();
    if (!client)
        return false;
    for (int32_t f = 0; f < client->GetFleetCount(); ++f) {
        const StarFleet* fleet = client->GetStarFleet(f);
        if (!fleet || !fleet->m_pOwner || fleet->m_pOwner->GetControlKind() != 0)
            continue;
        // One matching ship marks the whole fleet; empty ship slots are passed over.
        const bool roaming = std::any_of(fleet->m_Ships.begin(), fleet->m_Ships.end(), [](const auto& ship) {
            return ship &&
                   (ship->m_EncounterId == 7 || ship->m_EncounterId == 8 || ship->m_EncounterId == 14);
        });
        if (!roaming)
            continue;
        const Vec3 at = fleet->GetPosition();
        for (int32_t s = 0; s < client->GetSystemCount(); ++s) {
            const StarSystem* system = client->GetStarSystem(s);
            if (!system || system->GetOwner() != &player)
                continue;
            const Vec3 to = system->GetPosition();
            const Vec3 delta(to.x - at.x, to.y - at.y, to.z - at.z);
            if (delta.Length() <= 10.0f)
                return true;
        }
    }
    return false;
}

// --- The diplomacy step ---

void AIFillOpeningAttitudes(AIPlayerContext& context)
{
    const StrategyClient* client = context.GetClient();
    const StrategyPlayer* own = context.GetOwnPlayer();
    // Runs once in effect: any entry in the list stops it. A player who is missing later is not
    // filled in here but gets an entry from AIUpdateAttitude.
    if (!client || !own || !context.GetAttitudes().empty())
        return;
    // The first Prepare Turn comes after the server's first turn (turn 2),
    // so the opening values are those of turn 1: a list left empty until
    // then would start every player at 0 and the AI would never want a pact.
    for (int32_t i = 0; i < client->GetPlayerCount(); ++i) {
        const StrategyPlayer* other = client->GetPlayerAt(i);
        if (other && other != own && other->GetControlKind() != 0)
            context.EditAttitudes().emplace_back(other->GetID(),
                                                 AIAttitudeBase(own->RelationTo(other), own->m_Species, 1));
    }
}

// Runs in a fixed order: opening attitudes, a snapshot for the report, latched invites, proposals
// against a common monster, then one attitude update and one possible change of relation per
// remaining player. The report at the end pairs the new values with the snapshot.
void AIDiplomacyStep(AIPlayerContext& context)
{
    StrategyClient* client = context.GetClient();
    StrategyPlayer* own = context.GetOwnPlayer();
    if (!client || !own)
        return;
    AIFillOpeningAttitudes(context);
    std::vector<IntTripleFloatPairRecord> before;
    // Must be taken before any attitude is updated, since it supplies the old values of the final
    // report.
    AIAttitudeReport(context, before);

    // The latch: a copy, since a proposal takes its entry out.
    const std::vector<uint32_t> latched = context.GetNonAggressionLatch();
    for (uint32_t id : latched) {
        StrategyPlayer* player = client->FindPlayer(id);
        // An entry that cannot be declared yet stays latched and is tried again at the next step.
        if (!player || !client->CanDeclare(player, 1))
            continue;
        AISendDiplomacyMessage(context, AIDIP_NONAGGRO_REQUEST, player);
        context.ClearNonAggressionLatch(id);
        client->SendAllianceInvite(player, 1);
    }

    // Latched invites have gone out by now, but below this point nothing happens for such a
    // player: no attitude is updated and no report is sent.
    if (own->GetControlKind() == 0 || own->m_Policy == 0 || own->m_Policy == 1)
        return;
    // Whoever received a proposal because of a monster is skipped by the attitude loop, so that
    // player gets no second proposal and no attitude update in the same step.
    std::vector<uint32_t> handled;
    auto isHandled = [&handled](const StrategyPlayer* p) {
        return std::find(handled.begin(), handled.end(), p->GetID()) != handled.end();
    };

    // A roaming monster makes a common enemy.
    if (AIMonsterThreatensPlayer(context, *own)) {
        for (int32_t i = 0; i < client->GetPlayerCount(); ++i) {
            StrategyPlayer* other = client->GetPlayerAt(i);
            // The monster must threaten both sides, and a player with whom any treaty exists is
            // left out. No attitude or trust test is made here.
            if (!other || other == own || isHandled(other) || own->RelationTo(other) != 0 ||
                !client->CanDeclare(other, 1) || !AIMonsterThreatensPlayer(context, *other))
                continue;
            AIRecordRelationChange(context, own->RelationTo(other), 1, *other);
            AISendDiplomacyMessage(context, AIDIP_NONAGGRO_REQUEST, other);
            client->SendAllianceInvite(other, 1);
            handled.push_back(other->GetID());
        }
    }

    for (int32_t i = 0; i < client->GetPlayerCount(); ++i) {
        StrategyPlayer* other = client->GetPlayerAt(i);
        if (!other || other == own || other->GetControlKind() == 0 || isHandled(other))
            continue;
        const int32_t current = own->RelationTo(other);
        // The update comes before the reading, so the wish below already rests on this step's
        // terms.
        AIUpdateAttitude(context, *other);
        const double attitude = AIEffectiveAttitude(context, *other);
        const int32_t wanted = AIDesiredRelation(current, attitude);
        if (wanted != current) {
            if (wanted == 2) {
                // Trust of both teams is tested as well as the client's own rule. If either says
                // no, nothing is sent and the wish is drawn anew at the next step.
                if (AICanProposeRelation(context, 2, *other) && client->CanDeclare(other, 2)) {
                    AISendDiplomacyMessage(context, AIDIP_ALLIANCE_REQUEST, other);
                    AIRecordRelationChange(context, current, 2, *other);
                    client->SendAllianceInvite(other, 2);
                }
            } else if (wanted == 1) {
                // An alliance is not reduced to a pact: with current 2 and wanted 1 nothing
                // happens. It ends through a wish for 0.
                if (current != 2 && DiplomacySwitchOn(context) && AICanTrust(context, *other) &&
                    client->CanDeclare(other, 1)) {
                    AISendDiplomacyMessage(context, AIDIP_NONAGGRO_REQUEST, other);
                    AIRecordRelationChange(context, current, 1, *other);
                    client->SendAllianceInvite(other, 1);
                }
            } else if (wanted == 0 && DiplomacySwitchOn(context)) {
                if (current == 2) {
                    // Recorded first, while the alliance mask still names the partners who are
                    // being left.
                    AIRecordRelationChange(context, 2, 0, *other);
                    AISendDiplomacyMessage(context, AIDIP_ALLIANCE_LEAVE, other);
                    client->LeaveAlliance();
                } else if (current == 1) {
                    AIRecordRelationChange(context, 1, 0, *other);
                    AISendDiplomacyMessage(context, AIDIP_NONAGGRO_BREAK, other);
                    client->BreakNonAggression(other);
                }
            }
        }
        handled.push_back(other->GetID());
    }

    std::vector<IntTripleFloatPairRecord> after;
    AIAttitudeReport(context, after);
    // Records are matched by the other player's id, not by position, so m_E receives the old
    // attitude of the same player even if the lists differ.
    for (const IntTripleFloatPairRecord& first : before)
        for (IntTripleFloatPairRecord& second : after)
            if (second.m_B == first.m_B)
                second.m_E = first.m_D;
    client->ReportAttitudes(after);
}

// --- Events ---

void AIAnswerProposal(AIPlayerContext& context, const StrategyPlayer* proposer, uint32_t teamMask,
                      int32_t proposalId, int32_t kind)
{
    StrategyClient* client = context.GetClient();
    const StrategyPlayer* own = context.GetOwnPlayer();
    if (!client || !own || !proposer)
        return;
    bool accepted = true;
    const std::vector<uint32_t>& latch = context.GetNonAggressionLatch();
    // A latched proposer gets the pact without a look at the attitude or a coin toss. The entry is
    // used up, so a second proposal is judged normally. The latch covers kind 1; an alliance offer
    // takes the other branch.
    if (kind == 1 && std::find(latch.begin(), latch.end(), proposer->GetID()) != latch.end()) {
        context.ClearNonAggressionLatch(proposer->GetID());
    } else {
        std::vector<StrategyPlayer*> parties;
        // The proposer is added to its team's mask, and every party but the own player must be
        // wanted at exactly the offered kind. At an attitude of 1200 an alliance offer fails,
        // because the wish there is a pact or the current relation.
        PlayersOfMask(context, teamMask | proposer->GetPlayerBit(), parties);
        for (const StrategyPlayer* party : parties) {
            if (party == own)
                continue;
            const double attitude = AIEffectiveAttitude(context, *party);
            if (AIDesiredRelation(own->RelationTo(party), attitude) != kind) {
                // The first refusal decides, and no coin is tossed for the remaining parties.
                accepted = false;
                break;
            }
        }
    }
    // The same acceptance text serves both kinds; the refusals differ.
    if (accepted)
        AISendDiplomacyMessage(context, AIDIP_ALLIANCE_ACCEPT, proposer);
    else
        AISendDiplomacyMessage(context, kind == 2 ? AIDIP_ALLIANCE_REJECT : AIDIP_NONAGGRO_REJECT, proposer);
    // Answer 0 accepts, 1 refuses; the answer is final.
    client->SendAllianceReply(proposalId, accepted ? 0 : 1, true);
}

// Only speaks: the attitude and the turn of the change are left untouched. Kinds other than 1 and
// 2 pass without a message.
void AINotifyRelationEnded(AIPlayerContext& context, const StrategyPlayer* player, int32_t kind)
{
    if (!player)
        return;
    if (kind == 2)
        AISendDiplomacyMessage(context, AIDIP_ALLIANCE_OTHER_LEAVE, player);
    else if (kind == 1)
        AISendDiplomacyMessage(context, AIDIP_NONAGGRO_OTHER_BREAK, player);
}

// Word 0 of the event is the giver's id; words 1 and 2 are stored unchanged. An unknown giver
// leaves no record and gets no thanks.
void AIAcknowledgeAid(AIPlayerContext& context, const AIEvent& event)
{
    const StrategyClient* client = context.GetClient();
    const StrategyPlayer* giver =
        client ? client->FindPlayer(static_cast<uint32_t>(event.m_Words[0])) : nullptr;
    if (!giver)
        return;
    const int32_t turn = CurrentTurn(context);
    AIPlayerContext::AidRecord record;
    record.m_Turn = turn;
    record.m_PlayerId = giver->GetID();
    record.m_Words[0] = event.m_Words[1];
    record.m_Words[1] = event.m_Words[2];
    context.EditAidRecords().push_back(record);
    AISendDiplomacyMessage(context, AIDIP_AID_ACKNOWLEDGE, giver);
    // Old records are dropped when new aid arrives. One exactly kAidRecordTurns old still stays,
    // and the record just added has age 0 and survives.
    std::erase_if(context.EditAidRecords(), [turn](const AIPlayerContext::AidRecord& aid) {
        return turn - aid.m_Turn > AIPlayerContext::kAidRecordTurns;
    });
}

// Chooses a target once and then keeps it: a choice is made while the stored target is 0, and
// nothing here resets it. Each later call repeats the orders and latches below.
void AIHolyWarStep(AIPlayerContext& context)
{
    StrategyClient* client = context.GetClient();
    const StrategyPlayer* own = context.GetOwnPlayer();
    // The Rezid pick their enemy by themselves; a scenario may focus any AI
    // on the player that took most of its systems.
    if (!client || !own || (own->m_Species != SPECIES_REZID && !context.IsEnemyFocused()))
        return;
    // Suppression stops a new choice, but a target already set is still pursued.
    const bool choosing = context.GetHolyWarTarget() == 0 && !context.IsEnemyChoiceSuppressed();
    if (choosing && context.IsEnemyFocused()) {
        const uint32_t focus = AIMostFrequentConqueror(context);
        const StrategyPlayer* target = focus ? client->FindPlayer(focus) : nullptr;
        // The focused enemy must still be in the game and without a treaty. If it fails, the Rezid
        // go on to their own choice below, while other species stay without a target.
        if (target && target != own && own->RelationTo(target) == 0 && !target->IsEliminated()) {
            context.SetHolyWarTarget(focus);
            AISendDiplomacyMessage(context, AIDIP_START_HOLYWAR, target);
        }
    }
    if (choosing && context.GetHolyWarTarget() == 0 && own->m_Species == SPECIES_REZID) {
        std::vector<std::pair<uint32_t, double>> weights;
        for (const AIPlayerContext::ConqueredSystem& lost : context.GetConqueredSystems()) {
            const StarSystem* system = client->LookupObject<StarSystem>(lost.m_SystemId);
            const StrategyPlayer* conqueror = client->FindPlayer(lost.m_ConquerorId);
            // Counts losses of systems larger than size 4 to a conqueror of control kind 1.
            if (!system || system->m_Size <= 4 || !conqueror || conqueror->GetControlKind() != 1)
                continue;
            auto it = std::find_if(weights.begin(), weights.end(),
                                   [&lost](const auto& entry) { return entry.first == lost.m_ConquerorId; });
            if (it == weights.end())
                weights.emplace_back(lost.m_ConquerorId, 0.3);
            else
                it->second += 0.3;
        }
        // Stable, so of equal weights the conqueror met first in the list of lost systems stays in
        // front.
        std::stable_sort(weights.begin(), weights.end(),
                         [](const auto& a, const auto& b) { return a.second > b.second; });
        // Each counted system adds 0.3, so two lost to the same player give a chance of 0.6. The
        // weights are rebuilt at each call, so a lost toss is repeated next time with the losses
        // known then.
        if (!weights.empty() && cl_CoinToss(static_cast<float>(weights.front().second))) {
            context.SetHolyWarTarget(weights.front().first);
            if (const StrategyPlayer* target = client->FindPlayer(weights.front().first))
                AISendDiplomacyMessage(context, AIDIP_START_HOLYWAR, target);
        }
    }
    const uint32_t target = context.GetHolyWarTarget();
    if (target == 0)
        return;
    client->OrderPerformanceMods(1.2f, 1.5f, 0.8f);
    // Latches the computer players other than the target. The diplomacy step then offers them a
    // non-aggression pact, and AIAnswerProposal accepts one from them without a test, which frees
    // the AI for its one enemy.
    for (int32_t i = 0; i < client->GetPlayerCount(); ++i) {
        const StrategyPlayer* player = client->GetPlayerAt(i);
        if (player && player->GetID() != target && player->GetControlKind() == 2)
            context.SetNonAggressionLatch(player->GetID());
    }
}

// --- Surrender ---

uint32_t AIMostFrequentConqueror(const AIPlayerContext& context)
{
    std::map<uint32_t, int32_t> counts;
    for (const AIPlayerContext::ConqueredSystem& lost : context.GetConqueredSystems())
        ++counts[lost.m_ConquerorId];
    // 0 stands for no conqueror and is returned when no system was lost.
    uint32_t best = 0;
    int32_t bestCount = 0;
    // Ascending ids: of equal counts the lower id stays.
    for (const auto& [id, count] : counts)
        if (count > bestCount) {
            best = id;
            bestCount = count;
        }
    return best;
}

// Names the hostile participant of the newest battle at the system, the first in the report's
// order. Returns 0 when there is no such battle or no such participant.
uint32_t AIConquerorFromCombat(const AIPlayerContext& context, uint32_t systemId)
{
    const StrategyClient* client = context.GetClient();
    const StrategyPlayer* own = context.GetOwnPlayer();
    if (!client || !own || systemId == 0)
        return 0;
    // Records are appended as the battles come in: the last one is the newest.
    const std::vector<AICombatRecord>& records = context.GetEventMedium().GetCombatRecords();
    for (auto record = records.rbegin(); record != records.rend(); ++record) {
        if (record->m_SystemId != systemId)
            continue;
        for (const CombatPlayerStatus& participant : record->m_Report.m_Players) {
            const StrategyPlayer* player = client->FindPlayer(static_cast<uint32_t>(participant.m_PlayerId));
            if (player && own->RelationTo(player) <= 0)
                return player->GetID();
        }
        // Older battles at the same system are not consulted, even when the newest one names no
        // hostile player.
        return 0;
    }
    return 0;
}

// Takes the first conqueror, in the order of the lost systems, that is a computer-played Varu with
// more colonies than the own player. With equal counts there is no overlord.
StrategyPlayer* AIVaruOverlord(const AIPlayerContext& context)
{
    const StrategyClient* client = context.GetClient();
    const StrategyPlayer* own = context.GetOwnPlayer();
    if (!client || !own)
        return nullptr;
    const int32_t ownColonies = ColonyCount(context, *own);
    for (const AIPlayerContext::ConqueredSystem& lost : context.GetConqueredSystems()) {
        StrategyPlayer* conqueror = client->FindPlayer(lost.m_ConquerorId);
        if (conqueror && conqueror->GetControlKind() == 2 && conqueror->m_Species == SPECIES_VARU &&
            ColonyCount(context, *conqueror) > ownColonies)
            return conqueror;
    }
    return nullptr;
}

int32_t AISurrenderMode(AIPlayerContext& context)
{
    if (!cl_CoinToss(0.75f))
        return 0;
    switch (context.GetOwnPlayer() ? context.GetOwnPlayer()->m_Species : -1) {
    case SPECIES_REZID:
        return cl_CoinToss(0.8f) ? 0 : 2;
    case SPECIES_REDEDO:
        return cl_CoinToss(0.8f) ? 2 : 1;
    case SPECIES_RORU:
        return cl_CoinToss(0.8f) ? 1 : 2;
    case SPECIES_VARU:
        return 1;
    default:
        return 2;
    }
}

// Fills the list in three tiers and stops at the first that finds anyone: allies of the own
// species, treaty partners of the own species, then treaty partners of any species. A player
// without a treaty is never a candidate.
void AISurrenderCandidates(const AIPlayerContext& context, std::vector<StrategyPlayer*>& out)
{
    out.clear();
    const StrategyClient* client = context.GetClient();
    const StrategyPlayer* own = context.GetOwnPlayer();
    if (!client || !own)
        return;
    auto collect = [&](bool allied, bool sameSpecies) {
        for (int32_t i = 0; i < client->GetPlayerCount(); ++i) {
            StrategyPlayer* player = client->GetPlayerAt(i);
            if (!player || player == own || !InContact(player, own))
                continue;
            const int32_t relation = own->RelationTo(player);
            if ((allied ? relation == 2 : relation >= 1) &&
                (!sameSpecies || player->m_Species == own->m_Species))
                out.push_back(player);
        }
    };
    collect(true, true);
    if (out.empty())
        collect(false, true);
    if (out.empty())
        collect(false, false);
}

// Picks the receiver, sends the farewell text, then gives the order. The forced setting goes
// straight to the most frequent conqueror; otherwise a Varu first looks for an overlord, and the
// drawn mode decides if none is found. Ending without a receiver is a valid result.
void AISurrenderStep(AIPlayerContext& context)
{
    StrategyClient* client = context.GetClient();
    StrategyPlayer* own = context.GetOwnPlayer();
    if (!client || !own)
        return;
    auto mostFrequent = [&]() -> StrategyPlayer* {
        StrategyPlayer* player = client->FindPlayer(AIMostFrequentConqueror(context));
        return player && InContact(own, player) ? player : nullptr;
    };
    StrategyPlayer* target = nullptr;
    // No mode is drawn here, and there is no fallback: without a conqueror in contact the
    // surrender goes to nobody.
    if (context.GetSurrenderToMostFrequentConqueror()) {
        target = mostFrequent();
    } else {
        if (own->m_Species == SPECIES_VARU)
            target = AIVaruOverlord(context);
        if (!target) {
            const int32_t mode = AISurrenderMode(context);
            if (mode == 1) {
                target = mostFrequent();
            } else if (mode == 2) {
                std::vector<StrategyPlayer*> candidates;
                AISurrenderCandidates(context, candidates);
                if (!candidates.empty()) {
                    const int32_t pick =
                        static_cast<int32_t>(cl_Random(0, static_cast<int>(candidates.size()) - 1));
                    target = candidates[static_cast<size_t>(
                        std::clamp(pick, 0, static_cast<int32_t>(candidates.size()) - 1))];
                }
            }
        }
    }
    if (target)
        AISendDiplomacyMessage(
            context, target->m_Species == own->m_Species ? AIDIP_SURRENDER_TO : AIDIP_SURRENDER, target);
    LogDebug("AISurrenderStep: %s surrenders to %s\n", own->m_Name.c_str(),
             target ? target->m_Name.c_str() : "nobody");
    // If the order to a chosen player fails, the surrender is given again without a receiver. With
    // no target the first call was already that order, so it is not repeated.
    if (!client->OrderSurrender(target) && target)
        client->OrderSurrender(nullptr);
}

// --- The context's diplomacy records ---

float* AIPlayerContext::FindAttitude(uint32_t playerId)
{
    for (auto& [id, value] : m_Attitudes)
        if (id == playerId)
            return &value;
    return nullptr;
}

const float* AIPlayerContext::FindAttitude(uint32_t playerId) const
{
    for (const auto& [id, value] : m_Attitudes)
        if (id == playerId)
            return &value;
    return nullptr;
}

// Keeps the pointer, not a copy, so the term must live as long as it is listed. Null and a term
// already present, compared by address, are ignored.
void AIPlayerContext::AddExtraTerm(const AIScoreFunctor* term)
{
    if (term && std::find(m_ExtraTerms.begin(), m_ExtraTerms.end(), term) == m_ExtraTerms.end())
        m_ExtraTerms.push_back(term);
}
