#pragma once
// The dialog that names a new ship design: the design screen's text prompt
// with the design's generated name to edit. Names hold at most 32 characters
// (as profile names) and none of the nine characters file names cannot hold;
// accepting a blank name keeps the one the design had. Accepting adds the
// design to the screen's list; cancelling adds nothing.
#include "engine/ui/TextInputDialog.h"
#include "game/strategy/model/ShipBlueprint.h"
#include "game/strategy/model/WeaponGroupSet.h"

class DesignScreen;

class CreateDesignDialog : public TextInputDialog {
public:
    // The profile-name limit.
    static constexpr int32_t kMaxNameLength = 32;
    static constexpr const char* kRefusedCharacters = "\\/:*?\"<>|";

    CreateDesignDialog(DesignScreen* screen, const ShipBlueprint& design, const WeaponGroupSet& groups);

    bool OnAccept() override;

    const ShipBlueprint& GetDesign() const { return m_Design; }

private:
    DesignScreen* m_pScreen = nullptr;
    ShipBlueprint m_Design;
    WeaponGroupSet m_Groups;
};
