#pragma once
// The preview frame beside the setup screens' settings: a bordered frame with
// the chosen shape's picture in its top-left corner and, inside the border,
// the 3-D preview of the star positions the screen generates for the current
// settings. The picture is drawn by a mouse-transparent layer made last, so
// it lies over the 3-D preview.
#include "engine/render/Sprite.h"
#include "engine/ui/Panel.h"

#include <cstdint>
#include <memory>

class DrawDevice;
class GalaxyPreviewPanel;

class StarmapPreviewPanel : public Panel {
public:
    // The picture's size: the "GAMESETUP_STARMAP_SPHERE" element's, read once.
    static constexpr const char* kSizeElement = "GAMESETUP_STARMAP_SPHERE";

    // Without a device the preview keeps its points but draws nothing.
    explicit StarmapPreviewPanel(DrawDevice* device);
    ~StarmapPreviewPanel() override;

    void Draw() override;
    void OnResize(const Rect& rect) override;

    // Loads "GAMESETUP_STARMAP_" + the shape's name as the picture; false
    // (no picture) for a shape without one.
    bool ShowShapePicture(int32_t shape);
    void SetScenario(bool scenario) { m_bScenario = scenario; }
    bool IsScenario() const { return m_bScenario; }

    GalaxyPreviewPanel& GetScene() { return *m_pScene; }
    Sprite& GetSprite() { return m_Sprite; }
    const Rect& GetSpriteRect() const { return m_SpriteRect; }
    int32_t GetSpriteWidth() const { return m_SpriteWidth; }
    int32_t GetSpriteHeight() const { return m_SpriteHeight; }

private:
    class SpriteLayer : public Panel {
    public:
        explicit SpriteLayer(StarmapPreviewPanel& owner) : m_Owner(owner) {}
        void Draw() override;

    private:
        StarmapPreviewPanel& m_Owner;
    };

    Sprite m_Sprite;
    int32_t m_SpriteWidth = 0;
    int32_t m_SpriteHeight = 0;
    Rect m_SpriteRect;
    bool m_bScenario = false;
    std::unique_ptr<GalaxyPreviewPanel> m_pScene;
    std::unique_ptr<SpriteLayer> m_pSpriteLayer;
};
