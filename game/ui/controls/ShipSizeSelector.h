#pragma once
// The ship size choice of the design and build screens: three size buttons
// (destroyer, cruiser, dreadnought), of which the larger two are offered only
// once the player has researched their construction technologies
// ("IND_CruisCon", "IND_DreadCon"). The selector works on buttons its owner
// shows (the design lists' group headers) and does not own them.
#include "engine/ui/Panel.h"

#include <array>
#include <cstddef>
#include <cstdint>

class Control;
class TechTree;

class ShipSizeSelector : public Panel {
public:
    static constexpr const char* kCruiserTech = "IND_CruisCon";
    static constexpr const char* kDreadnoughtTech = "IND_DreadCon";

    ShipSizeSelector(Control* smallest, Control* cruiser, Control* dreadnought);

    // Nothing without a tree; otherwise the smallest size is enabled and the
    // other two as their technologies are researched; then the selector lays
    // itself out again.
    void UpdateForPlayer(const TechTree* techTree);
    Control* GetButton(int32_t size) const { return m_Buttons[static_cast<size_t>(size)]; }

private:
    std::array<Control*, 3> m_Buttons;
};

// The panel becomes the panel manager's open popup, owned by the owner.
void OpenPopup(Panel* popup, Panel* owner);
// Closes the open popup when the owner given is its owner.
void ClosePopupIfOwner(Panel* owner);
