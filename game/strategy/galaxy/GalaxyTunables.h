#pragma once
// The galaxy's tunable constants of the star map and the drives, its
// user-visible texts and its shared objects, all registered at program start
// from GalaxyTunables.cpp (the system rules' constants are in SystemTunables.h).
// GlobalConsts::LoadAll fills the constants from their data files and the
// string table fills the texts; a constant whose key a data file lacks keeps
// the value given here (0, or an empty text, where nothing else is said).
// Readers use the variables directly; only the loaders and tests write them.
#include "engine/render/Sprite.h"

#include <cstdint>
#include <string>

// Registers the galaxy's labels (and, from the same file, its constants);
// start-up calls it through the library's registration function, before the
// string table and the constants load.
void RegisterGalaxyLabels();

// Node-line colours of the star map (Data/Strategy/starmap.txt): red, green,
// blue, alpha from 0 to 1.
extern float g_NodeLineHealthColorOk[4];        // NODELINE_HEALTH_COLOR_OK
extern float g_NodeLineHealthColorModerate[4];  // NODELINE_HEALTH_COLOR_MODERATE
extern float g_NodeLineHealthColorLow[4];       // NODELINE_HEALTH_COLOR_LOW
extern float g_NodeLineHealthColorBore[4];      // NODELINE_HEALTH_COLOR_BORE: a line being bored open
extern float g_NodeLineHealthColorDangerA[4];   // NODELINE_HEALTH_COLOR_DANGER_A: the pulse's first colour
extern float g_NodeLineHealthColorDangerB[4];   // NODELINE_HEALTH_COLOR_DANGER_B: its second colour
extern float g_NodeLineHealthColorDangerPeriod; // NODELINE_HEALTH_COLOR_DANGER_PERIOD

// The political map and the star map picture (Data/Strategy/starmap.txt).
extern float g_PolMapHaloSize;           // POLMAP_HALO_SIZE: a region's reach around its systems
extern float g_PolMapTargetPercentage;   // POLMAP_TARGET_PERCENTAGE: triangles kept by the simplification
extern float g_PolMapSysColorSubdued[4]; // POLMAP_SYSCOLOR_SUBDUED: glow of a subdued system
extern float
    g_StarMapImageMaxNodeLineDistance; // STARMAPIMAGE_MAX_NODELINEDISTANCE: node lines farther are hidden
extern int32_t g_StarMapImageNewEnemyFlashSpeed; // STARMAPIMAGE_NEW_ENEMY_FLASH_SPEED: frames of one flash

// Stutter drive (Data/globals.txt).
extern float g_StutterSystemInfluenceRadius; // STUTTER_SYSTEM_INFLUENCE_RADIUS: a system's gravity well
extern float g_StutterMinSpeed;              // STUTTER_MIN_SPEED
extern float g_StutterMaxSpeed;              // STUTTER_MAX_SPEED

// The Collision map shape (Data/Strategy/starmap.txt): -0.25, -0.25, 0.25, 3.0,
// 0.8 and 60.0 until the file sets them.
extern float g_StarMapCollisionOffsetX;   // STARMAP_COLLISION_OFFSET_X
extern float g_StarMapCollisionOffsetY;   // STARMAP_COLLISION_OFFSET_Y
extern float g_StarMapCollisionOffsetZ;   // STARMAP_COLLISION_OFFSET_Z
extern float g_StarMapCollisionMinSep;    // STARMAP_COLLISION_MINSEP
extern float g_StarMapCollisionArmRatio;  // STARMAP_COLLISION_ARMRATIO
extern float g_StarMapCollisionArmLength; // STARMAP_COLLISION_ARMLENGTH

// Star size on the strategy map (Data/globals.txt).
extern float g_StratStarSize; // STRAT_STAR_SIZE

// Planet display on the star map (Data/Strategy/starmap.txt): texture and mesh
// names.
extern std::string g_StarMapPlanetNoiseTextureName; // STARMAP_PLANET_NOISE_TEXTURENAME
extern std::string g_StarMapPlanetRingTextureName;  // STARMAP_PLANET_RING_TEXTURENAME
extern std::string g_StarMapPlanetBlankTextureName; // STARMAP_PLANET_BLANK_TEXTURENAME
extern std::string g_StarMapPlanetNullTextureName;  // STARMAP_PLANET_NULL_TEXTURENAME
extern std::string g_StarMapPlanetMeshName;         // STARMAP_PLANET_MESHNAME
extern std::string g_StarMapPlanetMeshNameLod1;     // STARMAP_PLANET_MESHNAME_LOD1
extern std::string g_StarMapPlanetMeshNameLod2;     // STARMAP_PLANET_MESHNAME_LOD2
extern std::string g_StarMapPlanetRingMeshName;     // STARMAP_PLANET_RINGMESHNAME

// Fixed values beside them. Shapes that a Random map may turn into:
constexpr int32_t kRandomShapeCount = 15;
// An owned system sees this far even without ships.
constexpr float kOwnSystemSensorRange = 4.0f;
// The planet display's spin per second: 10 degrees in radians.
constexpr float kPlanetSpinAngle = static_cast<float>(3.14159265358979323846 / 180.0 * 10.0);

// The diplomacy screen's player colour strips and relation arrows: it loads
// and draws them; they start empty and last until exit.
constexpr int32_t kDiplomacySpriteCount = 5;
extern Sprite g_DiplomacySprites[kDiplomacySpriteCount];

// Map shape names of the galaxy generator. Tournament maps use the Disk text.
extern const char* g_strMapShapeSphere;
extern const char* g_strMapShapeClusters;
extern const char* g_strMapShapeSpiral;
extern const char* g_strMapShapeArm;
extern const char* g_strMapShapeHourglass;
extern const char* g_strMapShapeRift;
extern const char* g_strMapShapeDisk;
extern const char* g_strMapShapeCustom;
extern const char* g_strMapShapeHollow;
extern const char* g_strMapShapeCollision;
extern const char* g_strMapShape2D;
extern const char* g_strMapShapeGlobular;
extern const char* g_strMapShapeRandom;
extern const char* g_strMapShapeTube;
extern const char* g_strMapShapeRing;
extern const char* g_strMapShapeNursery;
extern const char* g_strMapShapeBarred;

// Varu infestation events of the plague step. The plague's own texts, and the
// Varu summary of a continuing infestation, register with the star map.
extern const char* g_strEventMsgVaruInfestContinues;   // system, losses, rate percent
extern const char* g_strEventSumVaruInfestContained;   // plague name, system
extern const char* g_strEventMsgVaruInfestContained;   // plague name, system
extern const char* g_strEventSumVaruInfestDestroyedBy; // system
extern const char* g_strEventMsgVaruInfestDestroyedBy; // system

// Names of a system's station and defence fleets.
extern const char* g_strFleetNameGates;
extern const char* g_strFleetNameDefences;

// The last slaves of a colony died (system).
extern const char* g_strEventSumSlavesDead;
extern const char* g_strEventMsgSlavesDead;

// Build events. The put-into-service sentences follow the message after two
// spaces and name the trade sector.
extern const char* g_strEventSumShipsBuilt;                   // system
extern const char* g_strEventMsgShipsBuilt1Ship;              // system
extern const char* g_strEventMsgShipsBuiltNShips;             // count, system
extern const char* g_strEventSumFreightersBuilt;              // system
extern const char* g_strEventMsgFreightersBuilt1Ship;         // system
extern const char* g_strEventMsgFreightersBuiltNShips;        // count, system
extern const char* g_strEventMsgFreightersPutInServiceAll1;   // sector
extern const char* g_strEventMsgFreightersPutInServiceAllN;   // sector
extern const char* g_strEventMsgFreightersPutInService1Ship;  // sector
extern const char* g_strEventMsgFreightersPutInServiceNShips; // count, sector

// Lobby chat of the game browser.
extern const char* g_strChatNickErrInUse;   // nickname
extern const char* g_strChatNickErrInvalid; // nickname
extern const char* g_strChatNickErrSuggestions;
extern const char* g_strChatConErrTitle;
extern const char* g_strChatConErrDisconnected;
extern const char* g_strChatConErrNickErr;
extern const char* g_strChatConErrLoginFailed;
extern const char* g_strChatPlayerJoinedRoom; // nickname
extern const char* g_strChatPlayerLeftRoom;   // nickname
extern const char* g_strChatNotConnected;
extern const char* g_strChatJoinRoomFailed; // room name
extern const char* g_strChatJoinRoomFailedGeneric;
extern const char* g_strChatGenericRoomName;

// Server list page of the game browser.
extern const char* g_strServerPageListTitle;
extern const char* g_strServerPageListTitleFiltered;
extern const char* g_strServerPageListFieldVersion;
