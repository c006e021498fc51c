#pragma once
// Display labels that many screens share. Each text variable is filled from the
// string table of the current language when it is loaded; until then it reads
// as an empty text.

// Registers every shared label with the string table; start-up calls it
// through the library's registration function, before the table loads.
void RegisterSharedLabels();

extern const char* g_strCommonPercent;
extern const char* g_strCommonEtaStalled;
extern const char* g_strCommonEtaOneTurn;
extern const char* g_strCommonEtaNTurns;
extern const char* g_strCommonPending;
extern const char* g_strCommonSpeed;
extern const char* g_strCommonOn;
extern const char* g_strCommonOff;
extern const char* g_strCommonEnabled;
extern const char* g_strCommonDisabled;
extern const char* g_strCommonTeam;
extern const char* g_strCommon1Ship;
extern const char* g_strCommonNShips;
extern const char* g_strCommon1Turn;
extern const char* g_strCommonNTurns;
extern const char* g_strCommonMoveToTop;
extern const char* g_strCommonMoveToBottom;
extern const char* g_strChatErrCannotSend;
extern const char* g_strChatErrSystemNick;
extern const char* g_strMiscTurn;
extern const char* g_strMiscDestinationAbbr;
extern const char* g_strCommonDefaultPlayerName;
extern const char* g_strCommonGamePaused;
