#pragma once
// The aid dialog: the local player's standing grants to the other players it
// knows (a research share and an amount of savings, each paid every turn for
// 1 to 24 turns or without limit). A row per listed player shows its grant;
// choosing a row opens the editor beside it, whose Confirm sends both halves
// as the client's two gift orders. The main screen makes the dialog once and
// keeps it without a parent while closed.
#include "engine/render/Sprite.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/LabeledCheckbox.h"
#include "engine/ui/Panel.h"
#include "engine/ui/TextBox.h"
#include "game/ui/controls/NumberSlider.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class StrategyClient;
class StrategyPlayer;

// What the main screen asks of its aid dialog.
class IAllianceAidDialog : public Panel {
public:
    ~IAllianceAidDialog() override = default;
    virtual int32_t GetPreferredWidth() const = 0;
    virtual int32_t GetPreferredHeight() const = 0;
    virtual void OnOpened() = 0;
    virtual void OnClosed() = 0;
    virtual void RefreshPlayers() = 0;
    virtual int32_t GetPlayerCount() const = 0;
    virtual void SelectPlayer(const StrategyPlayer* player) = 0;
};

// One listed player: avatar, badge, name and its grant's summary; the whole
// row is one check box.
class AidPlayerRow : public Panel {
public:
    static constexpr int32_t kPictureSize = 48;
    static constexpr int32_t kTextIndent = 80;

    AidPlayerRow(StrategyClient& client, StrategyPlayer* player);
    ~AidPlayerRow() override;

    // The summary lines from the local player's grant to this player.
    void Update();
    void SetSelected(bool selected) { m_bSelected = selected; }
    bool IsSelected() const { return m_bSelected; }
    StrategyPlayer* GetPlayer() const { return m_pPlayer; }
    // The larger of 48 and the text lines' height, with the frame's margins.
    int32_t GetPreferredHeight() const;
    int32_t GetPreferredHeight(int32_t /*width*/) const override { return GetPreferredHeight(); }

    void Draw() override;
    void OnResize(const Rect& rect) override;
    bool OnNotify(Panel* sender, const void* data) override;

    LabeledCheckbox& GetCheckbox() { return m_Checkbox; }
    const TextBox& GetNoGrantText() const { return m_NoGrant; }
    const TextBox& GetSavingsLine() const { return m_SavingsLine; }
    const TextBox& GetResearchLine() const { return m_ResearchLine; }

    // The line's text for an amount and turns (2147483647: without limit).
    static std::string FormatSummary(const std::string& amount, int32_t turns, const char* oneTurn,
                                     const char* turnsLabel, const char* unlimited);

private:
    // Shades the row while it is not the chosen one; draws over the children.
    class Shade : public Panel {
    public:
        explicit Shade(AidPlayerRow& row) : m_Row(row) { SetMouseTransparent(true); }
        void Draw() override;

    private:
        AidPlayerRow& m_Row;
    };

    StrategyClient& m_Client;
    StrategyPlayer* m_pPlayer;
    bool m_bSelected = false;
    TextBox m_Name;
    Sprite m_Avatar;
    Sprite m_Badge;
    Rect m_AvatarRect{0, 0, 0, 0};
    Rect m_BadgeRect{0, 0, 0, 0};
    TextBox m_NoGrant;
    TextBox m_SavingsLine;
    TextBox m_ResearchLine;
    LabeledCheckbox m_Checkbox;
    Shade m_Shade;
};

// The editor of the grant to one recipient.
class AidSettingsPanel : public Panel {
public:
    static constexpr int32_t kTurnsMaximum = 25;
    static constexpr int32_t kUnlimitedTurns = 2147483647;
    static constexpr int32_t kRowGap = 5;

    explicit AidSettingsPanel(StrategyClient& client);
    ~AidSettingsPanel() override;

    void SetTarget(StrategyPlayer* target) { m_pTarget = target; }
    StrategyPlayer* GetTarget() const { return m_pTarget; }
    // The maxima and the sliders from the grant to the target.
    void Refresh();
    void ApplyGrant();
    // Confirm: both orders, the sound when the grant is then active, code 0 up.
    void SendAid();
    // Every slider to its minimum; nothing is sent.
    void Clear();
    int32_t GetPreferredHeight() const;
    int32_t GetPreferredHeight(int32_t /*width*/) const override { return GetPreferredHeight(); }
    // What the sliders' turns travel as: the count, or unlimited at the maximum.
    static int32_t TurnsOf(int32_t sliderValue);

    void Draw() override;
    void OnResize(const Rect& rect) override;
    bool OnNotify(Panel* sender, const void* data) override;

    FramedNumberSlider& GetSavingsSlider() { return m_Savings; }
    FramedNumberSlider& GetSavingsTurnsSlider() { return m_SavingsTurns; }
    FramedNumberSlider& GetResearchSlider() { return m_Research; }
    FramedNumberSlider& GetResearchTurnsSlider() { return m_ResearchTurns; }
    LCRButton& GetConfirmButton() { return m_Confirm; }
    LCRButton& GetClearButton() { return m_Clear; }
    const TextBox& GetSavingsAvailable() const { return m_SavingsAvailable; }
    const TextBox& GetResearchAvailable() const { return m_ResearchAvailable; }

private:
    int32_t RowHeight() const;

    StrategyClient& m_Client;
    StrategyPlayer* m_pTarget = nullptr;
    TextBox m_SavingsLabel;
    TextBox m_ResearchLabel;
    TextBox m_SavingsAvailable;
    TextBox m_ResearchAvailable;
    FramedNumberSlider m_Savings;
    FramedNumberSlider m_SavingsTurns;
    FramedNumberSlider m_Research;
    FramedNumberSlider m_ResearchTurns;
    LCRButton m_Confirm;
    LCRButton m_Clear;
    int32_t m_TurnSliderWidth = 0;
    int32_t m_AmountSliderWidth = 0;
};

class AllianceAidDialog : public IAllianceAidDialog {
public:
    static constexpr int32_t kRowWidth = 500;
    static constexpr int32_t kRowGap = 5;
    static constexpr int32_t kPanelInterior = 350;
    static constexpr int32_t kTitleFontHeight = 32;
    static constexpr int32_t kPromptFontHeight = 24;

    // Every member made; no rows until RefreshPlayers, nobody chosen.
    static std::unique_ptr<AllianceAidDialog> Create(StrategyClient& client);
    explicit AllianceAidDialog(StrategyClient& client);
    ~AllianceAidDialog() override;

    int32_t GetPreferredWidth() const override;
    int32_t GetPreferredHeight() const override;
    int32_t GetPreferredHeight(int32_t /*width*/) const override { return GetPreferredHeight(); }
    void OnOpened() override { RefreshPlayers(); }
    void OnClosed() override {}
    void RefreshPlayers() override;
    int32_t GetPlayerCount() const override { return static_cast<int32_t>(m_Rows.size()); }
    void SelectPlayer(const StrategyPlayer* player) override;

    void Draw() override;
    void OnResize(const Rect& rect) override;
    bool OnNotify(Panel* sender, const void* data) override;

    AidPlayerRow* GetRow(int32_t index) const;
    AidPlayerRow* FindRow(const StrategyPlayer* player) const;
    AidSettingsPanel& GetAidPanel() { return m_AidPanel; }
    const TextBox& GetPrompt() const { return m_Prompt; }
    LCRButton& GetCloseButton() { return m_Close; }

private:
    // Places the aid panel beside the chosen row inside the aid area.
    void PlaceAidPanel();

    StrategyClient& m_Client;
    TextBox m_Title;
    LCRButton m_Close;
    TextBox m_Prompt;
    AidSettingsPanel m_AidPanel;
    std::vector<std::unique_ptr<AidPlayerRow>> m_Rows;
    Rect m_AidArea{0, 0, 0, 0};
};
