#pragma once
// One technology of a hull section's weapon list as a cell of the section
// description: the technology, its icon sprite and whether it was made shown.
// It draws nothing itself (the description draws the icons) and answers a
// tooltip request with the technology's name.
#include "engine/render/Sprite.h"
#include "engine/ui/Panel.h"

#include <string>

class Tech;

// "TECHICON_" and the technology's identifier, as it stands: the sprite name
// of its icon; empty without a technology.
std::string MakeTechIconName(const Tech* tech);

class TechIconCell : public Panel {
public:
    TechIconCell(const Tech* tech, bool shown);
    ~TechIconCell() override = default;

    // A tooltip request shows the technology's name there; others go to the base.
    bool OnEvent(const InputEvent& event) override;

    const Tech* GetTech() const { return m_pTech; }
    const Sprite& GetSprite() const { return m_Sprite; }
    bool IsShown() const { return m_bShown; }

private:
    const Tech* m_pTech = nullptr;
    Sprite m_Sprite;
    bool m_bShown = false;
};
