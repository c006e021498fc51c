/*
 * Turns a series of picks into a CommMessage. Each step pairs a filler, which lists the choices,
 * with an optional apply function, which writes the picked one into the message. The composer
 * starts with the recipients and kind steps, and picking a kind appends the target and expiry
 * steps which that kind asks for. m_Chosen grows and shrinks together with m_CurrentStep, so entry
 * i of m_Chosen answers step i. The picks reach a message when BuildMessage creates one and
 * replays them on it.
 */
#include "game/ui/diplomacy/CommComposer.h"

#include "engine/core/Log.h"
#include "engine/net/NetworkIDMap.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <algorithm>
#include <strings.h>

namespace {

// Negative, so that it can't clash with the kinds in the tables below, which start at 0.
constexpr int32_t kRowBreak = -1;

// The kinds of each tab, kRowBreak where a row ends. The composer never offers
// COMMDEC_MY_STATS (5) nor the two harass requests (13, 14).
constexpr int32_t kRequestKinds[] = {6, 7, 8, kRowBreak, 11, 12, 3, 10, kRowBreak, 24, 25, 15, 16, 17};
constexpr int32_t kInfoKinds[] = {0, 1, 2, kRowBreak, 4, 23, 9};
constexpr int32_t kGeneralKinds[] = {19, 18, 20, kRowBreak, 21, 22};
constexpr int32_t kNotesKind = SystemNotesMessage::kKind;

// Numbers of turns from now, except kNeverExpires and 0, which ApplyExpiry stores as they stand.
constexpr uint16_t kExpiries[] = {
    CommMessage::kNeverExpires, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 20, 30, 50, 100};

// Indexed by system category, so the order must follow the category numbers and the last entry
// must stay at index kNoCategory.
constexpr const char* kCategoryGroups[] = {"COMMTAB_OWNED", "COMMTAB_ALLIED", "COMMTAB_ENEMY",
                                           "COMMTAB_EXPLORED", "COMMTAB_UNEXPLORED"};
constexpr int32_t kNoCategory = 4;

// Appends a table's kinds to out in table order, all under one group. Breaks become choices too
// and take up an index: with no kind skipped, 6, 7 and 8 of the request table get indexes 0 to 2,
// the break gets 3 and kind 11 gets 4.
template <size_t N> void AddKinds(const StrategyPlayer* local, const char* group, const int32_t (&kinds)[N],
                                  std::vector<CommChoice>& out)
{
    for (int32_t kind : kinds) {
        if (kind == kNotesKind && (!local || local->m_Notes.empty()))
            continue;
        CommChoice choice;
        choice.m_Group = group;
        choice.m_Type = kind == kRowBreak ? CommChoice::TYPE_ROW_BREAK : CommChoice::TYPE_KIND;
        choice.m_Value = kind == kRowBreak ? 0 : kind;
        out.push_back(choice);
    }
}

// Everything but the full set depends on the local player, so without one those sets are empty. A
// set number not handled here matches no system either.
bool InSet(const StrategyClient& client, const StrategyPlayer* local, const StarSystem* system, int32_t set)
{
    switch (set) {
    case CommMessage::CHOICES_ALL_SYSTEMS:
        return true;
    case CommMessage::CHOICES_EXPLORED_SYSTEMS:
        return local && system->HasExplored(local);
    case CommMessage::CHOICES_VISIBLE_SYSTEMS:
        return local && system->IsVisibleTo(local);
    case CommMessage::CHOICES_NOTED_SYSTEMS:
        return local && local->FindNote(static_cast<int32_t>(system->GetID())) != nullptr;
    default:
        return false;
    }
}

// ComposeStep::Filler is a plain function pointer with no room for a set number, so each of these
// four functions binds one set.
void FillAllSystems(const StrategyClient& client, std::vector<CommChoice>& out)
{
    FillSystemChoices(client, CommMessage::CHOICES_ALL_SYSTEMS, out);
}
void FillExploredSystems(const StrategyClient& client, std::vector<CommChoice>& out)
{
    FillSystemChoices(client, CommMessage::CHOICES_EXPLORED_SYSTEMS, out);
}
void FillVisibleSystems(const StrategyClient& client, std::vector<CommChoice>& out)
{
    FillSystemChoices(client, CommMessage::CHOICES_VISIBLE_SYSTEMS, out);
}
void FillNotedSystems(const StrategyClient& client, std::vector<CommChoice>& out)
{
    FillSystemChoices(client, CommMessage::CHOICES_NOTED_SYSTEMS, out);
}

// Value 0 addresses everyone, 1 the local player's alliance and 2 the single player whose ID is in
// m_Value2. The numbers must match those FillRecipientChoices writes.
void ApplyRecipients(const StrategyClient& client, CommMessage& message, const CommChoice& choice)
{
    if (choice.m_Type != CommChoice::TYPE_RECIPIENTS)
        return;
    const StrategyPlayer* local = client.GetLocalPlayer();
    if (choice.m_Value == 0) {
        message.SetRecipientsAll(client, local);
    } else if (choice.m_Value == 1) {
        message.SetRecipientsAlliance(client.GetLocalPlayerAllianceState(), local);
    } else if (choice.m_Value == 2) {
        const NetworkIDMap* ids = client.GetNetworkIDMap();
        // The ID is resolved when the message is built, not when the choice is made. If it no
        // longer leads to a player, the cast gives null and the recipients stay as they were.
        const auto* player =
            ids ? dynamic_cast<const StrategyPlayer*>(ids->Lookup(uint32_t(choice.m_Value2))) : nullptr;
        if (player)
            message.SetRecipientPlayer(local, player);
    }
}

void ApplyTargetSystem(const StrategyClient&, CommMessage& message, const CommChoice& choice)
{
    message.m_TargetSystem = static_cast<uint32_t>(choice.m_Value);
}

void ApplyTargetPlayer(const StrategyClient&, CommMessage& message, const CommChoice& choice)
{
    message.m_TargetPlayer = static_cast<uint32_t>(choice.m_Value);
}

// Turns a relative choice into an absolute turn: on turn 40, choice 5 is stored as 45. 0 and
// kNeverExpires are not offsets, so the current turn is not added to them.
void ApplyExpiry(const StrategyClient& client, CommMessage& message, const CommChoice& choice)
{
    if (choice.m_Type != CommChoice::TYPE_EXPIRY)
        message.m_Expiry = CommMessage::kNeverExpires;
    else if (choice.m_Value == 0 || choice.m_Value == CommMessage::kNeverExpires)
        message.m_Expiry = static_cast<uint16_t>(choice.m_Value);
    else
        message.m_Expiry = static_cast<uint16_t>(client.GetCurrentTurn() + choice.m_Value);
}

} // namespace

// Offers everyone first, then the alliance, then single players. The first entry is pushed before
// m_Value is set and so relies on the CommChoice default. Without a local player it is the sole
// entry.
void FillRecipientChoices(const StrategyClient& client, std::vector<CommChoice>& out)
{
    const StrategyPlayer* local = client.GetLocalPlayer();
    CommChoice choice;
    choice.m_Group = "COMMTAB_RECIPIENTS";
    choice.m_Type = CommChoice::TYPE_RECIPIENTS;
    out.push_back(choice);
    const AllianceState* alliance = client.GetLocalPlayerAllianceState();
    // An alliance of one is not offered. With own bit 2, a mask of 2 leaves nothing once that bit
    // is cleared, while a mask of 6 leaves 4, so there is an ally to write to.
    if (local && alliance && alliance->m_AllianceId >= 0 &&
        (alliance->m_AllianceMask & ~local->GetPlayerBit()) != 0) {
        choice.m_Value = 1;
        out.push_back(choice);
    }
    for (int32_t i = 0; i < client.GetPlayerCount(); ++i) {
        const StrategyPlayer* player = client.GetPlayer(i);
        if (!player || !local || player == local || player->IsNPC() || !local->CanCommunicateWith(player))
            continue;
        choice.m_Value = 2;
        choice.m_Value2 = static_cast<int32_t>(player->GetID());
        out.push_back(choice);
    }
}

void FillKindChoices(const StrategyClient& client, std::vector<CommChoice>& out)
{
    const StrategyPlayer* local = client.GetLocalPlayer();
    AddKinds(local, "COMMTAB_MESSAGE_REQUEST", kRequestKinds, out);
    AddKinds(local, "COMMTAB_MESSAGE_INFO", kInfoKinds, out);
    AddKinds(local, "COMMTAB_MESSAGE_GENERAL", kGeneralKinds, out);
}

void FillExpiryChoices(const StrategyClient&, std::vector<CommChoice>& out)
{
    for (uint16_t expiry : kExpiries) {
        CommChoice choice;
        choice.m_Group = "COMMTAB_EXPIRES";
        choice.m_Type = CommChoice::TYPE_EXPIRY;
        choice.m_Value = expiry;
        out.push_back(choice);
    }
}

// Unlike the recipients list, this one doesn't ask CanCommunicateWith, so a message can be about a
// player whom the local player can't write to.
void FillPlayerChoices(const StrategyClient& client, std::vector<CommChoice>& out)
{
    const StrategyPlayer* local = client.GetLocalPlayer();
    for (int32_t i = 0; i < client.GetPlayerCount(); ++i) {
        const StrategyPlayer* player = client.GetPlayer(i);
        if (!player || player == local || player->IsNPC())
            continue;
        CommChoice choice;
        choice.m_Group = "COMMTAB_PLAYERS";
        choice.m_Type = CommChoice::TYPE_PLAYER;
        choice.m_Value = static_cast<int32_t>(player->GetID());
        out.push_back(choice);
    }
}

// Gathers the systems of the set, sorts them and then turns them into choices. The composer page
// opens tabs in the order in which groups first appear, so this sort also decides the order of the
// tabs.
void FillSystemChoices(const StrategyClient& client, int32_t set, std::vector<CommChoice>& out)
{
    const StrategyPlayer* local = client.GetLocalPlayer();
    struct Entry {
        const StarSystem* m_pSystem;
        int32_t m_Category;
    };
    std::vector<Entry> entries;
    for (int32_t i = 0; i < client.GetSystemCount(); ++i) {
        const StarSystem* system = client.GetSystem(i);
        if (!system || !InSet(client, local, system, set))
            continue;
        int32_t category = client.GetSystemCategories().GetCategory(system);
        // The category indexes kCategoryGroups below, so a value outside 0 to 4 is moved to the
        // last group.
        if (category < 0 || category > kNoCategory)
            category = kNoCategory;
        entries.push_back({system, category});
    }
    // Names compare without regard to case, and the stable sort keeps the client's order for names
    // that compare equal.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.m_Category != b.m_Category)
            return a.m_Category < b.m_Category;
        return strcasecmp(a.m_pSystem->m_Name.c_str(), b.m_pSystem->m_Name.c_str()) < 0;
    });
    for (const Entry& entry : entries) {
        CommChoice choice;
        choice.m_Group = kCategoryGroups[entry.m_Category];
        choice.m_Type = CommChoice::TYPE_SYSTEM;
        choice.m_Value = static_cast<int32_t>(entry.m_pSystem->GetID());
        out.push_back(choice);
    }
}

CommComposer::CommComposer(const StrategyClient& client) : m_Client(client)
{
    // These two must stay first and number kFixedSteps, because Back and Reset cut the list to
    // that length.
    m_Steps.push_back({CommChoice::TYPE_RECIPIENTS, FillRecipientChoices, ApplyRecipients});
    m_Steps.push_back({CommChoice::TYPE_KIND, FillKindChoices, nullptr});
    FillChoices();
}

// The fillers append, so the old list is cleared first. Once the last step is done the list stays
// empty, and Choose then refuses any index.
void CommComposer::FillChoices()
{
    m_Choices.clear();
    if (m_CurrentStep < m_FirstStep || m_CurrentStep >= static_cast<int32_t>(m_Steps.size()))
        return;
    if (ComposeStep::Filler filler = m_Steps[m_CurrentStep].m_Filler)
        filler(m_Client, m_Choices);
}

// Creates a temporary message just to ask the kind which target list and expiry it needs. A kind
// that can't be created adds no steps; the composition then counts as complete, but BuildMessage
// returns null for it.
void CommComposer::AddKindSteps(int32_t kind)
{
    std::unique_ptr<CommMessage> message = CreateCommMessage(kind);
    if (!message)
        return;
    switch (message->GetTargetChoices()) {
    case CommMessage::CHOICES_ALL_SYSTEMS:
        m_Steps.push_back({CommChoice::TYPE_SYSTEM, FillAllSystems, ApplyTargetSystem});
        break;
    case CommMessage::CHOICES_EXPLORED_SYSTEMS:
        m_Steps.push_back({CommChoice::TYPE_SYSTEM, FillExploredSystems, ApplyTargetSystem});
        break;
    case CommMessage::CHOICES_VISIBLE_SYSTEMS:
        m_Steps.push_back({CommChoice::TYPE_SYSTEM, FillVisibleSystems, ApplyTargetSystem});
        break;
    case CommMessage::CHOICES_NOTED_SYSTEMS:
        m_Steps.push_back({CommChoice::TYPE_SYSTEM, FillNotedSystems, ApplyTargetSystem});
        break;
    case CommMessage::CHOICES_OTHER_PLAYERS:
        m_Steps.push_back({CommChoice::TYPE_PLAYER, FillPlayerChoices, ApplyTargetPlayer});
        break;
    default:
        break;
    }
    if (message->HasExpiry())
        m_Steps.push_back({CommChoice::TYPE_EXPIRY, FillExpiryChoices, ApplyExpiry});
}

bool CommComposer::Choose(int32_t index)
{
    if (index < 0 || index >= static_cast<int32_t>(m_Choices.size()))
        return false;
    const CommChoice choice = m_Choices[index];
    m_Chosen.push_back(choice);
    // The kind's steps must be in place before the step advances and FillChoices runs, or there
    // would be no next step to list choices for.
    if (m_CurrentStep < static_cast<int32_t>(m_Steps.size()) &&
        m_Steps[m_CurrentStep].m_ChoiceType == CommChoice::TYPE_KIND)
        AddKindSteps(choice.m_Value);
    ++m_CurrentStep;
    FillChoices();
    return true;
}

bool CommComposer::Back()
{
    if (m_CurrentStep <= m_FirstStep)
        return false;
    if (!m_Chosen.empty())
        m_Chosen.pop_back();
    --m_CurrentStep;
    // Another kind may need other steps, so the old ones go. With recipients, kind, system and
    // expiry, going back from system to kind trims four steps to two, while going back from expiry
    // to system keeps all four.
    if (m_CurrentStep < static_cast<int32_t>(m_Steps.size()) &&
        m_Steps[m_CurrentStep].m_ChoiceType == CommChoice::TYPE_KIND)
        m_Steps.resize(kFixedSteps);
    FillChoices();
    return true;
}

void CommComposer::Reset()
{
    m_Steps.resize(kFixedSteps);
    m_Chosen.clear();
    m_CurrentStep = m_FirstStep;
    FillChoices();
}

int32_t CommComposer::GetChosenKind() const
{
    for (const CommChoice& choice : m_Chosen)
        if (choice.m_Type == CommChoice::TYPE_KIND)
            return choice.m_Value;
    return CommMessage::kNoMessageKind;
}

std::unique_ptr<CommMessage> CommComposer::BuildMessage() const
{
    if (!IsComplete())
        return nullptr;
    std::unique_ptr<CommMessage> message = CreateCommMessage(GetChosenKind());
    if (!message)
        return nullptr;
    const StrategyPlayer* local = m_Client.GetLocalPlayer();
    message->m_Sender = local ? static_cast<uint8_t>(local->GetPlayerIndex()) : CommMessage::kNoSender;
    // The sizes must match because pick i is applied by step i. The kind step is passed over, as
    // the kind was fixed when the message was created.
    if (m_Steps.size() == m_Chosen.size())
        for (size_t i = 0; i < m_Steps.size(); ++i)
            if (m_Steps[i].m_Apply && m_Steps[i].m_ChoiceType != CommChoice::TYPE_KIND)
                m_Steps[i].m_Apply(m_Client, *message, m_Chosen[i]);
    // Validity is checked last, once the sender, recipients, target and expiry have been filled
    // in.
    if (!message->IsValid(m_Client)) {
        LogWarningLevel(2, "CommComposer::BuildMessage: the composed message of kind %d is not valid.\n",
                        message->GetKind());
        return nullptr;
    }
    return message;
}
