#pragma once
// The objectives panel of the strategy screen: a title, the scenario's
// objectives text, one row per objective and a close button. Each refresh
// rebuilds the rows and notes whether anything the player reads has changed,
// so the star map can draw attention to new or altered objectives.
#include "engine/ui/LCRButton.h"
#include "engine/ui/Panel.h"
#include "engine/ui/TextBox.h"
#include "game/strategy/model/ObjectiveRow.h"

#include <memory>
#include <string>
#include <vector>

class ObjectivesPanel : public Panel {
public:
    static constexpr int32_t kTitleFontHeight = 30;
    static constexpr int32_t kBodyFontHeight = 22;

    // bodyText: the running scenario's objectives text, empty without a scenario.
    explicit ObjectivesPanel(const std::string& bodyText);

    // Replaces the rows with one per record, in order.
    void RefreshObjectives(const std::vector<ObjectiveRecord>& records);
    bool HasChanged() const { return m_bChanged; }
    const std::vector<std::unique_ptr<ObjectiveRow>>& GetRows() const { return m_Rows; }

    // Title and body at the top, the rows under them, the close button at the
    // bottom right.
    void Layout();
    TextBox& GetTitle() { return m_Title; }
    TextBox& GetBody() { return m_Body; }
    LCRButton& GetCloseButton() { return m_CloseButton; }

private:
    TextBox m_Title;
    TextBox m_Body;
    std::vector<std::unique_ptr<ObjectiveRow>> m_Rows;
    LCRButton m_CloseButton;
    bool m_bChanged = false;
};
