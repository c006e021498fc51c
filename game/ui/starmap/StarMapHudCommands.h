#pragma once
// What the system HUDs of the star map ask of the strategy main screen: its
// selection and the fleet commands behind the HUD's buttons. The main screen
// implements it and hands it to its star map view; the map library never sees
// the screen itself.
class StarMapNode;
class StarSystem;

class IStarMapHudCommands {
public:
    virtual ~IStarMapHudCommands() = default;

    // The object becomes the screen's selection (a fleet or a system).
    virtual void SelectObject(StarMapNode* object) = 0;
    // The screen's refuel, repair and move commands for the selected fleet.
    virtual void RunRefuelCommand() = 0;
    virtual void RunRepairCommand() = 0;
    virtual void RunMoveCommand() = 0;
    // Opens the local player's notes on the system.
    virtual void OpenNotes(StarSystem* system) = 0;
};
