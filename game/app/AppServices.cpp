/*
 * Holds tunable constants and localized labels, with the lookups that hand them out. The
 * level-of-detail distances and chat colours start with the values written here, and each is tied
 * by an entry to a key in Data/globals.txt. RegisterAppServicesLabels registers those entries and
 * the network error labels under this file's name. GetLodDistances copies one row of the distance
 * table, and GetNetworkErrorText chooses a label for a network code.
 */
#include "game/app/AppServices.h"

#include "engine/core/GlobalConsts.h"
#include "engine/core/LocalizedString.h"
#include "engine/net/NetResult.h"

namespace {

// Rows: the default, destroyer, cruiser, dreadnought; columns: high, medium,
// low, lowest.
float s_LodDistances[4][4] = {
    {600.0f, 1500.0f, 3500.0f, 8000.0f},
    {500.0f, 1200.0f, 3000.0f, 7000.0f},
    {800.0f, 2000.0f, 4500.0f, 10000.0f},
    {1200.0f, 3000.0f, 6500.0f, 14000.0f},
};

// Each entry binds one key to the address of one table cell, and the two digits in its name are
// the row and column. DEFAULT_CRUISER_LOD_LOW, for example, goes with s_Lod22Entry and cell
// [2][2], which starts at 4500. The compiler cannot tell a wrong index from a right one, so key,
// name and indices have to be changed together.
GlobalConstEntry s_Lod00Entry(&s_LodDistances[0][0], "DEFAULT_LOD_HIGH", ParseConstFloat, "Data/globals.txt");
GlobalConstEntry s_Lod01Entry(&s_LodDistances[0][1], "DEFAULT_LOD_MEDIUM", ParseConstFloat,
                              "Data/globals.txt");
GlobalConstEntry s_Lod02Entry(&s_LodDistances[0][2], "DEFAULT_LOD_LOW", ParseConstFloat, "Data/globals.txt");
GlobalConstEntry s_Lod03Entry(&s_LodDistances[0][3], "DEFAULT_LOD_LOWEST", ParseConstFloat,
                              "Data/globals.txt");
GlobalConstEntry s_Lod10Entry(&s_LodDistances[1][0], "DEFAULT_DESTROYER_LOD_HIGH", ParseConstFloat,
                              "Data/globals.txt");
GlobalConstEntry s_Lod11Entry(&s_LodDistances[1][1], "DEFAULT_DESTROYER_LOD_MEDIUM", ParseConstFloat,
                              "Data/globals.txt");
GlobalConstEntry s_Lod12Entry(&s_LodDistances[1][2], "DEFAULT_DESTROYER_LOD_LOW", ParseConstFloat,
                              "Data/globals.txt");
GlobalConstEntry s_Lod13Entry(&s_LodDistances[1][3], "DEFAULT_DESTROYER_LOD_LOWEST", ParseConstFloat,
                              "Data/globals.txt");
GlobalConstEntry s_Lod20Entry(&s_LodDistances[2][0], "DEFAULT_CRUISER_LOD_HIGH", ParseConstFloat,
                              "Data/globals.txt");
GlobalConstEntry s_Lod21Entry(&s_LodDistances[2][1], "DEFAULT_CRUISER_LOD_MEDIUM", ParseConstFloat,
                              "Data/globals.txt");
GlobalConstEntry s_Lod22Entry(&s_LodDistances[2][2], "DEFAULT_CRUISER_LOD_LOW", ParseConstFloat,
                              "Data/globals.txt");
GlobalConstEntry s_Lod23Entry(&s_LodDistances[2][3], "DEFAULT_CRUISER_LOD_LOWEST", ParseConstFloat,
                              "Data/globals.txt");
GlobalConstEntry s_Lod30Entry(&s_LodDistances[3][0], "DEFAULT_DREADNOUGHT_LOD_HIGH", ParseConstFloat,
                              "Data/globals.txt");
GlobalConstEntry s_Lod31Entry(&s_LodDistances[3][1], "DEFAULT_DREADNOUGHT_LOD_MEDIUM", ParseConstFloat,
                              "Data/globals.txt");
GlobalConstEntry s_Lod32Entry(&s_LodDistances[3][2], "DEFAULT_DREADNOUGHT_LOD_LOW", ParseConstFloat,
                              "Data/globals.txt");
GlobalConstEntry s_Lod33Entry(&s_LodDistances[3][3], "DEFAULT_DREADNOUGHT_LOD_LOWEST", ParseConstFloat,
                              "Data/globals.txt");

// Only the address of the colour is taken here, so it does not matter that the array is defined
// further down. These keys use ParseConstColor, as their target is an array of four floats and not
// a single one.
GlobalConstEntry s_ChatMsgColorSystemEntry(&g_ChatMsgColorSystem, "CHAT_MSGCOLOR_SYSTEM", ParseConstColor,
                                           "Data/globals.txt");
GlobalConstEntry s_ChatMsgColorNormalEntry(&g_ChatMsgColorNormal, "CHAT_MSGCOLOR_NORMAL", ParseConstColor,
                                           "Data/globals.txt");

// These labels are reached only through GetNetworkErrorText: a new one also needs a case there, or
// its code falls to the generic text.
DECLARE_LOCALIZED_STRING(s_NetErrorRejected, "NETERROR_REJECTED");
DECLARE_LOCALIZED_STRING(s_NetErrorHostNotReady, "NETERROR_HOSTNOTREADY");
DECLARE_LOCALIZED_STRING(s_NetErrorInvalidConRequest, "NETERROR_INVALIDCONREQUEST");
DECLARE_LOCALIZED_STRING(s_NetErrorInvalidGameData, "NETERROR_INVALIDGAMEDATA");
DECLARE_LOCALIZED_STRING(s_NetErrorInvalidVersion, "NETERROR_INVALIDVERSION");
DECLARE_LOCALIZED_STRING(s_NetErrorInvalidPassword, "NETERROR_INVALIDPASSWORD");
DECLARE_LOCALIZED_STRING(s_NetErrorGameFull, "NETERROR_GAMEFULL");
DECLARE_LOCALIZED_STRING(s_NetErrorNoConnection, "NETERROR_NOCONNECTION");
DECLARE_LOCALIZED_STRING(s_NetErrorInvalidAddress, "NETERROR_INVALIDADDRESS");
DECLARE_LOCALIZED_STRING(s_NetErrorTimedOut, "NETERROR_TIMEDOUT");
DECLARE_LOCALIZED_STRING(s_NetErrorNatError, "NETERROR_NATERROR");
DECLARE_LOCALIZED_STRING(s_NetErrorGeneric, "NETERROR_GENERIC");
DECLARE_LOCALIZED_STRING(s_NetErrorHostShutdown, "NETERROR_HOSTSHUTDOWN");

} // namespace

// Components run from 0 to 1, written as a byte value over 255: 200 becomes about 0.784 and 90
// about 0.353. The f suffixes matter, since 200 / 255 in integers would be 0.
float g_ChatMsgColorSystem[4] = {1.0f, 200.0f / 255.0f, 90.0f / 255.0f, 1.0f};
float g_ChatMsgColorNormal[4] = {220.0f / 255.0f, 228.0f / 255.0f, 240.0f / 255.0f, 1.0f};

void RegisterAppServicesLabels()
{
    // Both calls select by __FILE__, which expands to the name of this source file. A label or
    // constant entry moved to another file is no longer covered here and needs a registration from
    // its new place.
    RegisterLabelsDeclaredIn(__FILE__);
    RegisterConstantsDeclaredIn(__FILE__);
}

std::vector<float>& GetLodDistances(std::vector<float>& out, int32_t kind)
{
    // Kinds 1 to 3 pick their own row and any other value, negative ones included, gets the
    // default row 0. Kind 2 gives 800, 2000, 4500 and 10000 with the starting values, while kind 7
    // gives 600, 1500, 3500 and 8000. The range check also keeps the index inside the table.
    const float* row = s_LodDistances[kind >= 1 && kind <= 3 ? kind : 0];
    // Replaces whatever out held with a copy of exactly four values, so a later change to the
    // constants does not reach a vector filled earlier.
    out.assign(row, row + 4);
    return out;
}

const char* GetNetworkErrorText(int32_t code)
{
    // Two families of codes, NETERR_ and kNetStatus, share this switch, so their values must stay
    // distinct or the cases will not compile. Similar names do not mean the same text:
    // kNetStatusNoConnection gives the rejected label, NETERR_NOCONNECTION the no-connection one.
    switch (code) {
    case NET_OK:
    // A close from the local side is grouped with success, apart from the error labels, whereas a
    // remote close is reported as a host shutdown.
    case kNetStatusLocalClosed:
        return "";
    case kNetStatusNoConnection:
        return s_NetErrorRejected;
    case NETERR_HOSTNOTREADY:
        return s_NetErrorHostNotReady;
    case NETERR_INVALIDCONREQUEST:
        return s_NetErrorInvalidConRequest;
    case NETERR_INVALIDGAMEDATA:
        return s_NetErrorInvalidGameData;
    case NETERR_INVALIDVERSION:
        return s_NetErrorInvalidVersion;
    case NETERR_INVALIDPASSWORD:
        return s_NetErrorInvalidPassword;
    case NETERR_GAMEFULL:
        return s_NetErrorGameFull;
    case NETERR_NOCONNECTION:
        return s_NetErrorNoConnection;
    case kNetStatusRemoteClosed:
        return s_NetErrorHostShutdown;
    case NETERR_INVALIDADDRESS:
        return s_NetErrorInvalidAddress;
    case NETERR_TIMEDOUT:
        return s_NetErrorTimedOut;
    case NETERR_NATERROR:
        return s_NetErrorNatError;
    default:
        return s_NetErrorGeneric;
    }
}

void DrawPainterShape(SimplePainter* painter, const Mat4& transform, const PainterShape& shape,
                      int32_t segments)
{
    // Filled by the simple painter's drawing (the rendering issues).
}
