#pragma once
// The modal dialogs of the alliance negotiation: one frame (title, the two
// species at the diplomatic table, description, a body each kind fills) and
// its members: the notice of how a negotiation ended, the Accept/Decline
// answer of a player deciding alone, and the group vote with its answers
// table and chat. The main screen queues what arrives and shows one at a
// time; it owns and deletes every dialog.
#include "engine/render/Sprite.h"
#include "engine/ui/Dialog.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/LabeledCheckbox.h"
#include "engine/ui/TextBox.h"
#include "game/strategy/client/ChatLog.h"
#include "game/strategy/server/Alliances.h"
#include "game/ui/diplomacy/ChatInputLine.h"
#include "game/ui/diplomacy/ChatLogPanel.h"

#include <array>
#include <cstdint>
#include <string>

class StrategyClient;

class AllianceDialog : public Dialog {
public:
    static constexpr int32_t kTitleFontHeight = 30;
    static constexpr int32_t kDescriptionFontHeight = 20;
    static constexpr int32_t kMinimumWidth = 300;

    explicit AllianceDialog(StrategyClient& client);
    ~AllianceDialog() override;

    // "Human", "Rezid", "Rededo", "Roru", "_NPC", "Varu" for 0-5; empty otherwise.
    static const char* GetSpeciesTableName(int32_t species);
    // The sprite-table entries of the table picture for host species a and
    // guest species b (empty: none); looked up without a log line.
    static std::string FindHostEntry(int32_t a, int32_t b);
    static std::string FindGuestEntry(int32_t a, int32_t b);

    int32_t PreferredWidth() const;
    int32_t PreferredHeight() const;
    // Texts, then the picture from the table players, then OnTextsShown.
    void RefreshTexts();

    void Draw() override;
    void OnResize(const Rect& rect) override;

    const TextBox& GetTitleBox() const { return m_Title; }
    const TextBox& GetDescriptionBox() const { return m_Description; }
    const std::string& GetHostEntry() const { return m_HostEntry; }
    const std::string& GetGuestEntry() const { return m_GuestEntry; }
    const Rect& GetPictureRect() const { return m_PictureRect; }

protected:
    virtual int32_t BodyMinWidth() const = 0;
    virtual int32_t BodyHeight() const = 0;
    // At the end of every text refresh (Dialog::OnShown is the show's own step).
    virtual bool OnTextsShown() = 0;
    virtual void LayoutBody(const Rect& body) = 0;
    virtual void DrawBody() = 0;
    virtual void GetTablePlayers(int32_t& host, int32_t& guest, bool& showGuest) const = 0;
    virtual std::string GetTitle() const = 0;
    virtual std::string GetDescription() const = 0;

    // The name of the player with the network id; empty when unknown.
    std::string PlayerName(int32_t playerId) const;
    int32_t LocalPlayerId() const;

    StrategyClient& m_Client;

private:
    void SetTablePicture(int32_t hostSpecies, int32_t guestSpecies, bool showGuest);

    TextBox m_Title;
    TextBox m_Description;
    Sprite m_Host;
    Sprite m_Guest;
    std::string m_HostEntry;
    std::string m_GuestEntry;
    Rect m_PictureRect{0, 0, 0, 0};
};

// How a negotiation ended, with OK and the notice's sound.
class AllianceNoticeDialog : public AllianceDialog {
public:
    explicit AllianceNoticeDialog(StrategyClient& client);

    // Texts and sound of the notice codes 0-6; null outside them (code 6 has no sound).
    static const char* GetTitleLabel(int32_t code);
    static const char* GetDescriptionLabel(int32_t code);
    static const char* GetSoundEvent(int32_t code);

    void SetNotice(int32_t code, int32_t otherPlayerId);
    int32_t GetCode() const { return m_Code; }
    int32_t GetOtherPlayerId() const { return m_OtherId; }
    bool OnNotify(Panel* sender, const void* data) override;
    LCRButton& GetOkButton() { return m_Ok; }

protected:
    int32_t BodyMinWidth() const override;
    int32_t BodyHeight() const override;
    bool OnTextsShown() override;
    void LayoutBody(const Rect& body) override;
    void DrawBody() override {}
    void GetTablePlayers(int32_t& host, int32_t& guest, bool& showGuest) const override;
    std::string GetTitle() const override;
    std::string GetDescription() const override;

private:
    LCRButton m_Ok;
    int32_t m_Code = -1;
    int32_t m_OtherId = 0;
};

// An invitation that concerns the local player, worded for its role in it.
class AllianceInvitationDialog : public AllianceDialog {
public:
    explicit AllianceInvitationDialog(StrategyClient& client) : AllianceDialog(client) {}

    // The record copied and the texts refreshed.
    void SetInvitation(const AllianceInvitation& invitation);
    // The record replaced; only OnInvitationChanged follows (texts and picture stay).
    void UpdateInvitation(const AllianceInvitation& invitation);
    const AllianceInvitation& GetInvitation() const { return m_Invitation; }
    // The title and description for the local player (511 characters at most).
    void GetTexts(std::string& title, std::string& description) const;

    virtual void OnInvitationChanged(const AllianceInvitation& previous, const AllianceInvitation& current) {}
    virtual void AddChatLine(const ChatLine& line) {}

protected:
    std::string GetTitle() const override;
    std::string GetDescription() const override;

    AllianceInvitation m_Invitation;
};

// Accept or Decline, for a player who decides alone.
class AllianceInviteDialog : public AllianceInvitationDialog {
public:
    // The answers' speech events.
    static constexpr int32_t kSpeechPactAccept = 42;
    static constexpr int32_t kSpeechAllianceAccept = 43;
    static constexpr int32_t kSpeechPactDecline = 44;
    static constexpr int32_t kSpeechAllianceDecline = 45;

    explicit AllianceInviteDialog(StrategyClient& client);
    bool OnNotify(Panel* sender, const void* data) override;
    LCRButton& GetAcceptButton() { return m_Accept; }
    LCRButton& GetDeclineButton() { return m_Decline; }

protected:
    int32_t BodyMinWidth() const override;
    int32_t BodyHeight() const override;
    bool OnTextsShown() override { return true; }
    void LayoutBody(const Rect& body) override;
    void DrawBody() override {}
    void GetTablePlayers(int32_t& host, int32_t& guest, bool& showGuest) const override;

private:
    void Answer(bool accept);

    LCRButton m_Accept;
    LCRButton m_Decline;
};

// The group vote: Accept, Reject or Quit-if, the others' answers, a chat
// about the invitation, and Confirm.
class AllianceResponsesDialog : public AllianceInvitationDialog {
public:
    static constexpr int32_t kChoicesMinWidth = 200;
    static constexpr int32_t kChatLogHeight = 100;

    explicit AllianceResponsesDialog(StrategyClient& client);
    ~AllianceResponsesDialog() override;

    // The value of the first ticked choice; reject when none is ticked.
    int32_t GetSelectedAnswer() const;
    void SelectAnswer(int32_t answer);

    void OnInvitationChanged(const AllianceInvitation& previous, const AllianceInvitation& current) override;
    void AddChatLine(const ChatLine& line) override;
    bool OnNotify(Panel* sender, const void* data) override;

    LabeledCheckbox& GetChoice(int32_t answer) { return m_Choices[static_cast<size_t>(answer)]; }
    LCRButton& GetConfirmButton() { return m_Confirm; }
    ChatInputLine& GetChatInput() { return m_ChatInput; }
    ChatLogPanel& GetChatLog() { return m_ChatLog; }
    const TextBox& GetNamesColumn() const { return m_Names; }
    const TextBox& GetAnswersColumn() const { return m_Answers; }
    const TextBox& GetConfirmedColumn() const { return m_Confirmed; }

protected:
    int32_t BodyMinWidth() const override;
    int32_t BodyHeight() const override;
    bool OnTextsShown() override;
    void LayoutBody(const Rect& body) override;
    void DrawBody() override;
    void GetTablePlayers(int32_t& host, int32_t& guest, bool& showGuest) const override;

private:
    void RefreshAnswers();
    int32_t ChatInputFrameHeight() const;

    LCRButton m_Confirm;
    TextBox m_ChoicesTitle;
    std::array<LabeledCheckbox, 3> m_Choices;
    TextBox m_TableTitle;
    TextBox m_Names;
    TextBox m_Answers;
    TextBox m_Confirmed;
    ChatLogPanel m_ChatLog;
    ChatInputLine m_ChatInput;
    Rect m_ChatLogFrame{0, 0, 0, 0};
    Rect m_ChatInputFrame{0, 0, 0, 0};
    int32_t m_NamesWidth = 0;
    int32_t m_AnswersWidth = 0;
    int32_t m_ConfirmedWidth = 0;
    int32_t m_TableWidth = 0;
    int32_t m_TableHeight = 0;
    int32_t m_ChoicesWidth = kChoicesMinWidth;
    int32_t m_ChoicesHeight = 0;
    int32_t m_ContentHeight = 0;
    int32_t m_ChatInputHeight = 0;
};
