/*
 * Defines the galaxy's tunable constants and texts and ties each to the data that fills it. The
 * variables come first with their start values; the anonymous namespace then builds one static
 * entry per constant (variable, key, parser, data file) and per text (pointer, string-table key).
 * Objects of one source file are initialised from top to bottom, so the variables are ready before
 * an entry takes their address. RegisterGalaxyLabels then registers the entries for loading. A new
 * value needs an extern line in the header, a definition and an entry.
 */
#include "game/strategy/galaxy/GalaxyTunables.h"
#include "game/strategy/galaxy/StarMapNode.h"

#include "game/strategy/galaxy/StarMapGenTunables.h"

#include "engine/core/GlobalConsts.h"
#include "engine/core/LocalizedString.h"

// Initial values are what the game uses when a data file lacks the key.
float g_NodeLineHealthColorOk[4] = {0.0f, 0.0f, 0.0f, 0.0f};
// Four zeros mean black with alpha 0, so a colour whose key is missing has no opacity of its own.
float g_NodeLineHealthColorModerate[4] = {0.0f, 0.0f, 0.0f, 0.0f};
float g_NodeLineHealthColorLow[4] = {0.0f, 0.0f, 0.0f, 0.0f};
float g_NodeLineHealthColorBore[4] = {0.0f, 0.0f, 0.0f, 0.0f};
float g_NodeLineHealthColorDangerA[4] = {0.0f, 0.0f, 0.0f, 0.0f};
float g_NodeLineHealthColorDangerB[4] = {0.0f, 0.0f, 0.0f, 0.0f};
// Stays 0 when the key is missing, so code that divides by the period has to allow for 0.
float g_NodeLineHealthColorDangerPeriod = 0.0f;
float g_PolMapHaloSize = 0.0f;
float g_PolMapTargetPercentage = 0.0f;
// The empty braces set all four components to 0, just as the written-out zeros above do.
float g_PolMapSysColorSubdued[4] = {};
float g_StarMapImageMaxNodeLineDistance = 0.0f;
// The one integer among these constants; its entry below therefore uses ParseConstInt. Changing
// the type here means changing the parser there as well.
int32_t g_StarMapImageNewEnemyFlashSpeed = 0;

// The three stutter values come from globals.txt, not from the star map file that fills the
// constants above.
float g_StutterSystemInfluenceRadius = 0.0f;
float g_StutterMinSpeed = 0.0f;
float g_StutterMaxSpeed = 0.0f;

// These six are the only constants here that start with non-zero numbers. Each has its own key, so
// a file that sets just STARMAP_COLLISION_MINSEP to 5 leaves the offsets at -0.25, -0.25 and 0.25,
// the arm ratio at 0.8 and the arm length at 60.
float g_StarMapCollisionOffsetX = -0.25f;
float g_StarMapCollisionOffsetY = -0.25f;
float g_StarMapCollisionOffsetZ = 0.25f;
float g_StarMapCollisionMinSep = 3.0f;
float g_StarMapCollisionArmRatio = 0.8f;
float g_StarMapCollisionArmLength = 60.0f;

float g_StratStarSize = 0.0f;

// Unlike the texts further down, these are string objects that own their characters. They must
// stay above their entries: being defined earlier, they are constructed before the entries and
// destroyed after them.
std::string g_StarMapPlanetNoiseTextureName;
std::string g_StarMapPlanetRingTextureName;
std::string g_StarMapPlanetBlankTextureName;
std::string g_StarMapPlanetNullTextureName;
std::string g_StarMapPlanetMeshName;
std::string g_StarMapPlanetMeshNameLod1;
std::string g_StarMapPlanetMeshNameLod2;
std::string g_StarMapPlanetRingMeshName;

// Has no entry below, so neither the data files nor the string table fill it. Valid indexes run
// from 0 to 4.
Sprite g_DiplomacySprites[kDiplomacySpriteCount];

// Each text starts at a string literal and not at null, so code that reads it before the string
// table loads still gets a valid C string. Loading replaces the pointer, not the characters, so a
// copy of the pointer taken earlier keeps the old text.
const char* g_strMapShapeSphere = "";
const char* g_strMapShapeClusters = "";
const char* g_strMapShapeSpiral = "";
const char* g_strMapShapeArm = "";
const char* g_strMapShapeHourglass = "";
const char* g_strMapShapeRift = "";
const char* g_strMapShapeDisk = "";
const char* g_strMapShapeCustom = "";
const char* g_strMapShapeHollow = "";
const char* g_strMapShapeCollision = "";
const char* g_strMapShape2D = "";
const char* g_strMapShapeGlobular = "";
// Random is a shape name like the others in this list of 17. The header sets the number of shapes
// a Random map may turn into separately, at 15, so adding a name here does not make that shape a
// possible outcome.
const char* g_strMapShapeRandom = "";
const char* g_strMapShapeTube = "";
const char* g_strMapShapeRing = "";
const char* g_strMapShapeNursery = "";
const char* g_strMapShapeBarred = "";
// In the event texts, Sum marks the summary line and Msg the full message. The arguments each text
// takes, and their order, are noted beside its declaration in the header; callers have to pass
// them in that order.
const char* g_strEventMsgVaruInfestContinues = "";
const char* g_strEventSumVaruInfestContained = "";
const char* g_strEventMsgVaruInfestContained = "";
const char* g_strEventSumVaruInfestDestroyedBy = "";
const char* g_strEventMsgVaruInfestDestroyedBy = "";
const char* g_strFleetNameGates = "";
const char* g_strFleetNameDefences = "";
const char* g_strEventSumSlavesDead = "";
const char* g_strEventMsgSlavesDead = "";
const char* g_strEventSumShipsBuilt = "";
// The singular text takes the system alone, while the plural one takes the count and then the
// system. A caller must choose the argument list together with the text: for 1 ship just the
// system, for 3 ships the 3 first.
const char* g_strEventMsgShipsBuilt1Ship = "";
const char* g_strEventMsgShipsBuiltNShips = "";
const char* g_strEventSumFreightersBuilt = "";
const char* g_strEventMsgFreightersBuilt1Ship = "";
const char* g_strEventMsgFreightersBuiltNShips = "";
const char* g_strEventMsgFreightersPutInServiceAll1 = "";
// Although it is a plural, this one takes only the sector. Of the four put-into-service texts,
// just the NShips one takes a count as well.
const char* g_strEventMsgFreightersPutInServiceAllN = "";
const char* g_strEventMsgFreightersPutInService1Ship = "";
const char* g_strEventMsgFreightersPutInServiceNShips = "";
const char* g_strChatNickErrInUse = "";
const char* g_strChatNickErrInvalid = "";
const char* g_strChatNickErrSuggestions = "";
const char* g_strChatConErrTitle = "";
const char* g_strChatConErrDisconnected = "";
const char* g_strChatConErrNickErr = "";
const char* g_strChatConErrLoginFailed = "";
const char* g_strChatPlayerJoinedRoom = "";
const char* g_strChatPlayerLeftRoom = "";
const char* g_strChatNotConnected = "";
// Takes the room name; the generic variant after it is declared without an argument and so suits a
// failure where no name is at hand.
const char* g_strChatJoinRoomFailed = "";
const char* g_strChatJoinRoomFailedGeneric = "";
const char* g_strChatGenericRoomName = "";
const char* g_strServerPageListTitle = "";
const char* g_strServerPageListTitleFiltered = "";
const char* g_strServerPageListFieldVersion = "";

namespace {

// Entries name their data file through these two arrays. Moving a key from one file to the other
// also means changing the array its entry passes.
const char kStarMapFile[] = "Data/Strategy/starmap.txt";
const char kGlobalsFile[] = "Data/globals.txt";

// Nothing else in this file uses an entry by name; it exists for what its constructor sets up. The
// colour is passed without an ampersand because an array turns into a pointer to its first float,
// and it is paired with ParseConstColor.
GlobalConstEntry s_NodeLineHealthColorOkEntry(g_NodeLineHealthColorOk, "NODELINE_HEALTH_COLOR_OK",
                                              ParseConstColor, kStarMapFile);
GlobalConstEntry s_NodeLineHealthColorModerateEntry(g_NodeLineHealthColorModerate,
                                                    "NODELINE_HEALTH_COLOR_MODERATE", ParseConstColor,
                                                    kStarMapFile);
GlobalConstEntry s_NodeLineHealthColorLowEntry(g_NodeLineHealthColorLow, "NODELINE_HEALTH_COLOR_LOW",
                                               ParseConstColor, kStarMapFile);
GlobalConstEntry s_NodeLineHealthColorBoreEntry(g_NodeLineHealthColorBore, "NODELINE_HEALTH_COLOR_BORE",
                                                ParseConstColor, kStarMapFile);
GlobalConstEntry s_NodeLineHealthColorDangerAEntry(g_NodeLineHealthColorDangerA,
                                                   "NODELINE_HEALTH_COLOR_DANGER_A", ParseConstColor,
                                                   kStarMapFile);
GlobalConstEntry s_NodeLineHealthColorDangerBEntry(g_NodeLineHealthColorDangerB,
                                                   "NODELINE_HEALTH_COLOR_DANGER_B", ParseConstColor,
                                                   kStarMapFile);
// A single float needs the ampersand, unlike the arrays above, and goes with ParseConstFloat.
GlobalConstEntry s_NodeLineHealthColorDangerPeriodEntry(&g_NodeLineHealthColorDangerPeriod,
                                                        "NODELINE_HEALTH_COLOR_DANGER_PERIOD",
                                                        ParseConstFloat, kStarMapFile);
GlobalConstEntry s_PolMapHaloSizeEntry(&g_PolMapHaloSize, "POLMAP_HALO_SIZE", ParseConstFloat, kStarMapFile);
GlobalConstEntry s_PolMapTargetPercentageEntry(&g_PolMapTargetPercentage, "POLMAP_TARGET_PERCENTAGE",
                                               ParseConstFloat, kStarMapFile);
GlobalConstEntry s_PolMapSysColorSubduedEntry(g_PolMapSysColorSubdued, "POLMAP_SYSCOLOR_SUBDUED",
                                              ParseConstColor, kStarMapFile);
GlobalConstEntry s_StarMapImageMaxNodeLineDistanceEntry(&g_StarMapImageMaxNodeLineDistance,
                                                        "STARMAPIMAGE_MAX_NODELINEDISTANCE", ParseConstFloat,
                                                        kStarMapFile);
// The parser has to agree with the variable's type, here int32_t; the float parser of the
// neighbouring entries would not fit.
GlobalConstEntry s_StarMapImageNewEnemyFlashSpeedEntry(&g_StarMapImageNewEnemyFlashSpeed,
                                                       "STARMAPIMAGE_NEW_ENEMY_FLASH_SPEED", ParseConstInt,
                                                       kStarMapFile);
// From here to the maximum speed the entries name globals.txt; the collision entries that follow
// go back to the star map file.
GlobalConstEntry s_StutterSystemInfluenceRadiusEntry(&g_StutterSystemInfluenceRadius,
                                                     "STUTTER_SYSTEM_INFLUENCE_RADIUS", ParseConstFloat,
                                                     kGlobalsFile);
GlobalConstEntry s_StutterMinSpeedEntry(&g_StutterMinSpeed, "STUTTER_MIN_SPEED", ParseConstFloat,
                                        kGlobalsFile);
GlobalConstEntry s_StutterMaxSpeedEntry(&g_StutterMaxSpeed, "STUTTER_MAX_SPEED", ParseConstFloat,
                                        kGlobalsFile);
// The three offsets have separate scalar keys instead of one vector, so a data file may set a
// single axis and leave the others at their start values.
GlobalConstEntry s_StarMapCollisionOffsetXEntry(&g_StarMapCollisionOffsetX, "STARMAP_COLLISION_OFFSET_X",
                                                ParseConstFloat, kStarMapFile);
GlobalConstEntry s_StarMapCollisionOffsetYEntry(&g_StarMapCollisionOffsetY, "STARMAP_COLLISION_OFFSET_Y",
                                                ParseConstFloat, kStarMapFile);
GlobalConstEntry s_StarMapCollisionOffsetZEntry(&g_StarMapCollisionOffsetZ, "STARMAP_COLLISION_OFFSET_Z",
                                                ParseConstFloat, kStarMapFile);
GlobalConstEntry s_StarMapCollisionMinSepEntry(&g_StarMapCollisionMinSep, "STARMAP_COLLISION_MINSEP",
                                               ParseConstFloat, kStarMapFile);
GlobalConstEntry s_StarMapCollisionArmRatioEntry(&g_StarMapCollisionArmRatio, "STARMAP_COLLISION_ARMRATIO",
                                                 ParseConstFloat, kStarMapFile);
GlobalConstEntry s_StarMapCollisionArmLengthEntry(&g_StarMapCollisionArmLength, "STARMAP_COLLISION_ARMLENGTH",
                                                  ParseConstFloat, kStarMapFile);
// Easy to miss: this entry reads from globals.txt, though the entries on both sides of it use the
// star map file.
GlobalConstEntry s_StratStarSizeEntry(&g_StratStarSize, "STRAT_STAR_SIZE", ParseConstFloat, kGlobalsFile);
// The entry is given the address of the string object itself, so the loaded name is stored in the
// variable that readers use.
GlobalConstEntry s_StarMapPlanetNoiseTextureNameEntry(&g_StarMapPlanetNoiseTextureName,
                                                      "STARMAP_PLANET_NOISE_TEXTURENAME", ParseConstString,
                                                      kStarMapFile);
GlobalConstEntry s_StarMapPlanetRingTextureNameEntry(&g_StarMapPlanetRingTextureName,
                                                     "STARMAP_PLANET_RING_TEXTURENAME", ParseConstString,
                                                     kStarMapFile);
GlobalConstEntry s_StarMapPlanetBlankTextureNameEntry(&g_StarMapPlanetBlankTextureName,
                                                      "STARMAP_PLANET_BLANK_TEXTURENAME", ParseConstString,
                                                      kStarMapFile);
GlobalConstEntry s_StarMapPlanetNullTextureNameEntry(&g_StarMapPlanetNullTextureName,
                                                     "STARMAP_PLANET_NULL_TEXTURENAME", ParseConstString,
                                                     kStarMapFile);
// This key is also the beginning of the two LOD keys below, so the three are told apart only by
// their full spelling.
GlobalConstEntry s_StarMapPlanetMeshNameEntry(&g_StarMapPlanetMeshName, "STARMAP_PLANET_MESHNAME",
                                              ParseConstString, kStarMapFile);
GlobalConstEntry s_StarMapPlanetMeshNameLod1Entry(&g_StarMapPlanetMeshNameLod1,
                                                  "STARMAP_PLANET_MESHNAME_LOD1", ParseConstString,
                                                  kStarMapFile);
GlobalConstEntry s_StarMapPlanetMeshNameLod2Entry(&g_StarMapPlanetMeshNameLod2,
                                                  "STARMAP_PLANET_MESHNAME_LOD2", ParseConstString,
                                                  kStarMapFile);
// The key writes RINGMESHNAME as one word, while the ring's texture key has an underscore after
// RING. Data files have to follow each spelling exactly.
GlobalConstEntry s_StarMapPlanetRingMeshNameEntry(&g_StarMapPlanetRingMeshName, "STARMAP_PLANET_RINGMESHNAME",
                                                  ParseConstString, kStarMapFile);

// A text entry takes the address of the pointer, so that the pointer can be redirected to the
// loaded text. It names no file and no parser, only the key to look up in the string table.
LocalizedString s_MapShapeSphereEntry(&g_strMapShapeSphere, "MAPSHAPE_SPHERE");
LocalizedString s_MapShapeClustersEntry(&g_strMapShapeClusters, "MAPSHAPE_CLUSTERS");
LocalizedString s_MapShapeSpiralEntry(&g_strMapShapeSpiral, "MAPSHAPE_SPIRAL");
LocalizedString s_MapShapeArmEntry(&g_strMapShapeArm, "MAPSHAPE_ARM");
LocalizedString s_MapShapeHourglassEntry(&g_strMapShapeHourglass, "MAPSHAPE_HOURGLASS");
LocalizedString s_MapShapeRiftEntry(&g_strMapShapeRift, "MAPSHAPE_RIFT");
LocalizedString s_MapShapeDiskEntry(&g_strMapShapeDisk, "MAPSHAPE_DISK");
LocalizedString s_MapShapeCustomEntry(&g_strMapShapeCustom, "MAPSHAPE_CUSTOM");
LocalizedString s_MapShapeHollowEntry(&g_strMapShapeHollow, "MAPSHAPE_HOLLOW");
LocalizedString s_MapShapeCollisionEntry(&g_strMapShapeCollision, "MAPSHAPE_COLLISION");
LocalizedString s_MapShape2DEntry(&g_strMapShape2D, "MAPSHAPE_2D");
LocalizedString s_MapShapeGlobularEntry(&g_strMapShapeGlobular, "MAPSHAPE_GLOBULAR");
LocalizedString s_MapShapeRandomEntry(&g_strMapShapeRandom, "MAPSHAPE_RANDOM");
LocalizedString s_MapShapeTubeEntry(&g_strMapShapeTube, "MAPSHAPE_TUBE");
LocalizedString s_MapShapeRingEntry(&g_strMapShapeRing, "MAPSHAPE_RING");
LocalizedString s_MapShapeNurseryEntry(&g_strMapShapeNursery, "MAPSHAPE_NURSERY");
LocalizedString s_MapShapeBarredEntry(&g_strMapShapeBarred, "MAPSHAPE_BARRED");
// The prefixes EVENTMSG and EVENTSUM mirror Msg and Sum in the variable names. Swapping two of
// them would still compile, since the entries all take the same types, and would show a summary in
// place of a message.
LocalizedString s_EventMsgVaruInfestContinuesEntry(&g_strEventMsgVaruInfestContinues,
                                                   "EVENTMSG_VARUINFEST_CONTINUES");
LocalizedString s_EventSumVaruInfestContainedEntry(&g_strEventSumVaruInfestContained,
                                                   "EVENTSUM_VARUINFEST_CONTAINED");
LocalizedString s_EventMsgVaruInfestContainedEntry(&g_strEventMsgVaruInfestContained,
                                                   "EVENTMSG_VARUINFEST_CONTAINED");
// DESTROYEDBY is a single word in the key, although the variable name capitalises By.
LocalizedString s_EventSumVaruInfestDestroyedByEntry(&g_strEventSumVaruInfestDestroyedBy,
                                                     "EVENTSUM_VARUINFEST_DESTROYEDBY");
LocalizedString s_EventMsgVaruInfestDestroyedByEntry(&g_strEventMsgVaruInfestDestroyedBy,
                                                     "EVENTMSG_VARUINFEST_DESTROYEDBY");
LocalizedString s_FleetNameGatesEntry(&g_strFleetNameGates, "FLEETNAME_GATES");
LocalizedString s_FleetNameDefencesEntry(&g_strFleetNameDefences, "FLEETNAME_DEFENCES");
LocalizedString s_EventSumSlavesDeadEntry(&g_strEventSumSlavesDead, "EVENTSUM_SLAVES_DEAD");
LocalizedString s_EventMsgSlavesDeadEntry(&g_strEventMsgSlavesDead, "EVENTMSG_SLAVES_DEAD");
LocalizedString s_EventSumShipsBuiltEntry(&g_strEventSumShipsBuilt, "EVENTSUM_SHIPS_BUILT");
LocalizedString s_EventMsgShipsBuilt1ShipEntry(&g_strEventMsgShipsBuilt1Ship, "EVENTMSG_SHIPS_BUILT_1SHIP");
LocalizedString s_EventMsgShipsBuiltNShipsEntry(&g_strEventMsgShipsBuiltNShips,
                                                "EVENTMSG_SHIPS_BUILT_NSHIPS");
LocalizedString s_EventSumFreightersBuiltEntry(&g_strEventSumFreightersBuilt, "EVENTSUM_FREIGHTERS_BUILT");
LocalizedString s_EventMsgFreightersBuilt1ShipEntry(&g_strEventMsgFreightersBuilt1Ship,
                                                    "EVENTMSG_FREIGHTERS_BUILT_1SHIP");
LocalizedString s_EventMsgFreightersBuiltNShipsEntry(&g_strEventMsgFreightersBuiltNShips,
                                                     "EVENTMSG_FREIGHTERS_BUILT_NSHIPS");
// The four put-into-service keys contain FREIGHTERS_BUILT, while the variable names leave out
// Built. Searching the string table for a key derived from the variable name finds nothing.
LocalizedString s_EventMsgFreightersPutInServiceAll1Entry(&g_strEventMsgFreightersPutInServiceAll1,
                                                          "EVENTMSG_FREIGHTERS_BUILT_PUTINSERVICE_ALL1");
LocalizedString s_EventMsgFreightersPutInServiceAllNEntry(&g_strEventMsgFreightersPutInServiceAllN,
                                                          "EVENTMSG_FREIGHTERS_BUILT_PUTINSERVICE_ALLN");
LocalizedString s_EventMsgFreightersPutInService1ShipEntry(&g_strEventMsgFreightersPutInService1Ship,
                                                           "EVENTMSG_FREIGHTERS_BUILT_PUTINSERVICE_1SHIP");
LocalizedString s_EventMsgFreightersPutInServiceNShipsEntry(&g_strEventMsgFreightersPutInServiceNShips,
                                                            "EVENTMSG_FREIGHTERS_BUILT_PUTINSERVICE_NSHIPS");
// The nickname errors share the prefix CHAT_NICKERR; the connection errors below use CHAT_CONERR,
// including the one about the nickname, CHAT_CONERR_NICKERR.
LocalizedString s_ChatNickErrInUseEntry(&g_strChatNickErrInUse, "CHAT_NICKERR_IN_USE");
LocalizedString s_ChatNickErrInvalidEntry(&g_strChatNickErrInvalid, "CHAT_NICKERR_INVALID");
LocalizedString s_ChatNickErrSuggestionsEntry(&g_strChatNickErrSuggestions, "CHAT_NICKERR_SUGGESTIONS");
LocalizedString s_ChatConErrTitleEntry(&g_strChatConErrTitle, "CHAT_CONERR_TITLE");
LocalizedString s_ChatConErrDisconnectedEntry(&g_strChatConErrDisconnected, "CHAT_CONERR_DISCONNECTED");
LocalizedString s_ChatConErrNickErrEntry(&g_strChatConErrNickErr, "CHAT_CONERR_NICKERR");
LocalizedString s_ChatConErrLoginFailedEntry(&g_strChatConErrLoginFailed, "CHAT_CONERR_LOGINFAILED");
LocalizedString s_ChatPlayerJoinedRoomEntry(&g_strChatPlayerJoinedRoom, "CHAT_PLAYER_JOINED_ROOM");
LocalizedString s_ChatPlayerLeftRoomEntry(&g_strChatPlayerLeftRoom, "CHAT_PLAYER_LEFT_ROOM");
// Spelled NOTCONNECTED without an underscore, unlike the room keys next to it, which separate each
// word.
LocalizedString s_ChatNotConnectedEntry(&g_strChatNotConnected, "CHAT_NOTCONNECTED");
LocalizedString s_ChatJoinRoomFailedEntry(&g_strChatJoinRoomFailed, "CHAT_JOIN_ROOM_FAILED");
LocalizedString s_ChatJoinRoomFailedGenericEntry(&g_strChatJoinRoomFailedGeneric,
                                                 "CHAT_JOIN_ROOM_FAILED_GENERIC");
LocalizedString s_ChatGenericRoomNameEntry(&g_strChatGenericRoomName, "CHAT_GENERIC_ROOMNAME");
// The variables say ServerPageList, but the keys say SERVERPAGE_SERVERLIST.
LocalizedString s_ServerPageListTitleEntry(&g_strServerPageListTitle, "SERVERPAGE_SERVERLIST_TITLE");
LocalizedString s_ServerPageListTitleFilteredEntry(&g_strServerPageListTitleFiltered,
                                                   "SERVERPAGE_SERVERLIST_TITLE_FILTERED");
LocalizedString s_ServerPageListFieldVersionEntry(&g_strServerPageListFieldVersion,
                                                  "SERVERPAGE_SERVERLIST_FIELD_VERSION");

} // namespace

// Has to run before the string table and the constants load, because loading can fill only what is
// registered by then.
void RegisterGalaxyLabels()
{
    // __FILE__ selects the entries by the source file that declares them. An entry moved to
    // another file is no longer covered by this call or by the one for constants below, and needs
    // a registration from its new file.
    RegisterLabelsDeclaredIn(__FILE__);
    // These labels are registered by a function of their own, so start-up needs just the one call
    // to RegisterGalaxyLabels for both sets.
    RegisterMapNodeLabels();
    // Texts and constants are registered separately, even though they share this file; leaving
    // this call out would affect the constants and not the texts.
    RegisterConstantsDeclaredIn(__FILE__);
}
