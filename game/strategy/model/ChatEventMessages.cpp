#include "game/strategy/model/ChatEventMessages.h"

#include "engine/core/IDataStream.h"
#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/StreamHelpers.h"
#include "engine/core/StringUtil.h"
#include "game/strategy/model/RecordContainers.h"

#include <strings.h>

DEFINE_NET_MESSAGE_TYPE(SNMChat, SENDER_PLAYER_OWNER)
DEFINE_NET_MESSAGE_TYPE(SNMLobbyChat, SENDER_ANY_CLIENT)
DEFINE_NET_MESSAGE_TYPE(SNMAllianceInviteChat, SENDER_PLAYER_OWNER)
DEFINE_NET_MESSAGE_TYPE(SNMAllianceInviteProgress, SENDER_HOST)
DEFINE_NET_MESSAGE_TYPE(SNMAIRelationValues, SENDER_ANY_CLIENT)
DEFINE_NET_MESSAGE_TYPE(SNMRunAI, SENDER_HOST)
DEFINE_NET_MESSAGE_TYPE(SNMGenericEvent, SENDER_HOST)

namespace {

SNMAllianceInviteProgress::InvitationFactory s_InvitationFactory = nullptr;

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
    char buffer[SNMGenericEvent::kMaxText + 1];
    FormatStringArgs(buffer, sizeof(buffer), format, text.c_str());
    return buffer;
}

} // namespace

void RegisterGenericEventLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}

void SNMChat::Save(IDataStream& stream)
{
    stream.WriteInt(nullptr, m_SenderId);
    stream.WriteInt(nullptr, m_ReceiverId);
    stream.WriteInt(nullptr, m_Channel);
    stream.WriteString(nullptr, m_Text.c_str());
    stream.WriteInt(nullptr, m_TargetId);
}

void SNMChat::Load(IDataStream& stream)
{
    StreamReadInt32(stream, nullptr, &m_SenderId);
    StreamReadInt32(stream, nullptr, &m_ReceiverId);
    StreamReadInt32(stream, nullptr, &m_Channel);
    StreamReadStdString(stream, nullptr, m_Text);
    StreamReadInt32(stream, nullptr, &m_TargetId);
}

void SNMLobbyChat::Save(IDataStream& stream)
{
    stream.WriteInt(nullptr, m_SenderId);
    stream.WriteString(nullptr, m_Speaker.c_str());
    stream.WriteString(nullptr, m_Text.c_str());
}

void SNMLobbyChat::Load(IDataStream& stream)
{
    StreamReadInt32(stream, nullptr, &m_SenderId);
    StreamReadStdString(stream, nullptr, m_Speaker);
    StreamReadStdString(stream, nullptr, m_Text);
}

void SNMAllianceInviteChat::Save(IDataStream& stream)
{
    stream.WriteInt(nullptr, m_SenderId);
    stream.WriteInt(nullptr, m_ReceiverId);
    stream.WriteString(nullptr, m_Text.c_str());
    stream.WriteInt(nullptr, m_InvitationId);
}

void SNMAllianceInviteChat::Load(IDataStream& stream)
{
    StreamReadInt32(stream, nullptr, &m_SenderId);
    StreamReadInt32(stream, nullptr, &m_ReceiverId);
    StreamReadStdString(stream, nullptr, m_Text);
    StreamReadInt32(stream, nullptr, &m_InvitationId);
}

void SNMAllianceInviteProgress::SetInvitationFactory(InvitationFactory factory)
{
    s_InvitationFactory = factory;
}

void SNMAllianceInviteProgress::Save(IDataStream& stream)
{
    if (!m_pInvitation) {
        LogWarning("SNMAllianceInviteProgress::Save: no invitation to send\n");
        stream.MarkFailed();
        return;
    }
    stream.WriteInt(nullptr, m_ReceiverId);
    stream.WriteObject(nullptr, m_pInvitation.get());
}

void SNMAllianceInviteProgress::Load(IDataStream& stream)
{
    StreamReadInt32(stream, nullptr, &m_ReceiverId);
    if (!m_pInvitation && s_InvitationFactory)
        m_pInvitation = s_InvitationFactory();
    if (!m_pInvitation) {
        LogWarning("SNMAllianceInviteProgress::Load: no invitation record to read into\n");
        stream.MarkFailed();
        return;
    }
    stream.ReadObject(nullptr, m_pInvitation.get());
}

void SNMAIRelationValues::Save(IDataStream& stream)
{
    StreamWriteContainer(stream, nullptr, m_Values);
}

void SNMAIRelationValues::Load(IDataStream& stream)
{
    RecordVectorSerializer<IntTripleFloatPairRecord> values(m_Values, kMaxValues);
    stream.ReadObject(nullptr, &values);
}

void SNMRunAI::Save(IDataStream& stream)
{
    stream.WriteInt(nullptr, m_PlayerId);
    stream.WriteString(nullptr, m_SavedGameName.c_str());
    stream.WriteBool(nullptr, m_bFlag);
}

void SNMRunAI::Load(IDataStream& stream)
{
    StreamReadInt32(stream, nullptr, &m_PlayerId);
    StreamReadStdString(stream, nullptr, m_SavedGameName);
    StreamReadBool(stream, nullptr, &m_bFlag);
}

bool SNMRunAI::GetSavedGamePath(std::string& outPath) const
{
    // The name comes from the host: only a file of the saved-games folder, or
    // the host's copy of a loaded game in the temporary folder, may be opened
    // through it.
    const size_t cut = m_SavedGameName.find_last_of("/\\");
    const std::string base = cut == std::string::npos ? m_SavedGameName : m_SavedGameName.substr(cut + 1);
    if (base.empty() || base == "." || base == ".." || base.find(':') != std::string::npos)
        return false;
    std::string folder;
    if (cut != std::string::npos && cut > 0) {
        const std::string dir = m_SavedGameName.substr(0, cut);
        const size_t start = dir.find_last_of("/\\");
        folder = start == std::string::npos ? dir : dir.substr(start + 1);
    }
    outPath = (strcasecmp(folder.c_str(), "Temp") == 0 ? "Temp/" : "SavedGames/") + base;
    return true;
}

void SNMGenericEvent::Save(IDataStream& stream)
{
    stream.WriteInt(nullptr, m_EventKind);
    stream.WriteString(nullptr, m_Text.c_str());
}

void SNMGenericEvent::Load(IDataStream& stream)
{
    StreamReadInt32(stream, nullptr, &m_EventKind);
    StreamReadStdString(stream, nullptr, m_Text);
}

void SNMGenericEvent::Describe(GenericEventDisplay& out) const
{
    out = GenericEventDisplay();
    switch (m_EventKind) {
    case EVENT_PLAYER_CONNECTS:
    case EVENT_PLAYER_DISCONNECTS:
    case EVENT_PLAYER_SYNCHRONIZING: {
        const char* formats[] = {s_RejoinConnects, s_RejoinDisconnects, s_RejoinSynchronizing};
        out.m_Kind = GenericEventDisplay::DISPLAY_CHAT_LINE;
        out.m_Text = FormatEventText(formats[m_EventKind - EVENT_PLAYER_CONNECTS], m_Text);
        break;
    }
    case EVENT_MIGRATION_START:
        out.m_Kind = GenericEventDisplay::DISPLAY_MIGRATION;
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
