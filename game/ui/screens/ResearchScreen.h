#pragma once
// The research screen: the main screen's mode 1. It shows the local player's
// technologies as the 3D tech tree, lets the player pick one with the mouse
// and start or stop its research after a confirmation, set the research share
// of the budget, spend savings on a research boost, browse the technologies
// acquired so far and the special projects, and announces the technology
// completed in the newest turn since the screen was last shown. Every order
// goes to the strategy client; the screen never changes the game itself.
//
// The main screen makes it with its client (which may be null), gives it the
// local player's tree, forwards every client event to OnClientEvent, and
// activates and deactivates it with the mode. The screen asks to be left by
// telling its parents 0 (the exit button or Escape).
#include "engine/fx/SmoothTrack.h"
#include "engine/ui/MessageDialog.h"
#include "engine/ui/TextBox.h"
#include "game/ui/screens/MainScreenPanels.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

class CollapsiblePanel;
class Dialog;
class Sound3D;
class LCRButton;
class ResearchBudgetPanel;
class ResearchCompleteDialog;
class ResearchHistoryPanel;
class ResearchStatusBox;
class ResearchTitlePanel;
class ScreenBar;
class SpecialProjectsPanel;
class StrategyClient;
class Tech;
class TechHeader;
class TechSummaryPanel;
class TechTree;
class TechTreeView;

class ResearchScreen : public ModeScreen {
public:
    // A technology's label flying into or out of the status box.
    struct FlyingTechLabel {
        std::unique_ptr<TechHeader> m_pHeader;
        SmoothTrack m_X;
        SmoothTrack m_Y;
    };
    static constexpr float kLabelInSeconds = 0.5f;
    static constexpr float kLabelOutSeconds = 1.0f;
    static constexpr float kSummaryDistance = 37.0f;
    static constexpr float kLabelDistance = 100.0f;
    static constexpr int32_t kStartedEvent = 12;
    static constexpr int32_t kStoppedEvent = 13;
    static constexpr int32_t kNewTurnEvent = 36;

    explicit ResearchScreen(StrategyClient* client = nullptr);
    ~ResearchScreen() override;

    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override;
    bool OnEvent(const InputEvent& event) override;
    void OnResize(const Rect& rect) override;
    void OnParentResize(const Rect& parentRect) override { SetRect(parentRect); }
    bool OnKey(const KeyEventData& data) override;
    void OnActivate() override;
    void OnDeactivate() override;
    void Update() override;
    // One frame's step by the seconds given (Update measures them).
    void UpdateBy(float seconds);
    virtual void OnClientEvent(int32_t kind, const StrategyEvent* data);

    void SetTechTree(TechTree* tree);
    void SelectTech(const Tech* tech);
    void SetResearching(const Tech* tech);
    // The technology's projected position in the view (truncated), and
    // whether it lies in front of the camera; false when the display cannot
    // place it (logged).
    bool GetTechScreenPos(const Tech* tech, int32_t& outX, int32_t& outY, bool& outInFront) const;
    Vec3 GetTechCameraTarget(const Tech* tech) const;
    void FlyToTech(const Tech* tech, float distance);
    bool PlaceSummary(const Tech* tech, Rect& out) const;
    void StartResearch();
    void CancelResearch();
    void UpdateTexts();
    void QueueCompletedTechs();
    void ShowNextCompleted();
    void ShowResearchComplete(const Tech* tech);
    // Opens the confirmation for the selected technology (nothing without one).
    void OpenConfirmation(bool start);

    bool IsActive() const { return m_bActive; }
    const Tech* GetSelectedTech() const { return m_pSelectedTech; }
    const Tech* GetResearchingTech() const { return m_pResearchingTech; }
    TechTree* GetTechTree() const { return m_pTree; }
    TechTreeView& GetTreeView() { return *m_pTreeView; }
    TechSummaryPanel& GetSummary() { return *m_pSummary; }
    ResearchStatusBox& GetStatusBox() { return *m_pStatusBox; }
    Panel& GetStatusClickArea() { return m_StatusClickArea; }
    ResearchBudgetPanel& GetBudgetPanel() { return *m_pBudgetPanel; }
    ResearchHistoryPanel& GetHistoryPanel() { return *m_pHistoryPanel; }
    SpecialProjectsPanel& GetProjectsPanel() { return *m_pProjectsPanel; }
    ResearchTitlePanel& GetTitlePanel() { return *m_pTitlePanel; }
    ScreenBar& GetScreenBar() { return *m_pScreenBar; }
    LCRButton* GetActionButton() const { return m_pActionButton; }
    TextBox& GetInfoLine() { return m_InfoLine; }
    TextBox& GetResearchingLine() { return m_ResearchingLine; }
    MessageDialog* GetConfirmStart() const { return m_pConfirmStart.get(); }
    MessageDialog* GetConfirmCancel() const { return m_pConfirmCancel.get(); }
    ResearchCompleteDialog* GetCompleteDialog() const { return m_pCompleteDialog.get(); }
    const std::deque<const Tech*>& GetCompletedQueue() const { return m_CompletedQueue; }
    const FlyingTechLabel* GetIncomingLabel() const { return m_pIncoming.get(); }
    const FlyingTechLabel* GetOutgoingLabel() const { return m_pOutgoing.get(); }
    float GetLabelFade() const { return m_LabelFade; }
    int32_t GetLastTurnSeen() const { return m_LastTurnSeen; }
    bool HasAmbientSound() const { return m_pAmbient != nullptr; }

private:
    static void OnDialogClosed(Dialog* dialog, int32_t result, void* userData);
    void CloseDialog(Dialog* dialog, int32_t result);
    void LaunchLabel(std::unique_ptr<FlyingTechLabel>& slot, const Tech* tech, const Point& start,
                     const Point& end, float duration);
    void LaunchIncoming(const Tech* tech);
    void LaunchOutgoing(const Tech* tech);
    // false when the label has arrived.
    bool AdvanceLabel(FlyingTechLabel& label, float seconds);
    std::string TurnsText(const Tech* tech) const;
    void RequestLeave();
    void OnTreeClick(const Tech* tech, bool isDouble);
    void CentreDialog(Dialog* dialog);
    const Tech* CurrentResearch() const;

    Sound3D* m_pAmbient = nullptr;
    std::unique_ptr<ScreenBar> m_pScreenBar;
    LCRButton* m_pActionButton = nullptr;
    const char* m_pActionLabel = "";
    std::unique_ptr<TechTreeView> m_pTreeView;
    std::unique_ptr<TechSummaryPanel> m_pSummary;
    std::unique_ptr<ResearchStatusBox> m_pStatusBox;
    // Reports a double click on the status box to the screen.
    class ClickArea : public Panel {
    public:
        bool OnMouseButton(const MouseButtonEventData& data) override;
    };
    ClickArea m_StatusClickArea;
    TextBox m_ResearchingLine;
    TextBox m_InfoLine;
    std::unique_ptr<ResearchTitlePanel> m_pTitlePanel;
    std::unique_ptr<ResearchBudgetPanel> m_pBudgetPanel;
    std::unique_ptr<ResearchHistoryPanel> m_pHistoryPanel;
    std::unique_ptr<SpecialProjectsPanel> m_pProjectsPanel;
    std::unique_ptr<ResearchCompleteDialog> m_pCompleteDialog;
    std::unique_ptr<MessageDialog> m_pConfirmStart;
    std::unique_ptr<MessageDialog> m_pConfirmCancel;
    std::deque<const Tech*> m_CompletedQueue;
    std::unique_ptr<FlyingTechLabel> m_pIncoming;
    std::unique_ptr<FlyingTechLabel> m_pOutgoing;
    StrategyClient* m_pClient = nullptr;
    TechTree* m_pTree = nullptr;
    const Tech* m_pSelectedTech = nullptr;
    const Tech* m_pResearchingTech = nullptr;
    int32_t m_LastTurnSeen = -1;
    const Tech* m_pPreviousSelection = nullptr;
    const Tech* m_pLastClicked = nullptr;
    bool m_bActive = false;
    float m_LabelFade = 0.0f;
    float m_FrameSeconds = 0.0f;
    std::chrono::steady_clock::time_point m_LastUpdate;
};
