#pragma once
// One cell of the diplomacy screen: everything the local player sees of one
// player and every action it can take towards that player. The portrait,
// name and colour band always; for another living player what the local
// player's intelligence knows of its empire and fleets (each fact with its
// rise or fall since the last refresh), the attitude arrow of a computer
// player and the relation line; a row of buttons (intelligence screen,
// agreements, give savings, compose). The local player's own panel offers
// leaving the alliance, surrendering and cancelling a surrender; an
// eliminated player's panel shows the species' defeat splash instead.
//
// The screen makes a panel when a player becomes known and refreshes it at
// every new turn; the panel never changes the game but through the client's
// orders and the dialogs it opens.
#include "engine/render/Font.h"
#include "engine/render/Sprite.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/LayeredButton.h"
#include "engine/ui/Panel.h"
#include "engine/ui/TextBox.h"
#include "game/strategy/model/PlayerRelationRecords.h"
#include "game/ui/controls/SupportSliders.h"
#include "game/ui/controls/TextLabel.h"
#include "game/ui/panels/SystemIconWidget.h"

#include <array>
#include <cstdint>
#include <memory>

class AppearanceSet;
class RelationActionPanel;
class StrategyClient;
class StrategyPlayer;

// What every panel draws with: the four button appearances and the colour
// band and arrow sprites. The first panel builds them, the last one frees them.
class DiplomacyPanelArt {
public:
    enum ButtonStyle : int32_t {
        STYLE_INTEL = 0,
        STYLE_GIVE_MONEY = 1,
        STYLE_AGREEMENTS = 2,
        STYLE_COMPOSE = 3
    };
    static void Acquire();
    static void Release();
    static int32_t GetUserCount();
    static AppearanceSet* GetButtonStyle(int32_t style);
    static const Sprite& GetCorner();
    static const Sprite& GetCornerFill();
    static const Sprite& GetBottomFill();
    static const Sprite& GetStrip();
    static const Sprite& GetArrow();
};

class DiplomacyPlayerPanel : public Panel {
public:
    // Relations to the local player.
    enum Relation : int32_t { RELATION_WAR = 0, RELATION_PACT = 1, RELATION_ALLIANCE = 2 };
    // The attitude trend of the client.
    enum Trend : int32_t { TREND_DECLINED = 0, TREND_UNCHANGED = 1, TREND_IMPROVED = 2 };
    static constexpr int32_t kNameFontHeight = 24;
    static constexpr int32_t kStatusFontHeight = 20;

    DiplomacyPlayerPanel(StrategyClient* client, StrategyPlayer* player);
    ~DiplomacyPlayerPanel() override;

    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override;
    bool OnEvent(const InputEvent& event) override;
    void OnResize(const Rect& rect) override;
    bool OnMouseButton(const MouseButtonEventData& data) override;

    void Refresh();
    void UpdateAllianceState();
    void UpdateRelation();
    void UpdateSurrenderButtons();
    // The agreements of the player, opened at the point (nothing for an eliminated player).
    void OpenAgreements(int32_t x, int32_t y);

    StrategyPlayer* GetPlayer() const { return m_pPlayer; }
    int32_t GetAllianceNumber() const { return m_AllianceNumber; }
    // Not the local player and not eliminated.
    bool IsOther() const;
    bool IsLocal() const;
    // The relation line's current and pending relation (war without a line).
    int32_t GetRelation() const;
    int32_t GetPendingRelation() const;
    // Sets the relation line's current and pending relation.
    void SetRelation(int32_t relation, int32_t pending);
    // Null without a client.
    RelationActionPanel* GetRelationPanel() const { return m_pRelation.get(); }
    int32_t GetTrend() const { return m_Trend; }
    bool IsTrendShown() const { return m_bTrendShown; }
    const PlayerReport& GetCurrentRecord() const { return m_Current; }
    const PlayerReport& GetPreviousRecord() const { return m_Previous; }

    TextBox& GetNameBox() { return m_Name; }
    TextBox& GetStatusBox() { return m_Status; }
    TextLabel& GetHomeLabel() { return m_Home; }
    TextLabel& GetColoniesLabel() { return m_Colonies; }
    TextLabel& GetSavingsLabel() { return m_Savings; }
    TextLabel& GetHazardLabel() { return m_Hazard; }
    ClimateHazardSlider& GetHazardSlider() { return m_HazardSlider; }
    TextLabel& GetShipsLabel() { return m_Ships; }
    TextLabel& GetSatellitesLabel() { return m_Satellites; }
    TextLabel& GetClassLabel() { return m_Class; }
    TextLabel& GetPowerLabel() { return m_Power; }
    TextLabel& GetWarheadLabel() { return m_Warhead; }
    SystemIconWidget& GetSystemIcon() { return m_SystemIcon; }
    LayeredButton& GetIntelButton() { return m_IntelButton; }
    LayeredButton& GetAgreementsButton() { return m_AgreementsButton; }
    LayeredButton& GetGiveButton() { return m_GiveButton; }
    LayeredButton& GetComposeButton() { return m_ComposeButton; }
    LCRButton& GetSurrenderButton() { return m_SurrenderButton; }
    LCRButton& GetCancelSurrenderButton() { return m_CancelSurrenderButton; }
    LCRButton& GetLeaveButton() { return m_LeaveButton; }
    const Sprite& GetSplash() const { return m_Splash; }
    const Rect& GetBandRect() const { return m_BandRect; }
    const Rect& GetArrowRect() const { return m_ArrowRect; }
    const Rect& GetSplashRect() const { return m_SplashRect; }
    // A cell too short for both fact stacks: the name line and the facts that fit.
    bool IsCompact() const { return m_bCompact; }

private:
    void TakeIntelRecords();
    void ShowEmpireFacts();
    void ShowFleetFacts();
    void ApplyFactVisibility();
    // +1, -1 or 0 from the two records' values when both have the bit.
    int32_t FactTrend(int32_t bit, int32_t current, int32_t previous) const;
    void DrawColourBand(const Rect& band, const float* colour) const;
    // The sprite's size fitted into the box, proportions kept, centred.
    static Rect FitInto(const Sprite& sprite, const Rect& box);

    StrategyClient* m_pClient = nullptr;
    StrategyPlayer* m_pPlayer = nullptr;
    int32_t m_AllianceNumber = -1;
    PlayerReport m_Current;
    PlayerReport m_Previous;
    TextBox m_Name;
    Sprite m_Avatar;
    Sprite m_Badge;
    SystemIconWidget m_SystemIcon;
    TextLabel m_Home;
    TextLabel m_Colonies;
    TextLabel m_Savings;
    TextLabel m_Hazard;
    ClimateHazardSlider m_HazardSlider;
    TextLabel m_Ships;
    TextLabel m_Satellites;
    TextLabel m_Class;
    TextLabel m_Power;
    TextLabel m_Warhead;
    TextBox m_Status;
    // The relation line: the relation, the invitation pending and the actions.
    std::unique_ptr<RelationActionPanel> m_pRelation;
    LayeredButton m_IntelButton;
    LayeredButton m_AgreementsButton;
    LayeredButton m_GiveButton;
    LayeredButton m_ComposeButton;
    LCRButton m_SurrenderButton;
    LCRButton m_CancelSurrenderButton;
    LCRButton m_LeaveButton;
    int32_t m_Trend = TREND_UNCHANGED;
    bool m_bTrendShown = false;
    bool m_bCompact = false;
    // Whether the facts are shown at all (another living player), whether
    // the hazard is known, and the facts the compact layout leaves out.
    bool m_bFactsShown = false;
    bool m_bHazardKnown = false;
    uint32_t m_DroppedFacts = 0;
    Sprite m_Splash;
    Rect m_BandRect;
    Rect m_OtherAvatarRect;
    Rect m_OtherBadgeRect;
    Rect m_OwnAvatarRect;
    Rect m_OwnBadgeRect;
    Rect m_ArrowRect;
    Rect m_SplashRect;
};
