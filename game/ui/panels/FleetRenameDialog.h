#pragma once
// The prompt for a fleet's new name: at most 32 characters, none of the nine
// a file name cannot hold, OK enabled only while the trimmed name is not
// empty. The fleet manager opens it and applies the name in its result
// callback.
#include "engine/ui/TextInputDialog.h"

#include <cstdint>

class StarFleet;

class FleetRenameDialog : public TextInputDialog {
public:
    static constexpr int32_t kMaxLength = 32;
    static constexpr const char* kRefusedCharacters = "\\/:*?\"<>|";

    explicit FleetRenameDialog(StarFleet* fleet);
    StarFleet* GetFleet() const { return m_pFleet; }
    void OnTextChanged() override;

private:
    StarFleet* m_pFleet;
};
