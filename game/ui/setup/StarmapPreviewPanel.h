#pragma once
// The preview frame beside the setup screens' settings: a bordered frame with
// the chosen shape's picture in its top-left corner and, inside the border,
// the 3-D preview of the star positions the screen generates for the current
// settings. The picture is drawn by a mouse-transparent layer made last, so
// it lies over the 3-D preview.
//
// The screens fill the preview from a generated shape, a custom map file or a
// scenario's own galaxy; every fill replaces what was shown. Stars are white;
// with the scenario flag set each player's start group takes the next free
// colour of the player colour table. Fills run the generator or the map
// loader at once on the main thread, so the screens call them only when an
// input of the preview changed.
#include "engine/render/Sprite.h"
#include "engine/ui/Panel.h"
#include "game/encounters/scenarios/ScenarioMapPreview.h"

#include <cstdint>
#include <memory>
#include <string>

class DrawDevice;
class GalaxyPreviewPanel;
class MapGenParams;

class StarmapPreviewPanel : public Panel, public IScenarioMapPreview {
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
    // The record's stars, white; with the scenario flag each group row in
    // turn takes the next free table colour for its systems (indices outside
    // the stars are passed over). No stars empties the preview.
    void ShowGalaxy(const MapGenParams& map);
    // A scenario's own galaxy (PreviewScenarioMap): shown as any other.
    void ShowMap(const MapGenParams& map) override { ShowGalaxy(map); }
    // The map file loaded with the preview random source and colonies start
    // systems for each of players; a path that does not load shows nothing.
    void PreviewFromMapFile(const std::string& path, int32_t players, int32_t colonies);
    // A generated galaxy. Start systems are asked for only with the scenario
    // flag: min(systems / players, colonies) each for the first players (at
    // most the generator's 14 slots; none below one player).
    void PreviewFromShape(int32_t shape, int32_t systems, int32_t players, int32_t colonies, float distance);

    // How many fills the preview has had (each runs the generator or the loader).
    int32_t GetFillCount() const { return m_FillCount; }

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
    int32_t m_FillCount = 0;
    std::unique_ptr<GalaxyPreviewPanel> m_pScene;
    std::unique_ptr<SpriteLayer> m_pSpriteLayer;
};
