#pragma once
// The dialogs the main strategy screen shows itself: the record it keeps of
// each shown or waiting dialog, the quit confirmation, the abandon-system
// confirmation and the fleet-move warnings. The screen owns every dialog
// through its record and deletes it in the record's close function.
#include "engine/ui/Dialog.h"
#include "engine/ui/MessageDialog.h"
#include "game/strategy/client/ChatLog.h"
#include "game/strategy/server/Alliances.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AllianceInvitationDialog;
class IStrategyScreenHost;
class StarFleet;
class StarMapNode;
class StarSystem;
class StrategyClient;

// One entry of the screen's open-dialog list or of its pending splashes.
struct MainScreenDialogRecord {
    std::unique_ptr<Dialog> m_pDialog;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    // Shrunk to the star map view's aspect, centred in it and inset by kFitInset.
    bool m_bFitToMapView = false;
    bool m_bFullScreen = false;
    bool m_bModal = true;
    // Called as close (dialog, result, screen) once the dialog has closed.
    Dialog::ResultCallback m_Close = nullptr;

    static constexpr int32_t kFitInset = 32;
};

// An invitation the alliance dialog queue holds: the latest record, the
// chat lines about it, its open dialog and whether the player answered.
struct QueuedAllianceInvitation {
    AllianceInvitation m_Invitation;
    std::vector<ChatLine> m_ChatLines;
    AllianceInvitationDialog* m_pDialog = nullptr; // owned by its dialog record
    bool m_bAnswered = false;
};

// A notice of the alliance dialog queue: its kind (the notice codes), the
// other player's network id and whether its speech plays when shown.
struct QueuedAllianceNotice {
    int32_t m_Kind = -1;
    int32_t m_PlayerId = 0;
    bool m_bSpeech = false;
};

// Asks whether to leave the game for the main menu. The host of a networked
// game with other players hands the game over instead of ending it.
class ExitGameDialog : public MessageDialog {
public:
    explicit ExitGameDialog(IStrategyScreenHost& host);
    bool OnAccept() override;

private:
    IStrategyScreenHost& m_Host;
};

// Asks whether to give up a colony; yes orders the abandoning.
class AbandonSystemDialog : public MessageDialog {
public:
    // The text holds at most this many characters.
    static constexpr size_t kTextCapacity = 255;

    AbandonSystemDialog(StrategyClient& client, StarSystem* system);
    bool OnAccept() override;
    StarSystem* GetSystem() const { return m_pSystem; }

private:
    StrategyClient& m_Client;
    StarSystem* m_pSystem;
};

// The travel warnings of a fleet's route (StarFleet::RouteFailure bits).
enum TravelWarning : uint32_t {
    TRWARN_FLEET_BUSY = 0x01,
    TRWARN_NODE_OUT_OF_RANGE = 0x02,
    TRWARN_EXCEEDS_GATE_CAPACITY = 0x04,
    TRWARN_NO_NODE_INTERCEPTS = 0x08,
    TRWARN_NO_ENGINE = 0x10,
    TRWARN_NO_NODE = 0x20,
    TRWARN_NODEBORE_OUT_OF_RANGE = 0x40,
    TRWARN_NODEBORE_TOO_MANY_PATHS = 0x80,
    TRWARN_NOTRADE_DEST_NOT_FRIENDLY = 0x100,
    TRWARN_NOTRADE_FROM_NOT_FRIENDLY = 0x200,
    TRWARN_NO_RAID = 0x400,
};
// The warnings that end a move attempt: shown with OK only.
constexpr uint32_t kBlockingTravelWarnings = 0x418;

// The fleet's travel check over a route: the warning bits, 0 when the fleet
// may go; 0 for a null fleet or an empty route.
uint32_t CheckFleetTravel(const StarFleet* fleet, StarMapNode* const* waypoints, int32_t count);

// Shows a move's warnings one per OK and orders the move after the last one;
// a blocking or unrecognised warning shows OK only and orders nothing.
class ConfirmMoveFleetDialog : public MessageDialog {
public:
    // The warning value of a set the dialog does not recognise.
    static constexpr uint32_t kUnrecognised = 0xFFFFFFFFu;

    ConfirmMoveFleetDialog(StrategyClient& client, StarFleet* fleet, StarMapNode* const* waypoints,
                           int32_t count, uint32_t flags);
    // Picks the warning shown now from the flags and sets the text.
    void SetWarnings(uint32_t flags);
    bool OnAccept() override;

    uint32_t GetShownWarning() const { return m_ShownWarning; }
    uint32_t GetRemainingWarnings() const { return m_RemainingWarnings; }
    const std::vector<uint32_t>& GetWaypointIds() const { return m_WaypointIds; }

private:
    StrategyClient& m_Client;
    StarFleet* m_pFleet;
    std::vector<uint32_t> m_WaypointIds;
    uint32_t m_ShownWarning = kUnrecognised;
    uint32_t m_RemainingWarnings = 0;
};
