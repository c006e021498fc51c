#pragma once
// The dialog in which the local player chooses the policy the computer
// follows for the empire while it manages things: maintain, defend or
// expand, each a radio option with its description. The main screen's game
// menu opens it; OK sends a changed choice to the host and closes with 1,
// Cancel closes with 0.
#include "engine/ui/Dialog.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/LabeledCheckbox.h"
#include "engine/ui/TextBox.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class StrategyClient;

class AIPolicyOptionList : public Panel {
public:
    static constexpr int32_t kMeasureWidth = 250;
    static constexpr int32_t kDescriptionFontHeight = 14;

    struct Option {
        int32_t m_Policy = 0;
        std::string m_Label;
        LabeledCheckbox m_Check;
        TextBox m_Description;
    };

    // The current policy decides where the pending mark goes; policy 2 is chosen.
    explicit AIPolicyOptionList(int32_t currentPolicy);
    ~AIPolicyOptionList() override;

    void SetCurrentPolicy(int32_t policy) { m_CurrentPolicy = policy; }
    // Checks that policy's option alone; the checked option's caption gets
    // " (" COMMON_PENDING ")" when it differs from the current policy.
    void SelectOption(int32_t policy);
    // The first checked option's policy; 2 when none is.
    int32_t GetChosenPolicy() const;
    // Places the options from the rectangle's origin at its width (measure
    // only: at (0, 0), 250 wide, nothing moved); the rectangle used.
    Rect Layout(const Rect* rect) const;
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override { Layout(&rect); }

    Option& GetOption(int32_t index) { return *m_Options[size_t(index)]; }

private:
    std::array<std::unique_ptr<Option>, 3> m_Options;
    int32_t m_CurrentPolicy = 2;
};

class AIPolicyDialog : public Dialog {
public:
    static constexpr int32_t kTitleFontHeight = 30;
    static constexpr int32_t kMinTitleWidth = 250;

    // Null outside a running game.
    explicit AIPolicyDialog(StrategyClient* client);
    ~AIPolicyDialog() override;

    // The local player's policy; 2 without a game or a local player.
    int32_t GetCurrentPolicy() const;
    int32_t GetPreferredWidth() const;
    int32_t GetPreferredHeight(int32_t width) const override;

    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;
    void OnParentResize(const Rect& parentRect) override;
    // Each showing starts from the current policy.
    void OnShow() override;

    AIPolicyOptionList& GetOptions() { return m_Options; }
    LCRButton& GetOkButton() { return m_Ok; }
    LCRButton& GetCancelButton() { return m_Cancel; }
    TextBox& GetTitle() { return m_Title; }

private:
    StrategyClient* m_pClient;
    TextBox m_Title;
    TextBox m_Description;
    AIPolicyOptionList m_Options;
    LCRButton m_Ok;
    LCRButton m_Cancel;
};
