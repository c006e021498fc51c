/*
 * Declares shared interface texts as global pointers, so any file that includes this one reads the
 * same variables. Only the characters are const, not the pointers, which can be set to other text
 * later: read the variable when the text is needed instead of keeping a copy.
 */
#pragma once
// Texts the user interface shares everywhere ("OK", "Cancel", "Turn"...): empty
// until the string table is loaded.
extern const char* g_strCommonOk;
extern const char* g_strCommonCancel;
extern const char* g_strCommonDone;
extern const char* g_strCommonTurn;
extern const char* g_strCommonTurns;
extern const char* g_strCommonRange;
extern const char* g_strCommonPlayer;
extern const char* g_strCommonEta;
extern const char* g_strCommonFleet;
extern const char* g_strCommonDestination;
extern const char* g_strCommonUnknown;
extern const char* g_strCommonBudgetBarLeft;
extern const char* g_strCommonBudgetBarRight;
extern const char* g_strCommonDeepSpace;
extern const char* g_strCommonNodeSpace;
extern const char* g_strCommonYes;
extern const char* g_strCommonNo;
extern const char* g_strCommonNotAvail;
extern const char* g_strCommonSortBy;
extern const char* g_strCommonSend;
extern const char* g_strCommonClose;
extern const char* g_strCommonSave;
extern const char* g_strCommonEarth;
