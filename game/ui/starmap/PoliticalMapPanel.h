#pragma once
// The strategy screen's political map: a star map panel that shows the
// PoliticalMap with three view toggles (alliance, military, combat), one tile
// per known player to bring that player forward (the others are subdued), the
// name of the system under the cursor and a status line while the worker
// builds the surfaces. The screen makes it hidden, shows it in its political
// map view, steps it every frame and asks for a rebuild when the galaxy changes.
#include "engine/render/Font.h"
#include "game/ui/starmap/StarMapPanel.h"

#include <cstdint>
#include <memory>
#include <vector>

class DrawDevice;
class LayeredCheckbox;
class PlayerButton;
class PoliticalMap;
class StarSystem;
class StrategyClient;
class StrategyPlayer;

class PoliticalMapPanel : public StarMapPanel {
public:
    enum Toggle : int32_t { TOGGLE_ALLIANCE = 0, TOGGLE_MILITARY = 1, TOGGLE_COMBAT = 2, TOGGLE_COUNT = 3 };
    static constexpr int32_t kLabelInset = 30;

    // One (hidden) tile for every player of the client but the non-player
    // actors the local player is not related to; no player selected.
    PoliticalMapPanel(StrategyClient* client, DrawDevice* device);
    ~PoliticalMapPanel() override;

    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;
    bool OnMouseMove(const PointEventData& data, int32_t hoverCode) override;
    // A left or middle release picks; a pick notifies the parents with the
    // star map view's notification (a double click for the middle button or
    // a double click).
    bool OnMouseButton(const MouseButtonEventData& data) override;
    StarMapNode* Pick(int32_t x, int32_t y, uint32_t flags) override;
    void RenderScene() override;

    // Per frame: the camera, the map's surfaces.
    void Update(float frameSeconds, bool battleExists);
    void RebuildAll();
    // Built since the galaxy last changed; a stale map rebuilds when next shown.
    bool IsBuilt() const { return m_bBuilt; }
    void MarkStale() { m_bBuilt = false; }
    // Shows exactly the tiles of the players that are known, then lays them out.
    void UpdatePlayerButtons();
    // Unchecks every other tile; a checked tile subdues every other player.
    void SelectPlayer(PlayerButton* button);

    PoliticalMap& GetMap() { return *m_pMap; }
    const std::vector<std::unique_ptr<PlayerButton>>& GetPlayerButtons() const { return m_PlayerButtons; }
    LayeredCheckbox* GetToggle(int32_t index) const;
    const Rect& GetStatusRect() const { return m_StatusRect; }
    // The status line shows while a surface is being built.
    bool IsGenerating() const;
    // The location whose core holds the point; -1 for none.
    int32_t LocationAt(int32_t x, int32_t y) const;
    // The subdued mask a checked tile of the player gives.
    uint32_t SubduedMaskFor(const StrategyPlayer* player) const;
    uint32_t GetSubduedMask() const { return m_SubduedMask; }

private:
    bool IsShownPlayer(const StrategyPlayer* player) const;
    void LayoutButtons();
    void DrawHoverLabel();
    void DrawButtonCaptions();

    StrategyClient* m_pClient = nullptr;
    std::unique_ptr<PoliticalMap> m_pMap;
    std::vector<std::unique_ptr<PlayerButton>> m_PlayerButtons;
    std::unique_ptr<LayeredCheckbox> m_pToggles[TOGGLE_COUNT];
    Font m_Font;
    Rect m_StatusRect;
    uint32_t m_SubduedMask = 0;
    int32_t m_PlayerRowTop = 0;
    bool m_bBuilt = false;
};
