#pragma once
// The game menu's dialog for the running game's time limits: the game
// set-up's timers panel, with its query rows, filled from the current timers.
// OK on the host sends the new limits to every machine (they apply from the
// next turn) and keeps the query times in the profile when they changed;
// Cancel changes nothing. The title says when a change is already pending.
#include "engine/ui/Dialog.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/TextBox.h"
#include "game/strategy/model/GameTimers.h"
#include "game/ui/setup/TimersPanel.h"

#include <cstdint>
#include <string>

class StrategyNetworkClient;
class StrategyNetworkServer;

class TimersDialog : public Dialog {
public:
    static constexpr int32_t kTitleFontHeight = 30;

    // The profile's query times ("QueryTimeLimit", "QueryTimeExtra" of
    // "GameOptions"; no limit and 10 seconds without them).
    struct QueryTimes {
        float m_Limit = GameTimers::kNoLimit;
        float m_Extra = 10.0f;
    };
    static QueryTimes LoadQueryTimes(const std::string& profileFile);
    static void SaveQueryTimes(const std::string& profileFile, const QueryTimes& times);

    // The client may be null (the defaults are shown); the server is the
    // host's network session, null on a machine that does not host.
    TimersDialog(StrategyNetworkClient* client, StrategyNetworkServer* server,
                 const std::string& profileFile);
    ~TimersDialog() override;

    // TIMERSDLG_TITLE, followed by " (" COMMON_PENDING ")" while pending.
    void SetTitle(bool pending);
    int32_t GetPreferredWidth() const;
    int32_t GetPreferredHeight(int32_t /*width*/) const override { return GetPreferredHeight(); }
    int32_t GetPreferredHeight() const;
    // Reads the panel; on the host sends the limits; saves the query times
    // when they changed.
    void Apply();

    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;

    TimersPanel& GetTimersPanel() { return m_Timers; }
    TextBox& GetTitle() { return m_Title; }
    LCRButton& GetOkButton() { return m_Ok; }
    LCRButton& GetCancelButton() { return m_Cancel; }

private:
    StrategyNetworkClient* m_pClient;
    StrategyNetworkServer* m_pServer;
    std::string m_ProfileFile;
    TextBox m_Title;
    TimersPanel m_Timers;
    LCRButton m_Ok;
    LCRButton m_Cancel;
};
