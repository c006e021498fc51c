/*
 * Defines how the chat, invitation, AI and system event messages travel and what some of them mean
 * on arrival. Each message has one Fields walk that serves both saving and loading, so the two
 * directions cannot drift apart. Two messages carry logic beyond their fields: SNMRunAI turns the
 * host's file name into a path under one of two fixed folders, and SNMGenericEvent turns its kind
 * and text into something to display, using label pointers that the string table entries below are
 * bound to.
 */
#include "game/strategy/model/ChatEventMessages.h"

#include "engine/core/FieldWalk.h"
#include "engine/core/IDataStream.h"
#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/StringUtil.h"

#include <strings.h>

// The second argument states who may send the type. The two types marked SENDER_PLAYER_OWNER also
// override GetActingPlayer, which names the player they claim to speak for.
DEFINE_NET_MESSAGE_TYPE(SNMChat, SENDER_PLAYER_OWNER)
DEFINE_NET_MESSAGE_TYPE(SNMLobbyChat, SENDER_ANY_CLIENT)
DEFINE_NET_MESSAGE_TYPE(SNMAllianceInviteChat, SENDER_PLAYER_OWNER)
DEFINE_NET_MESSAGE_TYPE(SNMAllianceInviteProgress, SENDER_HOST)
DEFINE_NET_MESSAGE_TYPE(SNMAIRelationValues, SENDER_ANY_CLIENT)
DEFINE_NET_MESSAGE_TYPE(SNMRunAI, SENDER_HOST)
DEFINE_NET_MESSAGE_TYPE(SNMGenericEvent, SENDER_HOST)

namespace {

// Shared by all progress messages and null until SetInvitationFactory is called, so that call has
// to come before the first such message is loaded.
SNMAllianceInviteProgress::InvitationFactory s_InvitationFactory = nullptr;

// Each entry below takes the address of one of these pointers, not its text, so Describe must read
// the pointer at the time of the call and not keep an earlier copy.
const char* s_RejoinConnects = "";
const char* s_RejoinDisconnects = "";
const char* s_RejoinSynchronizing = "";
const char* s_MigrationDoneTitle = "";
const char* s_MigrationDoneMessage = "";
const char* s_MigrationAbortedTitle = "";
const char* s_MigrationAbortedMessage = "";
const char* s_MigrationErrorTitle = "";
const char* s_MigrationErrorMessage = "";
LocalizedString s_RejoinConnectsEntry(&s_RejoinConnects, "SYSTEMMSG_REJOINING_PLAYER_CONNECTS");
LocalizedString s_RejoinDisconnectsEntry(&s_RejoinDisconnects, "SYSTEMMSG_REJOINING_PLAYER_DISCONNECTS");
LocalizedString s_RejoinSynchronizingEntry(&s_RejoinSynchronizing,
                                           "SYSTEMMSG_REJOINING_PLAYER_SYNCHRONIZING");
LocalizedString s_MigrationDoneTitleEntry(&s_MigrationDoneTitle, "HOSTMIG_SUCCESSFUL_TITLE");
LocalizedString s_MigrationDoneMessageEntry(&s_MigrationDoneMessage, "HOSTMIG_SUCCESSFUL_MESSAGE");
LocalizedString s_MigrationAbortedTitleEntry(&s_MigrationAbortedTitle, "HOSTMIG_ABORTED_TITLE");
LocalizedString s_MigrationAbortedMessageEntry(&s_MigrationAbortedMessage, "HOSTMIG_ABORTED_MESSAGE");
LocalizedString s_MigrationErrorTitleEntry(&s_MigrationErrorTitle, "HOSTMIG_ERROR_TITLE");
LocalizedString s_MigrationErrorMessageEntry(&s_MigrationErrorMessage, "HOSTMIG_ERROR_MESSAGE");

// The label's text filled with the event's text, within the event's limit.
std::string FormatEventText(const char* format, const std::string& text)
{
    // Holds 511 characters and the terminating zero. The limit covers label and event text
    // together, so a long name leaves less room for the label's words.
    char buffer[SNMGenericEvent::kMaxText + 1];
    FormatStringArgs(buffer, sizeof(buffer), format, text.c_str());
    return buffer;
}

} // namespace

void RegisterGenericEventLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}

template <class F> void SNMChat::Fields(F& f)
{
    // Fields have no names here, so their order is the format: swapping two lines or inserting one
    // breaks exchange with a peer that walks the old order.
    f.Int(nullptr, m_SenderId);
    f.Int(nullptr, m_ReceiverId);
    f.Int(nullptr, m_Channel);
    f.String(nullptr, m_Text);
    f.Int(nullptr, m_TargetId);
}

DEFINE_FIELD_SAVE_LOAD(SNMChat)

template <class F> void SNMLobbyChat::Fields(F& f)
{
    f.Int(nullptr, m_SenderId);
    f.String(nullptr, m_Speaker);
    f.String(nullptr, m_Text);
}

DEFINE_FIELD_SAVE_LOAD(SNMLobbyChat)

template <class F> void SNMAllianceInviteChat::Fields(F& f)
{
    f.Int(nullptr, m_SenderId);
    f.Int(nullptr, m_ReceiverId);
    f.String(nullptr, m_Text);
    f.Int(nullptr, m_InvitationId);
}

DEFINE_FIELD_SAVE_LOAD(SNMAllianceInviteChat)

void SNMAllianceInviteProgress::SetInvitationFactory(InvitationFactory factory)
{
    s_InvitationFactory = factory;
}

template <class F> void SNMAllianceInviteProgress::Fields(F& f)
{
    // A progress report without its invitation is not sent at all.
    bool missing = false;
    // The lambda can only return from itself, so it reports through the missing flag, which ends
    // the walk before the receiver id is written.
    f.SaveOnly([&](IDataStream& stream) {
        if (!m_pInvitation) {
            LogWarning("SNMAllianceInviteProgress::Save: no invitation to send\n");
            stream.MarkFailed();
            missing = true;
        }
    });
    if (missing)
        return;
    f.Int(nullptr, m_ReceiverId);
    // The invitation's record belongs to the game: its factory makes one to read into.
    f.LoadOnly([this](IDataStream& stream) {
        // A record already attached is read into as it is; the factory is asked only when there is
        // none, and it may itself yield null.
        if (!m_pInvitation && s_InvitationFactory)
            m_pInvitation = s_InvitationFactory();
        if (!m_pInvitation) {
            LogWarning("SNMAllianceInviteProgress::Load: no invitation record to read into\n");
            stream.MarkFailed();
        }
    });
    // Reached without a record only on a load that has just failed the stream; the receiver id has
    // been read by then, but there is nothing to dereference below.
    if (!m_pInvitation)
        return;
    f.Object(nullptr, *m_pInvitation);
}

DEFINE_FIELD_SAVE_LOAD(SNMAllianceInviteProgress)

template <class F> void SNMAIRelationValues::Fields(F& f)
{
    f.Vector(nullptr, m_Values, kMaxValues);
}

DEFINE_FIELD_SAVE_LOAD(SNMAIRelationValues)

template <class F> void SNMRunAI::Fields(F& f)
{
    f.Int(nullptr, m_PlayerId);
    f.String(nullptr, m_SavedGameName);
    f.Bool(nullptr, m_bFlag);
}

DEFINE_FIELD_SAVE_LOAD(SNMRunAI)

bool SNMRunAI::GetSavedGamePath(std::string& outPath) const
{
    // The name comes from the host: only a file of the saved-games folder, or
    // the host's copy of a loaded game in the temporary folder, may be opened
    // through it.
    const size_t cut = m_SavedGameName.find_last_of("/\\");
    // Both kinds of slash count, whatever system the host runs on. For "C:\Games\Temp\a.sav" the
    // base is "a.sav", the folder found below is "Temp", and the result is "Temp/a.sav".
    const std::string base = cut == std::string::npos ? m_SavedGameName : m_SavedGameName.substr(cut + 1);
    // "." and ".." would name a folder instead of a file, and a colon could bring in a drive, as
    // in "C:a.sav". On refusal outPath is left untouched.
    if (base.empty() || base == "." || base == ".." || base.find(':') != std::string::npos)
        return false;
    std::string folder;
    // A name like "/a.sav" has its only slash at position 0, so its folder stays empty and it
    // resolves to "SavedGames/a.sav".
    if (cut != std::string::npos && cut > 0) {
        const std::string dir = m_SavedGameName.substr(0, cut);
        const size_t start = dir.find_last_of("/\\");
        folder = start == std::string::npos ? dir : dir.substr(start + 1);
    }
    // The received folder only picks between two literals and is never copied into the path;
    // "temp/a.sav" also gives "Temp/a.sav", since case is ignored.
    outPath = (strcasecmp(folder.c_str(), "Temp") == 0 ? "Temp/" : "SavedGames/") + base;
    return true;
}

template <class F> void SNMGenericEvent::Fields(F& f)
{
    f.Int(nullptr, m_EventKind);
    f.String(nullptr, m_Text);
}

DEFINE_FIELD_SAVE_LOAD(SNMGenericEvent)

void SNMGenericEvent::Describe(GenericEventDisplay& out) const
{
    // Clears what the caller's object held before, so an unknown kind ends as DISPLAY_NONE with no
    // leftover texts.
    out = GenericEventDisplay();
    switch (m_EventKind) {
    case EVENT_PLAYER_CONNECTS:
    case EVENT_PLAYER_DISCONNECTS:
    case EVENT_PLAYER_SYNCHRONIZING: {
        // The order must follow the EventKind values, which have to stay consecutive: kind 3 minus
        // 1 gives index 2, the synchronizing text.
        const char* formats[] = {s_RejoinConnects, s_RejoinDisconnects, s_RejoinSynchronizing};
        out.m_Kind = GenericEventDisplay::DISPLAY_CHAT_LINE;
        out.m_Text = FormatEventText(formats[m_EventKind - EVENT_PLAYER_CONNECTS], m_Text);
        break;
    }
    case EVENT_MIGRATION_START:
        out.m_Kind = GenericEventDisplay::DISPLAY_MIGRATION;
        // No label is involved, so the text skips FormatEventText and its length limit is applied
        // here instead.
        out.m_Text = m_Text.substr(0, kMaxText);
        break;
    case EVENT_MIGRATION_DONE:
        out.m_Kind = GenericEventDisplay::DISPLAY_MESSAGE;
        out.m_Title = s_MigrationDoneTitle;
        out.m_Text = FormatEventText(s_MigrationDoneMessage, m_Text);
        break;
    case EVENT_MIGRATION_ERROR:
        out.m_Kind = GenericEventDisplay::DISPLAY_MESSAGE;
        out.m_Title = s_MigrationErrorTitle;
        // The error and aborted messages show their label alone; m_Text is not used for them.
        out.m_Text = s_MigrationErrorMessage;
        break;
    case EVENT_MIGRATION_ABORTED:
        out.m_Kind = GenericEventDisplay::DISPLAY_MESSAGE;
        out.m_Title = s_MigrationAbortedTitle;
        out.m_Text = s_MigrationAbortedMessage;
        break;
    default:
        break;
    }
}
