/*
 * Shows the local player what happens with pacts and alliances and collects the answer, through a
 * one-button notice, an accept-or-decline invitation and a negotiation window with choices, a
 * table of answers and a chat. The base class handles what they share: frame, title, picture of
 * two species and description; derived classes fill the strip below through virtual hooks. Data
 * enters through SetNotice or SetInvitation, which store it and run RefreshTexts; that sets the
 * texts, loads the picture and ends in OnTextsShown, so sizes should be asked for afterwards.
 * Clicks arrive in OnNotify, and answers leave through the client, keyed by the invitation's id.
 */
#include "game/ui/diplomacy/AllianceDialog.h"

#include "engine/core/CommonLabels.h"
#include "engine/core/LocalizedString.h"
#include "engine/core/StringUtil.h"
#include "engine/render/SpriteTable.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/UIEventSounds.h"
#include "engine/ui/UIMetrics.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/controls/PanelHelpers.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/controls/TextLabel.h"
#include "game/ui/screens/StrategyScreenTexts.h"

#include <algorithm>
#include <vector>

namespace {

// Notice labels, picked by notice code in GetTitleLabel and GetDescriptionLabel. They are format
// strings that receive one argument, the other player's name. The last three titles have no
// matching description.
DECLARE_LOCALIZED_STRING(s_AllianceAcceptedTitle, "ALLIANCEDLG_ALLIANCE_INVITE_ACCEPTED_TITLE");
DECLARE_LOCALIZED_STRING(s_AllianceAcceptedDesc, "ALLIANCEDLG_ALLIANCE_INVITE_ACCEPTED_DESC");
DECLARE_LOCALIZED_STRING(s_AllianceDeclinedTitle, "ALLIANCEDLG_ALLIANCE_INVITE_DECLINED_TITLE");
DECLARE_LOCALIZED_STRING(s_AllianceDeclinedDesc, "ALLIANCEDLG_ALLIANCE_INVITE_DECLINED_DESC");
DECLARE_LOCALIZED_STRING(s_PactAcceptedTitle, "ALLIANCEDLG_NONAGGRESSION_INVITE_ACCEPTED_TITLE");
DECLARE_LOCALIZED_STRING(s_PactAcceptedDesc, "ALLIANCEDLG_NONAGGRESSION_INVITE_ACCEPTED_DESC");
DECLARE_LOCALIZED_STRING(s_PactDeclinedTitle, "ALLIANCEDLG_NONAGGRESSION_INVITE_DECLINED_TITLE");
DECLARE_LOCALIZED_STRING(s_PactDeclinedDesc, "ALLIANCEDLG_NONAGGRESSION_INVITE_DECLINED_DESC");
DECLARE_LOCALIZED_STRING(s_LeavesAllianceTitle, "ALLIANCEDLG_PLAYER_LEAVES_ALLIANCE_TITLE");
DECLARE_LOCALIZED_STRING(s_LeavesPactTitle, "ALLIANCEDLG_PLAYER_LEAVES_NONAGGRESSION_TITLE");
DECLARE_LOCALIZED_STRING(s_CancelsInviteTitle, "ALLIANCEDLG_PLAYER_CANCELS_INVITE_TITLE");

// Invitation labels, one pair per role handled in GetTexts, with two pairs for role 4. A title is
// formatted with the counterpart's name, a description with the comma-separated list of players.
DECLARE_LOCALIZED_STRING(s_TitleCreatePact, "ALLIANCEDLG_TITLE_INVITED_CREATE_NAP");
DECLARE_LOCALIZED_STRING(s_DescCreatePact, "ALLIANCEDLG_DESC_INVITED_CREATE_NAP");
DECLARE_LOCALIZED_STRING(s_TitleCreateAlliance, "ALLIANCEDLG_TITLE_INVITED_CREATE_ALLIANCE");
DECLARE_LOCALIZED_STRING(s_DescCreateAlliance, "ALLIANCEDLG_DESC_INVITED_CREATE_ALLIANCE");
DECLARE_LOCALIZED_STRING(s_TitleJoinAlliance, "ALLIANCEDLG_TITLE_INVITED_JOIN_ALLIANCE");
DECLARE_LOCALIZED_STRING(s_DescJoinAlliance, "ALLIANCEDLG_DESC_INVITED_JOIN_ALLIANCE");
DECLARE_LOCALIZED_STRING(s_TitleAllowMerge, "ALLIANCEDLG_TITLE_ALLOW_MERGE");
DECLARE_LOCALIZED_STRING(s_DescAllowMerge, "ALLIANCEDLG_DESC_ALLOW_MERGE");
DECLARE_LOCALIZED_STRING(s_TitleAllowInvited, "ALLIANCEDLG_TITLE_ALLOW_PLAYER_INVITED");
DECLARE_LOCALIZED_STRING(s_DescAllowInvited, "ALLIANCEDLG_DESC_ALLOW_PLAYER_INVITED");
DECLARE_LOCALIZED_STRING(s_TitleAllowRequested, "ALLIANCEDLG_TITLE_ALLOW_PLAYER_REQUESTED");
DECLARE_LOCALIZED_STRING(s_DescAllowRequested, "ALLIANCEDLG_DESC_ALLOW_PLAYER_REQUESTED");

DECLARE_LOCALIZED_STRING(s_Accept, "ALLIANCEDLG_ACCEPT");
DECLARE_LOCALIZED_STRING(s_Decline, "ALLIANCEDLG_DECLINE");
DECLARE_LOCALIZED_STRING(s_Reject, "ALLIANCEDLG_REJECT");
DECLARE_LOCALIZED_STRING(s_QuitIf, "ALLIANCEDLG_QUITIF");
DECLARE_LOCALIZED_STRING(s_Confirm, "ALLIANCEDLG_CONFIRM");
DECLARE_LOCALIZED_STRING(s_ResponsesTitle, "ALLIANCEDLG_RESPONSES_TITLE");
DECLARE_LOCALIZED_STRING(s_AlliesTitle, "ALLIANCEDLG_ALLYNEG_TITLE");
DECLARE_LOCALIZED_STRING(s_ConfirmedMark, "ALLIANCEDLG_ALLYNEG_CONFIRMED");

// Longest notice and invitation texts in chars, without a terminator. Capped applies them after
// the names are inserted, so a long player name counts towards the limit.
constexpr size_t kNoticeTextCapacity = 255;
constexpr size_t kInvitationTextCapacity = 511;
const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

std::string Capped(std::string text, size_t capacity)
{
    // Cuts at the end and leaves shorter text alone: with a capacity of 255, a text of 300 chars
    // loses its last 45 and one of exactly 255 is kept whole.
    if (text.size() > capacity)
        text.resize(capacity);
    return text;
}

// Turns a text box into a passive label that lets the mouse through and has no scrollbar. Without
// wrap the text block keeps the alignment it already had. The font is loaded here too, so
// measuring with TextWidth belongs after this call.
void PrepareTextBox(TextBox& box, Panel* parent, int32_t fontHeight, bool wrap)
{
    box.SetParent(parent);
    box.SetMouseTransparent(true);
    box.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    if (wrap)
        box.GetTextBlock().SetAlignment(
            TextAlign(0, 0, TextAlign::FLAG_MULTILINE | TextAlign::FLAG_WORDWRAP));
    LoadTextBoxFont(box, DefaultUIFontDesc(fontHeight));
}

int32_t TextWidth(const TextBox& box, const std::string& text)
{
    // Measures with the box's own font, so the result holds for text shown in that box and not for
    // another one with a different font.
    return FontTextWidth(box.GetTextBlock().GetFont(), text);
}

// The widest line of a text of several lines.
int32_t WidestLine(const TextBox& box, const std::string& text)
{
    int32_t widest = 0;
    size_t start = 0;
    // The last line has no '\n', so find's npos is clamped to the size. "Ann\nBob\n" has 8 chars
    // and gives pieces at 0, 4 and 8, the last one empty; start then becomes 9 and the loop ends.
    // An empty text takes one pass.
    while (start <= text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        widest = std::max(widest, TextWidth(box, text.substr(start, end - start)));
        start = end + 1;
    }
    return widest;
}

const char* AnswerText(int32_t answer)
{
    switch (answer) {
    case AllianceResponse::ALRESPONSE_ACCEPT:
        return g_strAlresponseAccept;
    case AllianceResponse::ALRESPONSE_REJECT:
        return g_strAlresponseReject;
    case AllianceResponse::ALRESPONSE_QUITIF:
        return g_strAlresponseQuitIf;
    // An unknown answer becomes an empty string, not null, because RefreshAnswers builds a
    // std::string from the result.
    default:
        return "";
    }
}

} // namespace

void RegisterAllianceDialogLabels()
{
    // __FILE__ names the source file this line stands in, so the function has to stay in the same
    // file as the label declarations above.
    RegisterLabelsDeclaredIn(__FILE__);
}

// --- AllianceDialog ---

AllianceDialog::AllianceDialog(StrategyClient& client) : m_Client(client)
{
    // No texts are set yet. RefreshTexts calls virtual methods, and while the base class is being
    // constructed those calls would not reach the derived class.
    PrepareTextBox(m_Title, this, kTitleFontHeight, true);
    PrepareTextBox(m_Description, this, kDescriptionFontHeight, true);
}

AllianceDialog::~AllianceDialog()
{
    // Walks a copy of the child list, because detaching a child may change the list that
    // GetChildren refers to.
    for (Panel* child : std::vector<Panel*>(GetChildren()))
        child->SetParent(nullptr);
}

const char* AllianceDialog::GetSpeciesTableName(int32_t species)
{
    // The position is the species index, and the names form part of the sprite table keys, so they
    // are not display text and must match the table's entries. Indices outside 0 to 5, such as the
    // -1 that RefreshTexts passes for an unknown player, give an empty name.
    static const char* const kNames[] = {"Human", "Rezid", "Rededo", "Roru", "_NPC", "Varu"};
    return species >= 0 && species < 6 ? kNames[species] : "";
}

// Prefers a picture made for both species and falls back to the host's own. For species 0 and 3 it
// tries DIPTABLE_HOST_Human_Roru, then DIPTABLE_HOST_Human. An empty result means that neither
// entry exists.
std::string AllianceDialog::FindHostEntry(int32_t a, int32_t b)
{
    const std::string single = std::string("DIPTABLE_HOST_") + GetSpeciesTableName(a);
    const std::string pair = single + "_" + GetSpeciesTableName(b);
    if (SpriteTable::Find(pair))
        return pair;
    return SpriteTable::Find(single) ? single : std::string();
}

// Same order as for the host, but the fallback names the second species, the guest's own: for 0
// and 3 it tries DIPTABLE_GUEST_Human_Roru, then DIPTABLE_GUEST_Roru.
std::string AllianceDialog::FindGuestEntry(int32_t a, int32_t b)
{
    const std::string pair =
        std::string("DIPTABLE_GUEST_") + GetSpeciesTableName(a) + "_" + GetSpeciesTableName(b);
    if (SpriteTable::Find(pair))
        return pair;
    const std::string single = std::string("DIPTABLE_GUEST_") + GetSpeciesTableName(b);
    return SpriteTable::Find(single) ? single : std::string();
}

void AllianceDialog::SetTablePicture(int32_t hostSpecies, int32_t guestSpecies, bool showGuest)
{
    // Both sprites are cleared first, so a picture from an earlier call does not remain when the
    // new species have no entry or the guest is hidden.
    m_Host.Clear();
    m_Guest.Clear();
    m_HostEntry = FindHostEntry(hostSpecies, guestSpecies);
    m_GuestEntry = showGuest ? FindGuestEntry(hostSpecies, guestSpecies) : std::string();
    // A non-empty entry name means that Find succeeded for it a moment ago, which is what the
    // dereference relies on. Draw uses the same two names to decide whether there is anything to
    // paint.
    if (!m_HostEntry.empty())
        m_Host.LoadFromTable(*SpriteTable::Find(m_HostEntry));
    if (!m_GuestEntry.empty())
        m_Guest.LoadFromTable(*SpriteTable::Find(m_GuestEntry));
}

std::string AllianceDialog::PlayerName(int32_t playerId) const
{
    const StrategyPlayer* player = m_Client.FindPlayerById(playerId);
    // An id the client does not know gives an empty name, so the notice formats below still get a
    // valid string.
    return player ? player->m_Name : std::string();
}

int32_t AllianceDialog::LocalPlayerId() const
{
    const StrategyPlayer* local = m_Client.GetLocalPlayer();
    // Without a local player the id is 0, and callers carry on with that value instead of testing
    // for null.
    return local ? static_cast<int32_t>(local->GetID()) : 0;
}

// The common refresh that SetNotice and SetInvitation end in; the derived class must have stored
// its data before, since the hooks called here read it. It computes no positions, which is the
// work of OnResize.
void AllianceDialog::RefreshTexts()
{
    m_Title.SetText(GetTitle());
    m_Description.SetText(GetDescription());
    int32_t host = 0;
    int32_t guest = 0;
    bool showGuest = false;
    GetTablePlayers(host, guest, showGuest);
    const StrategyPlayer* hostPlayer = m_Client.FindPlayerById(host);
    const StrategyPlayer* guestPlayer = m_Client.FindPlayerById(guest);
    // A player that cannot be found counts as species -1, whose empty name makes the picture
    // lookup fall through to whatever entry exists, or to none.
    SetTablePicture(hostPlayer ? hostPlayer->GetSpeciesIndex() : -1,
                    guestPlayer ? guestPlayer->GetSpeciesIndex() : -1, showGuest);
    // Runs last, so a derived class can measure or play a sound with the texts already in place.
    // Its return value is ignored.
    OnTextsShown();
}

int32_t AllianceDialog::PreferredWidth() const
{
    // Title and description take no part, because they wrap to whatever width results. The widest
    // of the minimum, the picture and the derived body decides, and the border is added around it.
    return GetThinBorderFrame().OuterWidth(std::max({kMinimumWidth, m_Host.GetRect()[2], BodyMinWidth()}));
}

int32_t AllianceDialog::PreferredHeight() const
{
    const FrameStyle& border = GetThinBorderFrame();
    // The height depends on the width: both texts are measured wrapped at the inner width that
    // PreferredWidth leads to. A dialog given another width can wrap differently and need another
    // height.
    const int32_t inner = border.InnerWidth(PreferredWidth());
    const int32_t s = GetPanelSeparation();
    // Two title lines are added that OnResize does not give to the title, so at the preferred size
    // the body strip is that much taller than BodyHeight. With a title line of 30 it gets 60
    // extra, which LayoutBody has to place.
    return border.OuterHeight(m_Title.GetPreferredHeight(inner) + 2 * m_Title.GetLineHeight() +
                              m_Host.GetRect()[3] + 2 * s + m_Description.GetPreferredHeight(inner) + s +
                              BodyHeight());
}

void AllianceDialog::OnResize(const Rect& rect)
{
    Rect inner = rect;
    GetThinBorderFrame().GetInnerRect(&inner, rect);
    const int32_t s = GetPanelSeparation();
    const Rect title{inner.x, inner.y, inner.width, m_Title.GetPreferredHeight(inner.width)};
    m_Title.SetRect(title);
    const int32_t pictureWidth = m_Host.GetRect()[2];
    const int32_t pictureHeight = m_Host.GetRect()[3];
    // Centred at the host picture's own size and kept in a member, because Draw needs it and the
    // sprite is not a child panel.
    m_PictureRect = Rect{inner.x + (inner.width - pictureWidth) / 2, title.y + title.height + s, pictureWidth,
                         pictureHeight};
    const Rect description{inner.x, m_PictureRect.y + m_PictureRect.height + s, inner.width,
                           m_Description.GetPreferredHeight(inner.width)};
    m_Description.SetRect(description);
    const int32_t bodyTop = description.y + description.height + s;
    // The body gets whatever is left below the description, clamped to 0 when the dialog is too
    // small for its texts.
    LayoutBody(Rect{inner.x, bodyTop, inner.width, std::max(0, inner.y + inner.height - bodyTop)});
}

void AllianceDialog::Draw()
{
    const Rect& rect = GetRect();
    // Painted from back to front: fill, highlight bar, border, host picture, guest over it, and
    // last the derived class's body.
    GetThinBorderFillFrame(0).Draw(rect, g_AlliancemanFillColor);
    DrawHorizontalBar(rect, g_AlliancemanFillhlColor);
    GetThinBorderFrame().Draw(rect, g_AlliancemanBorderColor);
    const Rect& picture = m_PictureRect;
    if (!m_HostEntry.empty())
        m_Host.Draw(picture, kWhite, 0);
    const int32_t gw = m_Guest.GetRect()[2];
    const int32_t gh = m_Guest.GetRect()[3];
    // The guest is scaled to the picture's height with its proportions kept and set flush right.
    // In a picture of 600 by 200, a guest of 300 by 400 becomes 200 * 300 / 400 = 150 wide and
    // starts at x + 450. The test of gh prevents a division by zero.
    if (!m_GuestEntry.empty() && gh != 0) {
        const int32_t g = picture.height * gw / gh;
        m_Guest.Draw(Rect{picture.x + picture.width - g, picture.y, g, picture.height}, kWhite, 0);
    }
    DrawBody();
}

// --- AllianceNoticeDialog ---

AllianceNoticeDialog::AllianceNoticeDialog(StrategyClient& client)
    : AllianceDialog(client), m_Ok(g_strCommonOk)
{
    m_Ok.SetParent(this);
}

const char* AllianceNoticeDialog::GetTitleLabel(int32_t code)
{
    // Codes 0 and 1 are an alliance accepted or declined, 2 and 3 the same for a pact, 4 and 5 a
    // player leaving an alliance or a pact, 6 a cancelled invitation. The array is not static, so
    // the labels are read at each call and not fixed at the first.
    const char* const titles[] = {s_AllianceAcceptedTitle, s_AllianceDeclinedTitle, s_PactAcceptedTitle,
                                  s_PactDeclinedTitle,     s_LeavesAllianceTitle,   s_LeavesPactTitle,
                                  s_CancelsInviteTitle};
    return code >= 0 && code < 7 ? titles[code] : nullptr;
}

const char* AllianceNoticeDialog::GetDescriptionLabel(int32_t code)
{
    const char* const descriptions[] = {s_AllianceAcceptedDesc, s_AllianceDeclinedDesc, s_PactAcceptedDesc,
                                        s_PactDeclinedDesc};
    // Codes 4 to 6 have a title but no description, so the result is null for them as well as for
    // codes out of range, and GetDescription turns that into an empty text.
    return code >= 0 && code < 4 ? descriptions[code] : nullptr;
}

const char* AllianceNoticeDialog::GetSoundEvent(int32_t code)
{
    switch (code) {
    case 0:
    case 2:
        return "UI_ALLIANCE_ACCEPTED";
    case 1:
    case 3:
        return "UI_ALLIANCE_REJECTED";
    case 4:
    case 5:
        return "UI_ALLIANCE_BROKEN";
    // A cancelled invitation, code 6, falls in here too and is shown without a sound.
    default:
        return nullptr;
    }
}

void AllianceNoticeDialog::SetNotice(int32_t code, int32_t otherPlayerId)
{
    // Both values must be in place before RefreshTexts, because the title, the picture and the
    // sound are all derived from them.
    m_Code = code;
    m_OtherId = otherPlayerId;
    RefreshTexts();
}

int32_t AllianceNoticeDialog::BodyMinWidth() const
{
    return m_Ok.GetPreferredWidth();
}

int32_t AllianceNoticeDialog::BodyHeight() const
{
    return m_Ok.GetPreferredHeight();
}

bool AllianceNoticeDialog::OnTextsShown()
{
    // Hangs on the text refresh, so each SetNotice plays the sound again, even with an unchanged
    // code.
    if (const char* sound = GetSoundEvent(m_Code))
        PlayUIEvent(sound);
    return true;
}

void AllianceNoticeDialog::LayoutBody(const Rect& body)
{
    const int32_t w = m_Ok.GetPreferredWidth();
    const int32_t h = m_Ok.GetPreferredHeight();
    // Placed against the bottom edge, which leaves the body's spare height between the description
    // and the button.
    m_Ok.SetRect(Rect{body.x + (body.width - w) / 2, body.y + body.height - h, w, h});
}

void AllianceNoticeDialog::GetTablePlayers(int32_t& host, int32_t& guest, bool& showGuest) const
{
    host = LocalPlayerId();
    guest = m_OtherId;
    // The other player sits at the table just for the two accepted codes; after a refusal, a
    // departure or a cancelled invitation the host is shown alone. The guest id still counts then,
    // as it takes part in choosing the host's picture.
    showGuest = m_Code == 0 || m_Code == 2;
}

std::string AllianceNoticeDialog::GetTitle() const
{
    const char* label = GetTitleLabel(m_Code);
    return label ? Capped(FormatToString(label, PlayerName(m_OtherId).c_str()), kNoticeTextCapacity)
                 : std::string();
}

std::string AllianceNoticeDialog::GetDescription() const
{
    const char* label = GetDescriptionLabel(m_Code);
    return label ? Capped(FormatToString(label, PlayerName(m_OtherId).c_str()), kNoticeTextCapacity)
                 : std::string();
}

bool AllianceNoticeDialog::OnNotify(Panel* sender, const void* data)
{
    // Null data is read as -1, so it cannot be taken for the button's code 0. The same convention
    // is used by the other dialogs here.
    const int32_t code = data ? *static_cast<const int32_t*>(data) : -1;
    if (sender == &m_Ok && code == 0)
        Close(1);
    return true;
}

// --- AllianceInvitationDialog ---

void AllianceInvitationDialog::SetInvitation(const AllianceInvitation& invitation)
{
    m_Invitation = invitation;
    RefreshTexts();
}

void AllianceInvitationDialog::UpdateInvitation(const AllianceInvitation& invitation)
{
    // The old invitation is copied before it is overwritten, so the hook can compare both.
    // RefreshTexts is not called: title, description and picture stay as SetInvitation left them,
    // and what should follow the update has to be refreshed in OnInvitationChanged.
    const AllianceInvitation previous = m_Invitation;
    m_Invitation = invitation;
    OnInvitationChanged(previous, m_Invitation);
}

void AllianceInvitationDialog::GetTexts(std::string& title, std::string& description) const
{
    // Cleared first, so both texts come back empty when there is no local player or the role is
    // not one of 0 to 4.
    title.clear();
    description.clear();
    const StrategyPlayer* local = m_Client.GetLocalPlayer();
    if (!local)
        return;
    int32_t counterpart = 0;
    uint32_t mask = 0;
    // The role says what the invitation means for the local player. The call also hands back the
    // counterpart, whose name goes into the title, and a mask of player bits for the description's
    // list.
    const int32_t role = m_Invitation.RoleFor(static_cast<int32_t>(local->GetID()), local->GetPlayerBit(),
                                              &counterpart, &mask);
    const char* titleLabel = nullptr;
    const char* descriptionLabel = nullptr;
    switch (role) {
    case 0:
        titleLabel = s_TitleCreatePact;
        descriptionLabel = s_DescCreatePact;
        break;
    case 1:
        titleLabel = s_TitleCreateAlliance;
        descriptionLabel = s_DescCreateAlliance;
        break;
    case 2:
        titleLabel = s_TitleJoinAlliance;
        descriptionLabel = s_DescJoinAlliance;
        break;
    case 3:
        titleLabel = s_TitleAllowMerge;
        descriptionLabel = s_DescAllowMerge;
        break;
    case 4: {
        // Members of the inviter's party read that a player is being invited; the others with this
        // role read that a player has requested to join.
        const bool inviterSide = AllianceInvitation::IsInParty(
            m_Invitation.m_Inviter, static_cast<int32_t>(local->GetID()), local->GetPlayerBit());
        titleLabel = inviterSide ? s_TitleAllowInvited : s_TitleAllowRequested;
        descriptionLabel = inviterSide ? s_DescAllowInvited : s_DescAllowRequested;
        break;
    }
    default:
        return;
    }
    const StrategyPlayer* other = m_Client.FindPlayerById(counterpart);
    // Puts the counterpart in the list even if the mask lacks it. A bit already set stays a single
    // bit, so nobody is named twice on that account: mask 4 with counterpart bit 2 becomes 6,
    // giving two names.
    if (other)
        mask |= other->GetPlayerBit();
    std::string names;
    // Names appear in the client's player order, whatever the order of the bits. The separator
    // goes before each name but the first, so the list has no trailing comma.
    for (int32_t i = 0; i < m_Client.GetPlayerCount(); ++i) {
        const StrategyPlayer* player = m_Client.GetPlayer(i);
        if (!player || (mask & player->GetPlayerBit()) == 0)
            continue;
        if (!names.empty())
            names += ", ";
        names += player->m_Name;
    }
    title = Capped(FormatToString(titleLabel, other ? other->m_Name.c_str() : ""), kInvitationTextCapacity);
    description = Capped(FormatToString(descriptionLabel, names.c_str()), kInvitationTextCapacity);
}

std::string AllianceInvitationDialog::GetTitle() const
{
    std::string title;
    std::string description;
    // Title and description come from the same role lookup, so each getter computes both and drops
    // the one it does not need. Nothing is cached, and an updated invitation is seen at the next
    // call.
    GetTexts(title, description);
    return title;
}

std::string AllianceInvitationDialog::GetDescription() const
{
    std::string title;
    std::string description;
    GetTexts(title, description);
    return description;
}

// --- AllianceInviteDialog ---

AllianceInviteDialog::AllianceInviteDialog(StrategyClient& client)
    : AllianceInvitationDialog(client), m_Accept(s_Accept), m_Decline(s_Decline)
{
    m_Accept.SetParent(this);
    m_Decline.SetParent(this);
}

int32_t AllianceInviteDialog::BodyMinWidth() const
{
    // Both buttons get the width of the wider one, so a longer translation of one caption widens
    // both.
    return 2 * std::max(m_Accept.GetPreferredWidth(), m_Decline.GetPreferredWidth()) + GetPanelSeparation();
}

int32_t AllianceInviteDialog::BodyHeight() const
{
    return std::max(m_Accept.GetPreferredHeight(), m_Decline.GetPreferredHeight());
}

void AllianceInviteDialog::LayoutBody(const Rect& body)
{
    const int32_t w = std::max(m_Accept.GetPreferredWidth(), m_Decline.GetPreferredWidth());
    const int32_t h = BodyHeight();
    // The margin on either side. With a body of 500, buttons of 120 and a separation of 10 it is
    // (500 - 240 - 10) / 2 = 125: Accept covers 125 to 245 and Decline starts at 255. An odd
    // remainder widens the gap between them by one.
    const int32_t g = (body.width - 2 * w - GetPanelSeparation()) / 2;
    const int32_t top = body.y + body.height - h;
    m_Accept.SetRect(Rect{body.x + g, top, w, h});
    m_Decline.SetRect(Rect{body.x + body.width - g - w, top, w, h});
}

void AllianceInviteDialog::GetTablePlayers(int32_t& host, int32_t& guest, bool& showGuest) const
{
    // The inviter hosts and the invitee is the guest, whichever side the local player is on.
    host = m_Invitation.m_Inviter.m_PlayerId;
    guest = m_Invitation.m_Invitee.m_PlayerId;
    showGuest = true;
}

void AllianceInviteDialog::Answer(bool accept)
{
    const bool pact = m_Invitation.m_Kind == AllianceInvitation::ALINVITE_NONAGGRESSION;
    const bool alliance = m_Invitation.m_Kind == AllianceInvitation::ALINVITE_ALLIANCE;
    // Speech exists for pacts and alliances; an invitation of another kind is answered silently,
    // but the reply below is still sent.
    if (pact || alliance)
        StrategyClient::PlaySpeech(&m_Client, accept ? (pact ? kSpeechPactAccept : kSpeechAllianceAccept)
                                                     : (pact ? kSpeechPactDecline : kSpeechAllianceDecline));
    // The final true marks the answer as confirmed, since this dialog has no separate confirm
    // step. The dialog then closes with 1 for accepted or 2 for declined.
    m_Client.SendAllianceReply(
        static_cast<int32_t>(m_Invitation.m_Id),
        accept ? AllianceResponse::ALRESPONSE_ACCEPT : AllianceResponse::ALRESPONSE_REJECT, true);
    Close(accept ? 1 : 2);
}

bool AllianceInviteDialog::OnNotify(Panel* sender, const void* data)
{
    const int32_t code = data ? *static_cast<const int32_t*>(data) : -1;
    if (sender == &m_Accept && code == 0) {
        Answer(true);
        return true;
    }
    if (sender == &m_Decline && code == 0) {
        Answer(false);
        return true;
    }
    return false;
}

// --- AllianceResponsesDialog ---

AllianceResponsesDialog::AllianceResponsesDialog(StrategyClient& client)
    : AllianceInvitationDialog(client), m_Confirm(s_Confirm)
{
    m_Confirm.SetParent(this);
    PrepareTextBox(m_ChoicesTitle, this, DefaultUIFontHeight(), true);
    m_ChoicesTitle.SetText(s_ResponsesTitle);
    // The order is binding: a box's index in m_Choices is sent to the client as the answer, so the
    // captions must follow the response values. The array has three entries, and m_Choices must
    // not hold more.
    const char* captions[] = {s_Accept, s_Reject, s_QuitIf};
    for (size_t i = 0; i < m_Choices.size(); ++i) {
        LabeledCheckbox& choice = m_Choices[i];
        choice.SetCaption(captions[i]);
        // Without a stock appearance the check box keeps the look it was built with.
        if (AppearanceSet* look = GetStockCheckboxAppearance())
            choice.SetAppearance(look);
        LoadDefaultUIFont(choice.GetFont());
        choice.SetParent(this);
    }
    PrepareTextBox(m_TableTitle, this, DefaultUIFontHeight(), false);
    m_TableTitle.SetText(s_AlliesTitle);
    // Three parallel columns with one line per player. They share one font height, which keeps a
    // player's name, answer and mark on the same level.
    for (TextBox* column : {&m_Names, &m_Answers, &m_Confirmed})
        PrepareTextBox(*column, this, DefaultUIFontHeight(), true);
    m_ChatLog.SetParent(this);
    m_ChatInput.SetParent(this);
}

AllianceResponsesDialog::~AllianceResponsesDialog() = default;

int32_t AllianceResponsesDialog::GetSelectedAnswer() const
{
    for (size_t i = 0; i < m_Choices.size(); ++i)
        if (m_Choices[i].IsChecked())
            return static_cast<int32_t>(i);
    // With no box checked the answer counts as a rejection, so pressing Confirm without a choice
    // sends a reject.
    return AllianceResponse::ALRESPONSE_REJECT;
}

void AllianceResponsesDialog::SelectAnswer(int32_t answer)
{
    // Sets every box, which makes the check boxes behave like radio buttons: clicking the one
    // already chosen leaves it checked. An answer matching no index clears them all.
    for (size_t i = 0; i < m_Choices.size(); ++i)
        m_Choices[i].SetChecked(static_cast<int32_t>(i) == answer);
}

void AllianceResponsesDialog::RefreshAnswers()
{
    std::string names;
    std::string answers;
    std::string confirmed;
    const int32_t local = LocalPlayerId();
    // Without a response list for the local player the three strings stay empty, and the columns
    // are cleared below.
    if (const std::vector<AllianceResponse>* list = m_Invitation.FindResponseList(local))
        for (const AllianceResponse& response : *list) {
            const StrategyPlayer* player = m_Client.FindPlayerById(response.m_PlayerId);
            if (response.m_PlayerId == local || !player)
                continue;
            // Each player adds exactly one line to all three strings, even when the mark is empty;
            // leaving a line out would shift the later marks up to the wrong player.
            names += player->m_Name + "\n";
            answers += std::string(AnswerText(response.m_Response)) + "\n";
            confirmed += std::string(response.m_bConfirmed ? s_ConfirmedMark : "") + "\n";
        }
    m_Names.SetText(names);
    m_Answers.SetText(answers);
    m_Confirmed.SetText(confirmed);
}

int32_t AllianceResponsesDialog::ChatInputFrameHeight() const
{
    return GetEditBackgroundFrame().OuterHeight(m_ChatInputHeight);
}

bool AllianceResponsesDialog::OnTextsShown()
{
    // When the invitation holds no response of the local player, the boxes keep their present
    // state.
    if (const AllianceResponse* own = m_Invitation.FindResponse(LocalPlayerId()))
        SelectAnswer(own->m_Response);
    // The columns must be filled before the measuring below, because the names' width and the
    // table's height come from their texts.
    RefreshAnswers();
    m_ChatInputHeight = 2 * std::max(1, m_Names.GetLineHeight());
    const int32_t s = GetPanelSeparation();
    // Measured over the three possible answers and not the current ones, so the column still fits
    // when a player changes an answer later.
    m_AnswersWidth = 0;
    for (int32_t answer = 0; answer < 3; ++answer)
        m_AnswersWidth = std::max(m_AnswersWidth, TextWidth(m_Answers, AnswerText(answer)));
    m_NamesWidth = WidestLine(m_Names, m_Names.GetText());
    m_ConfirmedWidth = TextWidth(m_Confirmed, s_ConfirmedMark);
    m_TableWidth = m_NamesWidth + 2 * s + m_AnswersWidth + m_ConfirmedWidth;
    // A width of at least 1 is passed, since the names column is 0 wide when nobody is listed. The
    // tallest column counts, plus the table's title line.
    m_TableHeight = std::max({m_Names.GetPreferredHeight(std::max(1, m_NamesWidth)),
                              m_Answers.GetPreferredHeight(std::max(1, m_AnswersWidth)),
                              m_Confirmed.GetPreferredHeight(std::max(1, m_ConfirmedWidth))}) +
                    m_TableTitle.GetLineHeight();
    const int32_t choicesTitleHeight = 2 * m_ChoicesTitle.GetLineHeight();
    m_ChoicesWidth = kChoicesMinWidth;
    int32_t choices = 0;
    for (const LabeledCheckbox& choice : m_Choices) {
        m_ChoicesWidth = std::max(m_ChoicesWidth, choice.GetPreferredWidth());
        choices += choice.GetPreferredHeight();
    }
    m_ChoicesHeight = choicesTitleHeight + s + choices;
    // Choices and table stand side by side, so the taller one sets where the chat log begins.
    m_ContentHeight = std::max(m_ChoicesHeight, m_TableHeight);
    RefreshAnswers();
    return true;
}

int32_t AllianceResponsesDialog::BodyMinWidth() const
{
    return std::max({m_Confirm.GetPreferredWidth(), m_TableWidth + m_ChoicesWidth + GetPanelSeparation(),
                     TextWidth(m_TableTitle, m_TableTitle.GetText())});
}

int32_t AllianceResponsesDialog::BodyHeight() const
{
    const int32_t s = GetPanelSeparation();
    // Adds up the same parts and gaps that LayoutBody places. A change in one of them must be made
    // in the other, or the chat log takes up the difference.
    return s + m_ContentHeight + GetEditBackgroundFrame().OuterHeight(kChatLogHeight) + s +
           ChatInputFrameHeight() + s + m_Confirm.GetPreferredHeight();
}

void AllianceResponsesDialog::LayoutBody(const Rect& body)
{
    const int32_t s = GetPanelSeparation();
    const int32_t cw = m_Confirm.GetPreferredWidth();
    const int32_t ch = m_Confirm.GetPreferredHeight();
    const Rect confirm{body.x + (body.width - cw) / 2, body.y + body.height - ch, cw, ch};
    m_Confirm.SetRect(confirm);
    const int32_t titleHeight =
        std::max(m_ChoicesTitle.GetPreferredHeight(m_ChoicesWidth), 2 * m_ChoicesTitle.GetLineHeight());
    m_ChoicesTitle.SetRect(Rect{body.x, body.y, m_ChoicesWidth, titleHeight});
    int32_t y = body.y + titleHeight + s;
    for (LabeledCheckbox& choice : m_Choices) {
        const int32_t h = choice.GetPreferredHeight();
        choice.SetRect(Rect{body.x, y, m_ChoicesWidth, h});
        y += h;
    }
    const Rect tableTitle{body.x + m_ChoicesWidth + s, body.y, std::max(0, body.width - m_ChoicesWidth - s),
                          m_TableTitle.GetLineHeight()};
    m_TableTitle.SetRect(tableTitle);
    const int32_t columnsTop = tableTitle.y + tableTitle.height;
    const int32_t columnsHeight = std::max(0, body.y + m_ContentHeight - columnsTop);
    const Rect names{tableTitle.x, columnsTop, m_NamesWidth, columnsHeight};
    m_Names.SetRect(names);
    // Flush with the right edge of the body, while the names start at the left of the table; the
    // answers go between the two.
    const Rect confirmed{body.x + body.width - m_ConfirmedWidth, columnsTop, m_ConfirmedWidth, columnsHeight};
    m_Confirmed.SetRect(confirmed);
    const int32_t gapLeft = names.x + names.width + s;
    const int32_t gapRight = confirmed.x - s;
    // Centred between the neighbouring columns. With a gap from 210 to 490 and a width of 80, x is
    // 210 + (280 - 80) / 2 = 310. If the gap ends at 250 the formula gives 190, and max moves it
    // back to 210, clear of the names.
    const int32_t answersX = std::max(gapLeft, gapLeft + (gapRight - gapLeft - m_AnswersWidth) / 2);
    m_Answers.SetRect(Rect{answersX, columnsTop, m_AnswersWidth, columnsHeight});
    const int32_t inputFrame = ChatInputFrameHeight();
    m_ChatInputFrame = Rect{body.x, confirm.y - s - inputFrame, body.width, inputFrame};
    Rect inner = m_ChatInputFrame;
    GetEditBackgroundFrame().GetInnerRect(&inner, m_ChatInputFrame);
    m_ChatInput.SetRect(inner);
    const int32_t logTop = body.y + m_ContentHeight + s;
    // The log takes the height left between the content and the input. At exactly BodyHeight that
    // is the frame around kChatLogHeight; the base class's two spare title lines go here as well.
    m_ChatLogFrame = Rect{body.x, logTop, body.width, std::max(0, m_ChatInputFrame.y - s - logTop)};
    GetEditBackgroundFrame().GetInnerRect(&inner, m_ChatLogFrame);
    m_ChatLog.SetRect(inner);
}

void AllianceResponsesDialog::DrawBody()
{
    const float log[4] = {0.0f, 0.0f, 0.0f, 0.8f};
    const float input[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // Both rects come from the latest LayoutBody; the chat panels themselves lie in the inner
    // rects of these frames.
    GetEditBackgroundFrame().Draw(m_ChatLogFrame, log);
    GetEditBackgroundFrame().Draw(m_ChatInputFrame, input);
}

void AllianceResponsesDialog::GetTablePlayers(int32_t& host, int32_t& guest, bool& showGuest) const
{
    const StrategyPlayer* local = m_Client.GetLocalPlayer();
    const int32_t localId = LocalPlayerId();
    // Counts as invited both the named invitee and a member of its party, recognised by the player
    // bit. In that case the inviter hosts and the local player is the guest.
    const bool invited = local && (m_Invitation.m_Invitee.m_PlayerId == localId ||
                                   (m_Invitation.m_Invitee.m_Members & local->GetPlayerBit()) != 0);
    host = invited ? m_Invitation.m_Inviter.m_PlayerId : localId;
    guest = invited ? localId : m_Invitation.m_Inviter.m_PlayerId;
    showGuest = true;
}

void AllianceResponsesDialog::OnInvitationChanged(const AllianceInvitation& /*previous*/,
                                                  const AllianceInvitation& /*current*/)
{
    // Updates the answer table alone. The local player's checked box and the measured column
    // widths stay, so an incoming update does not undo a choice being made.
    RefreshAnswers();
}

void AllianceResponsesDialog::AddChatLine(const ChatLine& line)
{
    m_ChatLog.AddColoredLine(line.m_Colour, line.m_Text);
}

bool AllianceResponsesDialog::OnNotify(Panel* sender, const void* data)
{
    const int32_t code = data ? *static_cast<const int32_t*>(data) : -1;
    const int32_t id = static_cast<int32_t>(m_Invitation.m_Id);
    for (size_t i = 0; i < m_Choices.size(); ++i)
        if (sender == &m_Choices[i] && code == 0) {
            SelectAnswer(static_cast<int32_t>(i));
            // A choice is sent at once with false, as not yet confirmed, and the dialog stays
            // open; Confirm below sends the current choice with true and closes.
            m_Client.SendAllianceReply(id, GetSelectedAnswer(), false);
            return true;
        }
    if (sender == &m_Confirm && code == 0) {
        m_Client.SendAllianceReply(id, GetSelectedAnswer(), true);
        Close(1);
        return true;
    }
    if (sender == &m_ChatInput && code == 1) {
        // The text is copied out before the field is submitted and emptied. Empty input is not
        // sent, though the notification still counts as handled.
        const std::string text = m_ChatInput.GetText();
        if (!text.empty()) {
            m_Client.SendAllianceInviteChat(id, text.c_str());
            m_ChatInput.Submit();
            m_ChatInput.SetTextAndValue("", false);
        }
        return true;
    }
    return true;
}
