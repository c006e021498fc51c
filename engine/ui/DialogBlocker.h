#pragma once
// The full-screen panel a modal dialog puts behind itself: it darkens every
// panel behind the dialog and is what the mouse hits anywhere outside it, so
// no other panel gets clicks while the dialog is open. It handles no input.
#include "engine/ui/Panel.h"

class DialogBlocker : public Panel {
public:
    DialogBlocker() { SetResizeNotify(true); }

    // Black at alpha 0.6 over the whole rectangle.
    void Draw() override;
    // Always the root panel's rectangle, whatever the parent's.
    void OnParentResize(const Rect& parentRect) override;
};
