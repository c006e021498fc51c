// The steps of a turn that the network client runs on the server besides
// the turn driver's own.
#include "engine/core/LocalizedString.h"
#include "game/strategy/model/DiplomacyMessages.h"
#include "game/strategy/model/EventText.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyServer.h"

#include <algorithm>

namespace {

// Brings alliance changes into the server's players and tidies up messages and events around a
// turn. UpdateAlliances compares the incoming records with the state the players still hold, posts
// events about the differences, and only then overwrites that state and hands the broken pacts and
// alliances to the diplomatic records. The other two methods drop expired messages and clear the
// server events.
DECLARE_LOCALIZED_STRING(s_DisbandedSummary, "EVENTSUM_ALLIANCE_DISBANDED");
DECLARE_LOCALIZED_STRING(s_DisbandedMessage, "EVENTMSG_ALLIANCE_DISBANDED");
DECLARE_LOCALIZED_STRING(s_YouLeftSummary, "EVENTSUM_YOU_LEFT_ALLIANCE");
DECLARE_LOCALIZED_STRING(s_YouLeftMessage, "EVENTMSG_YOU_LEFT_ALLIANCE");
DECLARE_LOCALIZED_STRING(s_CreatedSummary, "EVENTSUM_ALLIANCE_CREATED");
DECLARE_LOCALIZED_STRING(s_CreatedMessage, "EVENTMSG_ALLIANCE_CREATED");
DECLARE_LOCALIZED_STRING(s_PlayerLeftSummary, "EVENTSUM_PLAYER_LEFT_ALLIANCE");
DECLARE_LOCALIZED_STRING(s_PlayerLeftMessage, "EVENTMSG_PLAYER_LEFT_ALLIANCE");
DECLARE_LOCALIZED_STRING(s_PlayerJoinsSummary, "EVENTSUM_PLAYER_JOINS_ALLIANCE");
DECLARE_LOCALIZED_STRING(s_PlayerJoinsMessage, "EVENTMSG_PLAYER_JOINS_ALLIANCE");

// The alliance events carry longer texts than most.
constexpr size_t kAllianceTextCapacity = 512;

// The format must take exactly one string, since the names are the only argument passed to it.
std::string AllianceText(const char* format, const std::string& names)
{
    return FormatEventText(kAllianceTextCapacity, format, names.c_str());
}

// Keeps the bit pattern: -1 becomes a mask with all 32 bits set.
std::vector<uint32_t> AsMasks(const std::vector<int32_t>& values)
{
    std::vector<uint32_t> masks;
    masks.reserve(values.size());
    for (int32_t value : values)
        masks.push_back(static_cast<uint32_t>(value));
    return masks;
}

} // namespace

void StrategyServer::UpdateAlliances(const std::vector<AllianceEntryRecord>& alliances,
                                     const std::vector<int32_t>& brokenPacts,
                                     const std::vector<int32_t>& brokenAlliances)
{
    const int32_t count = GetPlayerCount();
    // Records are matched to players by index, so a list of another length is refused whole; the
    // broken pacts are then not passed on either.
    if (!m_bEnAl || alliances.size() != static_cast<size_t>(count))
        return;

    // Every event is decided from the old values, before any player changes.
    for (int32_t i = 0; i < count; ++i) {
        StrategyPlayer* player = GetPlayerAt(i);
        if (!player)
            continue;
        const AllianceState& old = player->m_Team;
        const AllianceEntryRecord& entry = alliances[static_cast<size_t>(i)];
        const auto newMask = static_cast<uint32_t>(entry.m_AllianceWord);
        // A change in the non-aggression mask alone raises no event, though the second loop still
        // stores it.
        if (entry.m_AllianceId == old.m_AllianceId && newMask == old.m_AllianceMask)
            continue;
        if (entry.m_AllianceId == -1) {
            const std::string names = JoinPlayerNames(old.m_AllianceMask, i);
            // Tells leaving from disbanding. If players 0, 1 and 2 were in alliance 4 and only
            // player 0 now has -1, the others' entries still carry 4 and he has left; if all three
            // have -1, it was disbanded.
            const bool goesOn =
                std::any_of(alliances.begin(), alliances.end(), [&](const AllianceEntryRecord& other) {
                    return other.m_AllianceId == old.m_AllianceId;
                });
            if (goesOn)
                PostEventToPlayer(player, "EVENT_YOU_LEFT_ALLIANCE", s_YouLeftSummary,
                                  AllianceText(s_YouLeftMessage, names), nullptr);
            else
                PostEventToPlayer(player, "EVENT_ALLIANCE_DISBANDED", s_DisbandedSummary,
                                  AllianceText(s_DisbandedMessage, names), nullptr);
        } else if (entry.m_AllianceId == old.m_AllianceId) {
            // The alliance stayed but its members changed, so both masks are compared bit by bit.
            // From 0b011 to 0b101, the player with bit 0b010 has left and the one with 0b100 has
            // joined, each with an event of its own.
            for (int32_t k = 0; k < count; ++k) {
                const StrategyPlayer* other = GetPlayerAt(k);
                if (k == i || !other)
                    continue;
                const uint32_t bit = other->GetPlayerBit();
                const bool wasMember = (old.m_AllianceMask & bit) != 0;
                const bool isMember = (newMask & bit) != 0;
                if (wasMember && !isMember)
                    PostEventToPlayer(player, "EVENT_PLAYER_LEFT_ALLIANCE",
                                      AllianceText(s_PlayerLeftSummary, other->m_Name),
                                      AllianceText(s_PlayerLeftMessage, other->m_Name), nullptr);
                else if (!wasMember && isMember)
                    PostEventToPlayer(player, "EVENT_PLAYER_JOINS_ALLIANCE",
                                      AllianceText(s_PlayerJoinsSummary, other->m_Name),
                                      AllianceText(s_PlayerJoinsMessage, other->m_Name), nullptr);
            }
        } else {
            // Reached with a new id, whether the player had no alliance before or changes from
            // another; the second case gets no separate event about leaving.
            PostEventToPlayer(player, "EVENT_ALLIANCE_CREATED", s_CreatedSummary,
                              AllianceText(s_CreatedMessage, JoinPlayerNames(newMask, i)), nullptr);
        }
    }

    for (int32_t i = 0; i < count; ++i) {
        StrategyPlayer* player = GetPlayerAt(i);
        if (!player)
            continue;
        const AllianceEntryRecord& entry = alliances[static_cast<size_t>(i)];
        player->m_Team.m_AllianceId = entry.m_AllianceId;
        player->m_Team.m_AllianceMask = static_cast<uint32_t>(entry.m_AllianceWord);
        player->m_Team.m_NonAggressionMask = static_cast<uint32_t>(entry.m_NonAggressionMask);
    }
    // Comes after the loop, so the diplomatic records are updated with the new alliance state
    // already in the players.
    UpdateDiplomaticRecords(AsMasks(brokenPacts), AsMasks(brokenAlliances));
    DumpAlliances("set for turn processing");
}

// Has to stay beside the label declarations above, as it registers them by this file's name.
void RegisterServerNetworkTurnStepsLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}

void StrategyServer::RemoveExpiredCommMessages()
{
    // Indices without a player are passed over.
    for (int32_t i = 0; i < GetPlayerCount(); ++i)
        if (StrategyPlayer* player = GetPlayerAt(i))
            player->RemoveExpiredCommMessages();
}

void StrategyServer::EndTurnBookkeeping()
{
    // The turn's server events have been read by the rules that follow them.
    ClearServerEvents();
}
