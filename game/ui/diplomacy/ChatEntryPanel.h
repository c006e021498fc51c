#pragma once
// Where a player types a chat line and chooses whom it reaches: the channel
// buttons (everyone, the alliance, one player), the list of players to
// address with the lobby last, and the input line. Enter sends the line on
// the chosen channel; "/tell name text" tells that player whatever channel
// is chosen. Without a networked game the line only enters the local chat
// log as a system line.
#include "engine/render/Font.h"
#include "engine/ui/DropList.h"
#include "engine/ui/LabeledCheckbox.h"
#include "engine/ui/Panel.h"
#include "game/ui/diplomacy/ChatInputLine.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

class StrategyClient;
class StrategyPlayer;

// What the entry needs of the running game; the screen layer fills it.
struct ChatEntryContext {
    // The running strategy game's client; null outside a game.
    StrategyClient* m_pClient = nullptr;
    // Every player has loaded a game played over the network.
    bool m_bNetworked = false;
    // The game has alliances or teams.
    bool m_bAlliances = false;
    // The application's matchmaking lobby chat; false when there is none.
    std::function<bool(const std::string&)> m_SendLobbyChat;
    // A system line in the running game's chat log.
    std::function<void(const std::string&)> m_AddSystemLine;
};

struct TellCommand {
    const StrategyPlayer* m_pPlayer = nullptr;
    std::string m_Text;
};

enum TellParse : int32_t {
    TELL_NOT_A_COMMAND = 0, // ordinary text
    TELL_FOUND = 1,         // a tell to the player with the text
    TELL_NO_PLAYER = 2,     // "/tell" whose name matches no player
};

// "/tell", white space, a player's name (any letter case; the longest name
// that stands there wins), white space or the end, then the text as typed.
// Players with the non-player flag are never addressed.
TellParse ParseTellCommand(const std::string& text, const StrategyClient* client, TellCommand& out);

class ChatEntryPanel : public Panel {
public:
    static constexpr int32_t kLobbyEntry = 2147483647;
    static constexpr int32_t kInputLines = 3;

    explicit ChatEntryPanel(ChatEntryContext context);
    ~ChatEntryPanel() override;

    // Builds the channel and recipient choices for the game state.
    void Refresh();
    // Selects the shown button with the id; false when there is none.
    bool SelectChannel(int32_t channel);
    // The selected button's id; 3 for the tell button with the lobby entry
    // chosen; 0 when none is selected.
    int32_t GetChannel() const;
    // The player chosen in the recipients when it is a valid addressee.
    const StrategyPlayer* GetTellTarget() const;
    // Sends what the input line holds, then keeps it in the history and
    // empties the field.
    void SendTypedText();

    void FocusInput();
    void ReleaseInputFocus();

    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;
    int32_t GetPreferredHeight(int32_t width) const override;

    ChatInputLine& GetInput() { return m_Input; }
    LabeledCheckbox& GetChannelButton(int32_t channel) { return m_Buttons[static_cast<size_t>(channel)]; }
    DropList& GetRecipients() { return m_Recipients; }
    void SetContext(ChatEntryContext context) { m_Context = std::move(context); }

private:
    bool IsValidAddressee(int32_t index) const;
    void ShowRecipients();

    ChatEntryContext m_Context;
    Rect m_InputArea{0, 0, 0, 0};
    Font m_Font;
    ChatInputLine m_Input;
    std::array<LabeledCheckbox, 3> m_Buttons;
    DropList m_Recipients;
};
