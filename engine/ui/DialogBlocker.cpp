/*
 * Shades the screen behind a modal dialog and takes the root panel's rectangle on a parent resize,
 * keeping its old one when there is no root.
 */
#include "engine/ui/DialogBlocker.h"

#include "engine/ui/GUIResources.h"
#include "engine/ui/PanelManager.h"

void DialogBlocker::Draw()
{
    static const float kShade[4] = {0.0f, 0.0f, 0.0f, 0.6f};
    if (GUIResources* resources = GUIResources::Get())
        resources->DrawWhiteBlock(GetRect(), kShade);
}

void DialogBlocker::OnParentResize(const Rect& /*parentRect*/)
{
    if (PanelManager* manager = PanelManager::GetCurrent())
        if (Panel* root = manager->GetRootPanel())
            SetRect(root->GetRect());
}
