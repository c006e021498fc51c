#pragma once
// The notice the main strategy screen shows while this machine runs the turn
// start of its computer players: the title (PROCESSING_TITLE, which the
// strategy application passes), followed by the name of
// the player being processed while that player is still in the game, in a
// thin-bordered box centred on the screen.
#include "engine/render/Font.h"
#include "engine/ui/Panel.h"

#include <string>

class StrategyClient;
class StrategyPlayer;

class ProcessingPanel : public Panel {
public:
    static constexpr int32_t kFontHeight = 24;
    static constexpr int32_t kExtraWidth = 30;

    // The client's players give the widest name the box is sized for.
    ProcessingPanel(const StrategyClient& client, const char* title);
    ~ProcessingPanel() override;

    void Draw() override;
    // Null (or a player no longer in the game) shows the title alone.
    void SetPlayer(const StrategyPlayer* player);
    const std::string& GetText() const { return m_Text; }
    int32_t GetPreferredWidth() const { return m_Width; }
    int32_t GetPreferredHeight(int32_t /*width*/) const override { return m_Height; }

private:
    const StrategyClient& m_Client;
    std::string m_Title;
    Font m_Font;
    std::string m_Text;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
};

// A player record that is not eliminated and is still one of the client's players.
bool IsPlayerInGame(const StrategyClient& client, const StrategyPlayer* player);
