#pragma once
// A picture with a tooltip: the sprite drawn untinted into the panel's
// rectangle; a tooltip request shows the text at the request's point.
#include "engine/render/Sprite.h"
#include "engine/ui/Panel.h"

#include <string>

class TooltipIcon : public Panel {
public:
    TooltipIcon() = default;
    ~TooltipIcon() override = default;

    void Draw() override;
    // Type 10 with a non-empty text is shown and handled; nothing else is.
    bool OnEvent(const InputEvent& event) override;

    Sprite& GetSprite() { return m_Sprite; }
    const Sprite& GetSprite() const { return m_Sprite; }
    void SetTooltip(const std::string& text) { m_Tooltip = text; }
    const std::string& GetTooltip() const { return m_Tooltip; }

private:
    Sprite m_Sprite;
    std::string m_Tooltip;
};
