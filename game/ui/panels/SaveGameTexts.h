/*
 * Declares the writable globals behind those texts and colours. They are shared by the whole
 * program, so read them when they are used rather than keeping a copied pointer that a later
 * change would leave behind.
 */
#pragma once
// The texts and colours of the save game dialog and the saved-game lists.
extern const char* g_strSavegamedlgTitle;
extern const char* g_strSavegamedlgFileeditLabel;
extern const char* g_strSavegamedlgConfirmOverwrite;
extern const char* g_strSavegamedlgConfirmDelete;
extern const char* g_strSavegamedlgSaveSuccessful;
extern const char* g_strSavegamedlgSaveFailed;
extern const char* g_strGamelistItemTurn;
extern const char* g_strGamelistItemNumplayers;
extern const char* g_strGamelistBtnDelete;
extern float g_SavegameBorderColor[4];
extern float g_SavegameFillColor[4];
extern float g_SavegameFillhlColor[4];
extern float g_GamelistTabColor[4];
extern float g_GameinfoFillColor[4];
extern float g_GameinfoGradientColor[4];

void RegisterSaveGameTextsLabels();
