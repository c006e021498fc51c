/*
 * Owns the text pointers and tunable constants that the options and game setup screens read, and
 * ties each one to a key. Each pointer is paired with a file-local entry object that receives its
 * address; the constants are bound in a similar way, with a parser and a data file. Readers use
 * the globals directly, so a screen gets whatever a global holds at the moment of reading.
 * RegisterGameSetupLabels hands this source's path to the label and constant registration calls.
 */
#include "game/ui/setup/GameSetupLabels.h"

#include "engine/core/LocalizedString.h"

// The options menu and its audio and display pages.
const char* g_strOptionsAudio = "";
// The entry takes the address of the pointer, not its value, so the pointer can be redirected
// later while readers keep using the same global. The literal is a constant initialiser, so the
// pointer is set before dynamic initialisation runs and isn't null even for an early reader.
static LocalizedString s_OptionsAudioEntry(&g_strOptionsAudio, "OPTIONS_AUDIO");
const char* g_strOptionsDisplay = "";
// Key and variable follow one pattern: each part of the key between underscores becomes a
// capitalised word, so OPTIONS_DISPLAY belongs to g_strOptionsDisplay. The key is a plain string
// that the compiler can't check, so a misspelt one still builds.
static LocalizedString s_OptionsDisplayEntry(&g_strOptionsDisplay, "OPTIONS_DISPLAY");
const char* g_strOptionsDone = "";
static LocalizedString s_OptionsDoneEntry(&g_strOptionsDone, "OPTIONS_DONE");
const char* g_strOptionsAudiotitle = "";
static LocalizedString s_OptionsAudiotitleEntry(&g_strOptionsAudiotitle, "OPTIONS_AUDIOTITLE");
const char* g_strOptionsSoundeffects = "";
static LocalizedString s_OptionsSoundeffectsEntry(&g_strOptionsSoundeffects, "OPTIONS_SOUNDEFFECTS");
const char* g_strOptionsSpeech = "";
static LocalizedString s_OptionsSpeechEntry(&g_strOptionsSpeech, "OPTIONS_SPEECH");
const char* g_strOptionsGui = "";
static LocalizedString s_OptionsGuiEntry(&g_strOptionsGui, "OPTIONS_GUI");
const char* g_strOptionsMusic = "";
static LocalizedString s_OptionsMusicEntry(&g_strOptionsMusic, "OPTIONS_MUSIC");
const char* g_strOptionsMastervolume = "";
static LocalizedString s_OptionsMastervolumeEntry(&g_strOptionsMastervolume, "OPTIONS_MASTERVOLUME");
const char* g_strOptionsChannels = "";
static LocalizedString s_OptionsChannelsEntry(&g_strOptionsChannels, "OPTIONS_CHANNELS");
const char* g_strOptionsFrequency = "";
static LocalizedString s_OptionsFrequencyEntry(&g_strOptionsFrequency, "OPTIONS_FREQUENCY");
const char* g_strOptionsBitrate = "";
static LocalizedString s_OptionsBitrateEntry(&g_strOptionsBitrate, "OPTIONS_BITRATE");
const char* g_strOptionsUsehardwareaudio = "";
// Only underscores break words. This key has one, which gives Usehardwareaudio with a single
// capital, so a search for the usual camel case spelling would miss it.
static LocalizedString s_OptionsUsehardwareaudioEntry(&g_strOptionsUsehardwareaudio,
                                                      "OPTIONS_USEHARDWAREAUDIO");
const char* g_strOptionsMono = "";
static LocalizedString s_OptionsMonoEntry(&g_strOptionsMono, "OPTIONS_MONO");
const char* g_strOptionsStereo = "";
static LocalizedString s_OptionsStereoEntry(&g_strOptionsStereo, "OPTIONS_STEREO");
const char* g_strOptions22khz = "";
// The number is only part of a key and a name; nothing here sets a sample rate. The prefix also
// keeps the C++ name valid, since an identifier can't begin with a digit.
static LocalizedString s_Options22khzEntry(&g_strOptions22khz, "OPTIONS_22KHZ");
const char* g_strOptions44khz = "";
static LocalizedString s_Options44khzEntry(&g_strOptions44khz, "OPTIONS_44KHZ");
const char* g_strOptions8bits = "";
static LocalizedString s_Options8bitsEntry(&g_strOptions8bits, "OPTIONS_8BITS");
const char* g_strOptions16bits = "";
static LocalizedString s_Options16bitsEntry(&g_strOptions16bits, "OPTIONS_16BITS");
const char* g_strOptionsOk = "";
static LocalizedString s_OptionsOkEntry(&g_strOptionsOk, "OPTIONS_OK");
const char* g_strOptionsCancel = "";
// Serves the options keys only. GameSetup takes its cancel text from GAMESETUP_CANCEL_BTN, so a
// change to this text doesn't reach that button.
static LocalizedString s_OptionsCancelEntry(&g_strOptionsCancel, "OPTIONS_CANCEL");
const char* g_strOptionsDisplaytitle = "";
static LocalizedString s_OptionsDisplaytitleEntry(&g_strOptionsDisplaytitle, "OPTIONS_DISPLAYTITLE");
const char* g_strOptionsAdapter = "";
static LocalizedString s_OptionsAdapterEntry(&g_strOptionsAdapter, "OPTIONS_ADAPTER");
const char* g_strOptionsResolution = "";
static LocalizedString s_OptionsResolutionEntry(&g_strOptionsResolution, "OPTIONS_RESOLUTION");
const char* g_strOptionsFullscreen = "";
static LocalizedString s_OptionsFullscreenEntry(&g_strOptionsFullscreen, "OPTIONS_FULLSCREEN");
const char* g_strOptionsObjectdetail = "";
static LocalizedString s_OptionsObjectdetailEntry(&g_strOptionsObjectdetail, "OPTIONS_OBJECTDETAIL");
const char* g_strOptionsShaderdetail = "";
static LocalizedString s_OptionsShaderdetailEntry(&g_strOptionsShaderdetail, "OPTIONS_SHADERDETAIL");
const char* g_strOptionsTexturequality = "";
static LocalizedString s_OptionsTexturequalityEntry(&g_strOptionsTexturequality, "OPTIONS_TEXTUREQUALITY");
const char* g_strOptionsFiltering = "";
static LocalizedString s_OptionsFilteringEntry(&g_strOptionsFiltering, "OPTIONS_FILTERING");
const char* g_strOptionsNumberofstars = "";
static LocalizedString s_OptionsNumberofstarsEntry(&g_strOptionsNumberofstars, "OPTIONS_NUMBEROFSTARS");
const char* g_strOptionsParticlelodscale = "";
static LocalizedString s_OptionsParticlelodscaleEntry(&g_strOptionsParticlelodscale,
                                                      "OPTIONS_PARTICLELODSCALE");
const char* g_strOptionsBrightness = "";
static LocalizedString s_OptionsBrightnessEntry(&g_strOptionsBrightness, "OPTIONS_BRIGHTNESS");
const char* g_strOptionsRecommend = "";
static LocalizedString s_OptionsRecommendEntry(&g_strOptionsRecommend, "OPTIONS_RECOMMEND");
const char* g_strOptionsAlways = "";
static LocalizedString s_OptionsAlwaysEntry(&g_strOptionsAlways, "OPTIONS_ALWAYS");
const char* g_strOptionsLess = "";
static LocalizedString s_OptionsLessEntry(&g_strOptionsLess, "OPTIONS_LESS");
const char* g_strOptionsMore = "";
static LocalizedString s_OptionsMoreEntry(&g_strOptionsMore, "OPTIONS_MORE");
const char* g_strOptionsIngamewarning = "";
static LocalizedString s_OptionsIngamewarningEntry(&g_strOptionsIngamewarning, "OPTIONS_INGAMEWARNING");

// The game setup screens, their panels and the name and password prompts.
const char* g_strGamesetupCustomTitle = "";
// A title given to GameSetup is read once, in its constructor, so redirecting this pointer later
// doesn't by itself change a screen that is already open.
static LocalizedString s_GamesetupCustomTitleEntry(&g_strGamesetupCustomTitle, "GAMESETUP_CUSTOM_TITLE");
const char* g_strGamesetupScenarioTitle = "";
static LocalizedString s_GamesetupScenarioTitleEntry(&g_strGamesetupScenarioTitle,
                                                     "GAMESETUP_SCENARIO_TITLE");
const char* g_strGamesetupCreateBtn = "";
// GameSetup builds its create button from this pointer in the member initialiser list, so the text
// has to be in place before a screen is constructed.
static LocalizedString s_GamesetupCreateBtnEntry(&g_strGamesetupCreateBtn, "GAMESETUP_CREATE_BTN");
const char* g_strGamesetupCancelBtn = "";
// Both buttons share the larger preferred width, so a cancel text that needs more room widens
// create as well.
static LocalizedString s_GamesetupCancelBtnEntry(&g_strGamesetupCancelBtn, "GAMESETUP_CANCEL_BTN");
const char* g_strGamesetupMapshapesTitle = "";
static LocalizedString s_GamesetupMapshapesTitleEntry(&g_strGamesetupMapshapesTitle,
                                                      "GAMESETUP_MAPSHAPES_TITLE");
const char* g_strGamesetupShapesTitle = "";
static LocalizedString s_GamesetupShapesTitleEntry(&g_strGamesetupShapesTitle, "GAMESETUP_SHAPES_TITLE");
const char* g_strGamesetupSystemCount = "";
static LocalizedString s_GamesetupSystemCountEntry(&g_strGamesetupSystemCount, "GAMESETUP_SYSTEM_COUNT");
const char* g_strGamesetupSystemDistance = "";
// Unlike the system count, the distance has a second key for its unit, as do size, resources and
// suitability. Caption and unit stay separate texts, the way EncountersRow in GameOptionsPanel
// passes one as m_Label and the other as m_UnitSuffix.
static LocalizedString s_GamesetupSystemDistanceEntry(&g_strGamesetupSystemDistance,
                                                      "GAMESETUP_SYSTEM_DISTANCE");
const char* g_strGamesetupSystemDistanceUnits = "";
static LocalizedString s_GamesetupSystemDistanceUnitsEntry(&g_strGamesetupSystemDistanceUnits,
                                                           "GAMESETUP_SYSTEM_DISTANCE_UNITS");
const char* g_strGamesetupSystemSize = "";
static LocalizedString s_GamesetupSystemSizeEntry(&g_strGamesetupSystemSize, "GAMESETUP_SYSTEM_SIZE");
const char* g_strGamesetupSystemSizeUnits = "";
static LocalizedString s_GamesetupSystemSizeUnitsEntry(&g_strGamesetupSystemSizeUnits,
                                                       "GAMESETUP_SYSTEM_SIZE_UNITS");
const char* g_strGamesetupSystemResources = "";
static LocalizedString s_GamesetupSystemResourcesEntry(&g_strGamesetupSystemResources,
                                                       "GAMESETUP_SYSTEM_RESOURCES");
const char* g_strGamesetupSystemResourcesUnits = "";
static LocalizedString s_GamesetupSystemResourcesUnitsEntry(&g_strGamesetupSystemResourcesUnits,
                                                            "GAMESETUP_SYSTEM_RESOURCES_UNITS");
const char* g_strGamesetupSystemSuitability = "";
static LocalizedString s_GamesetupSystemSuitabilityEntry(&g_strGamesetupSystemSuitability,
                                                         "GAMESETUP_SYSTEM_SUITABILITY");
const char* g_strGamesetupSystemSuitabilityUnits = "";
static LocalizedString s_GamesetupSystemSuitabilityUnitsEntry(&g_strGamesetupSystemSuitabilityUnits,
                                                              "GAMESETUP_SYSTEM_SUITABILITY_UNITS");
const char* g_strGamesetupSpeciesTitle = "";
static LocalizedString s_GamesetupSpeciesTitleEntry(&g_strGamesetupSpeciesTitle, "GAMESETUP_SPECIES_TITLE");
const char* g_strGamesetupSpeciesPlayerunits = "";
static LocalizedString s_GamesetupSpeciesPlayerunitsEntry(&g_strGamesetupSpeciesPlayerunits,
                                                          "GAMESETUP_SPECIES_PLAYERUNITS");
const char* g_strGamesetupInitsavings = "";
static LocalizedString s_GamesetupInitsavingsEntry(&g_strGamesetupInitsavings, "GAMESETUP_INITSAVINGS");
const char* g_strGamesetupInitcolonies = "";
static LocalizedString s_GamesetupInitcoloniesEntry(&g_strGamesetupInitcolonies, "GAMESETUP_INITCOLONIES");
const char* g_strGamesetupInittechs = "";
static LocalizedString s_GamesetupInittechsEntry(&g_strGamesetupInittechs, "GAMESETUP_INITTECHS");
const char* g_strGamesetupMoneyIncomemod = "";
static LocalizedString s_GamesetupMoneyIncomemodEntry(&g_strGamesetupMoneyIncomemod,
                                                      "GAMESETUP_MONEY_INCOMEMOD");
const char* g_strGamesetupMoneyResearchmod = "";
static LocalizedString s_GamesetupMoneyResearchmodEntry(&g_strGamesetupMoneyResearchmod,
                                                        "GAMESETUP_MONEY_RESEARCHMOD");
const char* g_strGamesetupAiEasy = "";
// The three AI texts are separate pointers, not an array, so code that picks one by level has to
// map the level to a pointer itself.
static LocalizedString s_GamesetupAiEasyEntry(&g_strGamesetupAiEasy, "GAMESETUP_AI_EASY");
const char* g_strGamesetupAiNormal = "";
static LocalizedString s_GamesetupAiNormalEntry(&g_strGamesetupAiNormal, "GAMESETUP_AI_NORMAL");
const char* g_strGamesetupAiDifficult = "";
static LocalizedString s_GamesetupAiDifficultEntry(&g_strGamesetupAiDifficult, "GAMESETUP_AI_DIFFICULT");
const char* g_strGamesetupTimeStrategyLabel = "";
static LocalizedString s_GamesetupTimeStrategyLabelEntry(&g_strGamesetupTimeStrategyLabel,
                                                         "GAMESETUP_TIME_STRATEGY_LABEL");
const char* g_strGamesetupTimeStrategyUnits = "";
static LocalizedString s_GamesetupTimeStrategyUnitsEntry(&g_strGamesetupTimeStrategyUnits,
                                                         "GAMESETUP_TIME_STRATEGY_UNITS");
const char* g_strGamesetupTimeStrategyMax = "";
// Strategy time and the query base have a third key ending in MAX besides label and units; combat
// time and the query extra have just the two.
static LocalizedString s_GamesetupTimeStrategyMaxEntry(&g_strGamesetupTimeStrategyMax,
                                                       "GAMESETUP_TIME_STRATEGY_MAX");
const char* g_strGamesetupTimeCombatLabel = "";
static LocalizedString s_GamesetupTimeCombatLabelEntry(&g_strGamesetupTimeCombatLabel,
                                                       "GAMESETUP_TIME_COMBAT_LABEL");
const char* g_strGamesetupTimeCombatUnits = "";
static LocalizedString s_GamesetupTimeCombatUnitsEntry(&g_strGamesetupTimeCombatUnits,
                                                       "GAMESETUP_TIME_COMBAT_UNITS");
const char* g_strGamesetupTimeQuerybaseLabel = "";
static LocalizedString s_GamesetupTimeQuerybaseLabelEntry(&g_strGamesetupTimeQuerybaseLabel,
                                                          "GAMESETUP_TIME_QUERYBASE_LABEL");
const char* g_strGamesetupTimeQuerybaseUnits = "";
static LocalizedString s_GamesetupTimeQuerybaseUnitsEntry(&g_strGamesetupTimeQuerybaseUnits,
                                                          "GAMESETUP_TIME_QUERYBASE_UNITS");
const char* g_strGamesetupTimeQuerybaseMax = "";
static LocalizedString s_GamesetupTimeQuerybaseMaxEntry(&g_strGamesetupTimeQuerybaseMax,
                                                        "GAMESETUP_TIME_QUERYBASE_MAX");
const char* g_strGamesetupTimeQueryextraLabel = "";
static LocalizedString s_GamesetupTimeQueryextraLabelEntry(&g_strGamesetupTimeQueryextraLabel,
                                                           "GAMESETUP_TIME_QUERYEXTRA_LABEL");
const char* g_strGamesetupTimeQueryextraUnits = "";
static LocalizedString s_GamesetupTimeQueryextraUnitsEntry(&g_strGamesetupTimeQueryextraUnits,
                                                           "GAMESETUP_TIME_QUERYEXTRA_UNITS");
const char* g_strGamesetupOptionsAlliances = "";
// Captions the box that GameOptionsPanel starts checked. Teams, the next label, captions one that
// starts unchecked, since the two exclude each other.
static LocalizedString s_GamesetupOptionsAlliancesEntry(&g_strGamesetupOptionsAlliances,
                                                        "GAMESETUP_OPTIONS_ALLIANCES");
const char* g_strGamesetupOptionsTeams = "";
static LocalizedString s_GamesetupOptionsTeamsEntry(&g_strGamesetupOptionsTeams, "GAMESETUP_OPTIONS_TEAMS");
const char* g_strGamesetupOptionsRandomenc = "";
// The length of this text can affect the layout: the panel caps the row at the label width plus
// the value width plus 150.
static LocalizedString s_GamesetupOptionsRandomencEntry(&g_strGamesetupOptionsRandomenc,
                                                        "GAMESETUP_OPTIONS_RANDOMENC");
const char* g_strGamesetupOptionsRandomencUnits = "";
// EncountersRow passes this on as it stands for values from 0 to 200 and adds no space, so any gap
// before the unit is not made there.
static LocalizedString s_GamesetupOptionsRandomencUnitsEntry(&g_strGamesetupOptionsRandomencUnits,
                                                             "GAMESETUP_OPTIONS_RANDOMENC_UNITS");
const char* g_strGamesetupOptionsLobbypass = "";
static LocalizedString s_GamesetupOptionsLobbypassEntry(&g_strGamesetupOptionsLobbypass,
                                                        "GAMESETUP_OPTIONS_LOBBYPASS");
const char* g_strGamesetupOptionsChangepass = "";
// The panel uses the button's preferred width as its maximum, so the button doesn't stretch across
// the panel as the checkboxes do.
static LocalizedString s_GamesetupOptionsChangepassEntry(&g_strGamesetupOptionsChangepass,
                                                         "GAMESETUP_OPTIONS_CHANGEPASS");
const char* g_strGamesetupOptionsPlayerpass = "";
static LocalizedString s_GamesetupOptionsPlayerpassEntry(&g_strGamesetupOptionsPlayerpass,
                                                         "GAMESETUP_OPTIONS_PLAYERPASS");
const char* g_strGamesetupOptionsEnterpasswordtext = "";
// OpenPasswordDialog reads this afresh for each dialog, so a changed text appears in the next one
// opened.
static LocalizedString s_GamesetupOptionsEnterpasswordtextEntry(&g_strGamesetupOptionsEnterpasswordtext,
                                                                "GAMESETUP_OPTIONS_ENTERPASSWORDTEXT");
const char* g_strGamesetupNameDlgtext = "";
// Supplies only the prompt of the name dialog; the text its field starts with is the profile name
// handed to the constructor.
static LocalizedString s_GamesetupNameDlgtextEntry(&g_strGamesetupNameDlgtext, "GAMESETUP_NAME_DLGTEXT");
const char* g_strGamesetupNameDefault = "";
static LocalizedString s_GamesetupNameDefaultEntry(&g_strGamesetupNameDefault, "GAMESETUP_NAME_DEFAULT");
const char* g_strGamesetupLoadBtn = "";
static LocalizedString s_GamesetupLoadBtnEntry(&g_strGamesetupLoadBtn, "GAMESETUP_LOAD_BTN");
const char* g_strGamesetupLoadSelect = "";
static LocalizedString s_GamesetupLoadSelectEntry(&g_strGamesetupLoadSelect, "GAMESETUP_LOAD_SELECT");
const char* g_strGamesetupLoadName = "";
static LocalizedString s_GamesetupLoadNameEntry(&g_strGamesetupLoadName, "GAMESETUP_LOAD_NAME");
const char* g_strGamesetupScenarioNumplayers = "";
static LocalizedString s_GamesetupScenarioNumplayersEntry(&g_strGamesetupScenarioNumplayers,
                                                          "GAMESETUP_SCENARIO_NUMPLAYERS");
const char* g_strGamesetupScenarioPagetitleDesc = "";
static LocalizedString s_GamesetupScenarioPagetitleDescEntry(&g_strGamesetupScenarioPagetitleDesc,
                                                             "GAMESETUP_SCENARIO_PAGETITLE_DESC");
const char* g_strGamesetupScenarioPagetitleRules = "";
static LocalizedString s_GamesetupScenarioPagetitleRulesEntry(&g_strGamesetupScenarioPagetitleRules,
                                                              "GAMESETUP_SCENARIO_PAGETITLE_RULES");
const char* g_strGamesetupScenarioPagetitleObjs = "";
static LocalizedString s_GamesetupScenarioPagetitleObjsEntry(&g_strGamesetupScenarioPagetitleObjs,
                                                             "GAMESETUP_SCENARIO_PAGETITLE_OBJS");

#include "engine/core/GlobalConsts.h"

// These strings stand above the entries that take their addresses. Within one source file, dynamic
// initialisation follows the order of definition and destruction reverses it, so the strings exist
// for as long as their entries do. Keep new strings above their entries too.
std::string g_TestGuiSound;
std::string g_TestSfxSound;
std::string g_TestVoiceSound;
// Must stay four floats long: NameDialogDesc and OpenPasswordDialog copy exactly four into a
// dialog's description. Draw methods read the array on each call instead, so a later change shows
// there at once but reaches a copied description only with the next dialog.
float g_GameSetupBorderColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
// GameSetup::Draw and GameNameDialog::Draw both fill with this, so one constant colours the screen
// and the dialog above it.
float g_GameSetupFillColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};
// The same black as the fill's default with a last component of 0.5. GameNameDialog::Draw doesn't
// read it; the shadow there uses its own constant.
float g_GameSetupShadowColor[4] = {0.0f, 0.0f, 0.0f, 0.5f};

namespace {

constexpr const char* kOptionsFile = "Data/options.txt";

// The parser has to suit the target: ParseConstString goes with a std::string here,
// ParseConstColor with four floats below.
GlobalConstEntry s_TestGuiSoundEntry(&g_TestGuiSound, "TEST_GUI_SOUND", ParseConstString, kOptionsFile);
GlobalConstEntry s_TestSfxSoundEntry(&g_TestSfxSound, "TEST_SFX_SOUND", ParseConstString, kOptionsFile);
GlobalConstEntry s_TestVoiceSoundEntry(&g_TestVoiceSound, "TEST_VOICE_SOUND", ParseConstString, kOptionsFile);
// No address operator is needed, as the array name already decays to a pointer to its first float.
// The initial values above stand until something writes to the array.
GlobalConstEntry s_BorderColorEntry(g_GameSetupBorderColor, "GAMESETUP_BORDER_COLOR", ParseConstColor,
                                    "Data/globals.txt");
GlobalConstEntry s_FillColorEntry(g_GameSetupFillColor, "GAMESETUP_FILL_COLOR", ParseConstColor,
                                  "Data/globals.txt");
GlobalConstEntry s_ShadowColorEntry(g_GameSetupShadowColor, "GAMESETUP_SHADOW_COLOR", ParseConstColor,
                                    "Data/globals.txt");

} // namespace

// __FILE__ expands to the source it is written in, so both calls name this one; moved elsewhere,
// the same lines would name another file. A label or constant defined in a different source
// therefore needs registering from there. The panels take their captions in their constructors, so
// the texts have to be loaded before the first panel is built.
void RegisterGameSetupLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
    RegisterConstantsDeclaredIn(__FILE__);
}
