#pragma once
// The texts of the options pages and the game setup screens, each filled from
// the string table by its label when the table is loaded (empty before).
// One place holds them all: several screens share a label (OK, Cancel, the
// default game name), and each is registered once.
#include <string>

// The options menu and its audio and display pages.
extern const char* g_strOptionsAudio;
extern const char* g_strOptionsDisplay;
extern const char* g_strOptionsDone;
extern const char* g_strOptionsAudiotitle;
extern const char* g_strOptionsSoundeffects;
extern const char* g_strOptionsSpeech;
extern const char* g_strOptionsGui;
extern const char* g_strOptionsMusic;
extern const char* g_strOptionsMastervolume;
extern const char* g_strOptionsChannels;
extern const char* g_strOptionsFrequency;
extern const char* g_strOptionsBitrate;
extern const char* g_strOptionsUsehardwareaudio;
extern const char* g_strOptionsMono;
extern const char* g_strOptionsStereo;
extern const char* g_strOptions22khz;
extern const char* g_strOptions44khz;
extern const char* g_strOptions8bits;
extern const char* g_strOptions16bits;
extern const char* g_strOptionsOk;
extern const char* g_strOptionsCancel;
extern const char* g_strOptionsDisplaytitle;
extern const char* g_strOptionsAdapter;
extern const char* g_strOptionsResolution;
extern const char* g_strOptionsFullscreen;
extern const char* g_strOptionsObjectdetail;
extern const char* g_strOptionsShaderdetail;
extern const char* g_strOptionsTexturequality;
extern const char* g_strOptionsFiltering;
extern const char* g_strOptionsNumberofstars;
extern const char* g_strOptionsParticlelodscale;
extern const char* g_strOptionsBrightness;
extern const char* g_strOptionsRecommend;
extern const char* g_strOptionsAlways;
extern const char* g_strOptionsLess;
extern const char* g_strOptionsMore;
extern const char* g_strOptionsIngamewarning;

// The game setup screens, their panels and the name and password prompts.
extern const char* g_strGamesetupCustomTitle;
extern const char* g_strGamesetupScenarioTitle;
extern const char* g_strGamesetupCreateBtn;
extern const char* g_strGamesetupCancelBtn;
extern const char* g_strGamesetupMapshapesTitle;
extern const char* g_strGamesetupShapesTitle;
extern const char* g_strGamesetupSystemCount;
extern const char* g_strGamesetupSystemDistance;
extern const char* g_strGamesetupSystemDistanceUnits;
extern const char* g_strGamesetupSystemSize;
extern const char* g_strGamesetupSystemSizeUnits;
extern const char* g_strGamesetupSystemResources;
extern const char* g_strGamesetupSystemResourcesUnits;
extern const char* g_strGamesetupSystemSuitability;
extern const char* g_strGamesetupSystemSuitabilityUnits;
extern const char* g_strGamesetupSpeciesTitle;
extern const char* g_strGamesetupSpeciesPlayerunits;
extern const char* g_strGamesetupInitsavings;
extern const char* g_strGamesetupInitcolonies;
extern const char* g_strGamesetupInittechs;
extern const char* g_strGamesetupMoneyIncomemod;
extern const char* g_strGamesetupMoneyResearchmod;
extern const char* g_strGamesetupAiEasy;
extern const char* g_strGamesetupAiNormal;
extern const char* g_strGamesetupAiDifficult;
extern const char* g_strGamesetupTimeStrategyLabel;
extern const char* g_strGamesetupTimeStrategyUnits;
extern const char* g_strGamesetupTimeStrategyMax;
extern const char* g_strGamesetupTimeCombatLabel;
extern const char* g_strGamesetupTimeCombatUnits;
extern const char* g_strGamesetupTimeQuerybaseLabel;
extern const char* g_strGamesetupTimeQuerybaseUnits;
extern const char* g_strGamesetupTimeQuerybaseMax;
extern const char* g_strGamesetupTimeQueryextraLabel;
extern const char* g_strGamesetupTimeQueryextraUnits;
extern const char* g_strGamesetupOptionsAlliances;
extern const char* g_strGamesetupOptionsTeams;
extern const char* g_strGamesetupOptionsRandomenc;
extern const char* g_strGamesetupOptionsRandomencUnits;
extern const char* g_strGamesetupOptionsLobbypass;
extern const char* g_strGamesetupOptionsChangepass;
extern const char* g_strGamesetupOptionsPlayerpass;
extern const char* g_strGamesetupOptionsEnterpasswordtext;
extern const char* g_strGamesetupNameDlgtext;
extern const char* g_strGamesetupNameDefault;
extern const char* g_strGamesetupLoadBtn;
extern const char* g_strGamesetupLoadSelect;
extern const char* g_strGamesetupLoadName;
extern const char* g_strGamesetupScenarioNumplayers;
extern const char* g_strGamesetupScenarioPagetitleDesc;
extern const char* g_strGamesetupScenarioPagetitleRules;
extern const char* g_strGamesetupScenarioPagetitleObjs;

// The sounds the audio options page plays when a volume thumb is released
// (file paths from "Data/options.txt"; empty until the file is read).
extern std::string g_TestGuiSound;
extern std::string g_TestSfxSound;
extern std::string g_TestVoiceSound;

// The frame colours of the setup screens and their dialogs ("Data/globals.txt").
extern float g_GameSetupBorderColor[4];
extern float g_GameSetupFillColor[4];
extern float g_GameSetupShadowColor[4];
