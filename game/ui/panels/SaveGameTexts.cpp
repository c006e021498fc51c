/*
 * Gives the save game dialog and the saved-game lists their shared texts and colours, each one a
 * plain global that other code reads directly. Static entries tie each global's address to a key,
 * and the colour entries also name a parser and a globals file. The globals have constant
 * initialisers, so they hold their defaults before any entry's constructor runs.
 * RegisterSaveGameTextsLabels then passes this source file's path to the label and constant
 * registries.
 */
#include "game/ui/panels/SaveGameTexts.h"

#include "engine/core/GlobalConsts.h"
#include "engine/core/LocalizedString.h"

const char* g_strSavegamedlgTitle = "";
const char* g_strSavegamedlgFileeditLabel = "";
const char* g_strSavegamedlgConfirmOverwrite = "";
const char* g_strSavegamedlgConfirmDelete = "";
const char* g_strSavegamedlgSaveSuccessful = "";
const char* g_strSavegamedlgSaveFailed = "";
const char* g_strGamelistItemTurn = "";
const char* g_strGamelistItemNumplayers = "";
const char* g_strGamelistBtnDelete = "";
// Colours are four floats in the order red, green, blue, alpha, so {0, 0, 0, 1} is opaque black.
float g_SavegameBorderColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
float g_SavegameFillColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};
float g_SavegameFillhlColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
float g_GamelistTabColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
float g_GameinfoFillColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};
float g_GameinfoGradientColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};

namespace {

const char kGlobalsFile[] = "Data/globals.txt";

// Each entry takes the address of the pointer, not the text, so the global itself can be pointed
// at another string.
LocalizedString s_SavegamedlgTitleEntry(&g_strSavegamedlgTitle, "SAVEGAMEDLG_TITLE");
LocalizedString s_SavegamedlgFileeditLabelEntry(&g_strSavegamedlgFileeditLabel, "SAVEGAMEDLG_FILEEDIT_LABEL");
LocalizedString s_SavegamedlgConfirmOverwriteEntry(&g_strSavegamedlgConfirmOverwrite,
                                                   "SAVEGAMEDLG_CONFIRM_OVERWRITE");
LocalizedString s_SavegamedlgConfirmDeleteEntry(&g_strSavegamedlgConfirmDelete, "SAVEGAMEDLG_CONFIRM_DELETE");
LocalizedString s_SavegamedlgSaveSuccessfulEntry(&g_strSavegamedlgSaveSuccessful,
                                                 "SAVEGAMEDLG_SAVE_SUCCESSFUL");
LocalizedString s_SavegamedlgSaveFailedEntry(&g_strSavegamedlgSaveFailed, "SAVEGAMEDLG_SAVE_FAILED");
LocalizedString s_GamelistItemTurnEntry(&g_strGamelistItemTurn, "GAMELIST_ITEM_TURN");
LocalizedString s_GamelistItemNumplayersEntry(&g_strGamelistItemNumplayers, "GAMELIST_ITEM_NUMPLAYERS");
LocalizedString s_GamelistBtnDeleteEntry(&g_strGamelistBtnDelete, "GAMELIST_BTN_DELETE");
// A colour array decays to a pointer to its first float, so its size of four is not passed on; the
// array must match what ParseConstColor handles.
GlobalConstEntry s_SavegameBorderColorEntry(g_SavegameBorderColor, "SAVEGAME_BORDER_COLOR", ParseConstColor,
                                            kGlobalsFile);
GlobalConstEntry s_SavegameFillColorEntry(g_SavegameFillColor, "SAVEGAME_FILL_COLOR", ParseConstColor,
                                          kGlobalsFile);
GlobalConstEntry s_SavegameFillhlColorEntry(g_SavegameFillhlColor, "SAVEGAME_FILLHL_COLOR", ParseConstColor,
                                            kGlobalsFile);
GlobalConstEntry s_GamelistTabColorEntry(g_GamelistTabColor, "GAMELIST_TAB_COLOR", ParseConstColor,
                                         kGlobalsFile);
GlobalConstEntry s_GameinfoFillColorEntry(g_GameinfoFillColor, "GAMEINFO_FILL_COLOR", ParseConstColor,
                                          kGlobalsFile);
GlobalConstEntry s_GameinfoGradientColorEntry(g_GameinfoGradientColor, "GAMEINFO_GRADIENT_COLOR",
                                              ParseConstColor, kGlobalsFile);

} // namespace

void RegisterSaveGameTextsLabels()
{
    // __FILE__ has to expand in this source file, next to the entries; in a header or another
    // source it would name a different path.
    RegisterLabelsDeclaredIn(__FILE__);
    RegisterConstantsDeclaredIn(__FILE__);
}
