#pragma once
// The combat report window over the strategy main screen: a title, the
// report body in a scrolling view and Close. The main screen opens it for a
// star system and a report index and deletes it when it closes.
#include "engine/ui/LCRButton.h"
#include "engine/ui/Panel.h"
#include "engine/ui/TextBox.h"
#include "game/ui/panels/CombatReportBody.h"
#include "game/ui/panels/ScrollContentView.h"

#include <cstdint>
#include <functional>

class StrategyClient;

// What every report window offers the main screen.
class ReportWindow : public Panel {
public:
    virtual int32_t GetPreferredWidth() const = 0;
    virtual int32_t GetPreferredHeight() const = 0;
    // The id of the shown record; 0 for none.
    virtual int32_t GetRecordId() const = 0;
    virtual void SetReport(int32_t systemId, int32_t index) = 0;
};

class CombatReportWindow : public ReportWindow {
public:
    static constexpr int32_t kTitleFontHeight = 30;
    static constexpr int32_t kExtraWidth = 100;
    static constexpr int32_t kExtraHeight = 600;
    static constexpr int32_t kLineStep = 32;

    // close: asked when Close is clicked (the main screen deletes the window).
    CombatReportWindow(StrategyClient& client, std::function<void()> close);
    ~CombatReportWindow() override;

    int32_t GetPreferredWidth() const override;
    int32_t GetPreferredHeight() const override;
    int32_t GetRecordId() const override { return m_Body.GetRecordId(); }
    // A valid report with a battle: its title, the body built and laid out.
    void SetReport(int32_t systemId, int32_t index) override;

    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;

    CombatReportBody& GetBody() { return m_Body; }
    ScrollContentView& GetView() { return m_View; }
    LCRButton& GetCloseButton() { return m_Close; }
    TextBox& GetTitle() { return m_Title; }

private:
    StrategyClient& m_Client;
    std::function<void()> m_CloseRequest;
    CombatReportBody m_Body;
    ScrollContentView m_View;
    TextBox m_Title;
    LCRButton m_Close;
};
