#pragma once
// The popup that shows what the local player's sensors know of the foreign
// fleets at one map location, one fleet at a time: the owner's emblem and
// name, the fleet's movement, and by the player's sensor level a jammed
// notice, a ship count or the fleet's ships. Two arrows step through the
// fleets (wrapping round), a close button asks the owner to delete the panel
// (a notification with the data word 0). It stands 10 pixels inside its
// parent's top right corner, 400 pixels wide, and follows the parent's size.
#include "engine/ui/FramedBox.h"
#include "engine/ui/Panel.h"

#include <cstdint>
#include <memory>
#include <vector>

class ImageButton;
class ShipListControl;
class StarFleet;
class StrategyClient;
class StrategyPlayer;
class TextBox;

class FleetSensorPanel : public Panel {
public:
    static constexpr int32_t kWidth = 400;
    static constexpr int32_t kParentInset = 10;
    static constexpr int32_t kEmblemSize = 64;
    static constexpr int32_t kMaxListHeight = 200;
    static constexpr int32_t kSpacingX = 4;
    static constexpr int32_t kSpacingY = 4;
    static constexpr int32_t kTitleFontHeight = 28;
    static constexpr float kFillColour[4] = {75.0f / 255.0f, 89.0f / 255.0f, 82.0f / 255.0f, 0.8f};

    // Sensor levels of the local player for a fleet.
    enum SensorLevel : int32_t { SENSOR_NONE = 0, SENSOR_JAMMED = 1, SENSOR_COUNT = 2, SENSOR_SHIPS = 3 };

    // Attaches to the parent and opens as the panel manager's popup. The
    // client (may be null) gives the relation colours and movement texts.
    FleetSensorPanel(Panel* parent, StrategyClient* client, const StrategyPlayer* localPlayer,
                     StarFleet* const* fleets, int32_t count);
    ~FleetSensorPanel() override;

    void Draw() override;
    // The arrows step, the close button asks to close; always handled.
    bool OnNotify(Panel* sender, const void* data) override;
    void OnPopupClosed() override;
    void OnResize(const Rect& rect) override;
    void OnParentResize(const Rect& parentRect) override;

    void SetFleets(StarFleet* const* fleets, int32_t count);
    // Shows the fleet at the index.
    void Refresh();
    void FillShipList();
    // Steps by -1 or +1 round the fleet list.
    void Step(int32_t step);

    int32_t GetIndex() const { return m_Index; }
    StarFleet* GetCurrentFleet() const { return m_pCurrent; }
    int32_t GetSensorLevel() const { return m_SensorLevel; }
    const float* GetBorderColour() const { return m_BorderColour; }
    TextBox& GetTitleText() const { return *m_pTitle; }
    TextBox& GetOwnerText() const { return *m_pOwnerName; }
    TextBox& GetMovementText() const { return *m_pMovement; }
    TextBox& GetCounterText() const { return *m_pCounter; }
    TextBox& GetSensorText() const { return *m_pSensorText; }
    ImageButton& GetPreviousButton() const { return *m_pPrevious; }
    ImageButton& GetNextButton() const { return *m_pNext; }
    ImageButton& GetCloseButton() const { return *m_pClose; }
    ShipListControl& GetShipList() const { return *m_pShipList; }
    const Rect& GetContentRect() const { return m_Content; }

private:
    void ApplyHeightRule();
    void RequestClose();

    StrategyClient* m_pClient = nullptr;
    const StrategyPlayer* m_pLocalPlayer = nullptr;
    std::vector<StarFleet*> m_Fleets;
    float m_BorderColour[4] = {1.0f, 0.0f, 1.0f, 1.0f};
    std::unique_ptr<FramedBox> m_pBackground;
    Rect m_Emblem{0, 0, kEmblemSize, kEmblemSize};
    std::unique_ptr<TextBox> m_pTitle;
    std::unique_ptr<TextBox> m_pOwnerName;
    std::unique_ptr<TextBox> m_pMovement;
    std::unique_ptr<TextBox> m_pCounter;
    std::unique_ptr<ImageButton> m_pPrevious;
    std::unique_ptr<ImageButton> m_pNext;
    std::unique_ptr<ImageButton> m_pClose;
    std::unique_ptr<ShipListControl> m_pShipList;
    std::unique_ptr<TextBox> m_pSensorText;
    Rect m_Content;
    int32_t m_Index = 0;
    StarFleet* m_pCurrent = nullptr;
    int32_t m_SensorLevel = SENSOR_NONE;
};

// The jammed-sensors text the combat setup badges show too.
const char* GetSensorsJammedText();
