#pragma once
// The modal prompt for a new game's name: a prompt, a one-line field that
// starts with the current profile's player name, OK and Cancel. OK is enabled
// only while the name (without surrounding blanks) is not empty, and Enter
// with a blank name cancels instead of confirming, so no game is ever made
// with an empty name (and therefore no save file without a name).
#include "engine/ui/TextInputDialog.h"

#include <cstdint>
#include <string>

class GameNameDialog : public TextInputDialog {
public:
    static constexpr int32_t kWidth = 400;

    GameNameDialog(const std::string& profileName, int32_t maxLength);
    ~GameNameDialog() override;

    // The typed name without leading and trailing blanks, tabs, CR and LF.
    std::string GetName() const { return GetText(); }
    void UpdateOkButton();
    int32_t GetPreferredHeight() const { return ComputeHeight(); }
    int32_t GetPreferredHeight(int32_t /*width*/) const override { return ComputeHeight(); }

    // The fill and border frames, then the shadow frame around the field.
    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override;
    void OnTextChanged() override { UpdateOkButton(); }
};
