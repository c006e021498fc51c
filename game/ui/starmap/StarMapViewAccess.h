#pragma once
// What the star map's display pieces (lines, markers, the political map) need
// from the star map view: the view implements this, tests use a fake one.
#include "engine/core/Math.h"

#include <cstdint>

class IStarMapHudCommands;
class StarMapNode;
class StrategyPlayer;

class StarMapViewAccess {
public:
    virtual ~StarMapViewAccess() = default;

    // Where the view shows a node (its map position, or the system a fleet stands at).
    virtual Vec3 GetNodeDisplayPosition(const StarMapNode* node) const = 0;
    virtual Vec3 GetCameraPosition() const = 0;
    // The screen point (render-target pixels) of a map point; false when it
    // lies behind the camera.
    virtual bool ProjectToScreen(const Vec3& world, float& x, float& y) const = 0;
    // The view's current mode (normal, move, combat set-up ...), as the view numbers it.
    virtual int32_t GetMode() const = 0;
    virtual StarMapNode* GetSelectedObject() const = 0;
    virtual StarMapNode* GetHoveredObject() const = 0;
    // The route option of the move mode (which path rule the preview follows).
    virtual int32_t GetRouteOption() const = 0;
    // The colour in which the view shows the owner to the local player; a
    // missing owner is the view's neutral colour.
    virtual void GetSystemDisplayColor(const StrategyPlayer* owner, float out[4]) const = 0;
    // The main screen's commands behind the system HUDs; null without a screen.
    virtual IStarMapHudCommands* GetHudCommands() const { return nullptr; }
    // Opens the sensor popup over the player's fleets at the location (every
    // other player's for a null player); a view without popups does nothing.
    virtual void ShowFleetList(StarMapNode* location, const StrategyPlayer* player) {}
};

// The view that is on screen, set by the star map screen while it is open;
// null when there is none.
void SetActiveStarMapView(StarMapViewAccess* view);
StarMapViewAccess* GetActiveStarMapView();

// The colour in which the star map shows the owner to the local player:
// opaque white when no star map view is on screen.
void GetSystemDisplayColor(const StrategyPlayer* owner, float out[4]);
