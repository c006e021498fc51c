/*
 * Holds a compile-time table of tech key strings and nothing else: no functions and no state that
 * changes. The keys are grouped by their prefix, from BIO to WEP, and stand in plain byte order,
 * so upper case sorts before lower case and CCC_AIVrus comes ahead of CCC_AdvCnC. Code that
 * includes it can walk the array and look each key up in a loaded tech tree. Keeping the order
 * when adding a key makes duplicates easy to spot, since nothing here rejects them.
 */
#pragma once
// Every tech key that the game's code, scripts, AI tables and scenario rules name
// directly. The shipped tech tree must define each of them; add a key here when
// new code starts to name one.
#include <array>
#include <string_view>

// The size is written out and must change together with the list. With one entry too many the
// array does not compile, but with one too few it does: the last element becomes an empty
// string_view, and a loop over the table would then look up an empty key. Being inline, the array
// is one object shared by all sources that include the header, and the views point at string
// literals, so they stay valid for the whole run.
inline constexpr std::array<std::string_view, 183> kReferencedTechKeys = {
    "BIO_AsPlg",    "BIO_AsPlgVac", "BIO_AtmoAd",   "BIO_Bst",      "BIO_BstVac",    "BIO_Btrans",
    "BIO_ConNan",   "BIO_EnvTail",  "BIO_GnMod",    "BIO_GrvAdpt",  "BIO_NanVir",    "BIO_Plg",
    "BIO_PlgVac",   "BIO_Root",     "BIO_RtPlg",    "BIO_RtPlgVac", "BIO_SpndAni",   "BIO_TerBac",
    "BIO_UniAnti",  "CCC_AI",       "CCC_AIAdmin",  "CCC_AIFac",    "CCC_AIFrCon",   "CCC_AISlv",
    "CCC_AIVrus",   "CCC_AdvCnC",   "CCC_AdvSens",  "CCC_ArmCom",   "CCC_BtlCmp",    "CCC_CmbtAlg",
    "CCC_ComRaid",  "CCC_DatCor",   "CCC_DatSyn",   "CCC_FTLBrdB",  "CCC_FTLCom",    "CCC_FTLEcon",
    "CCC_HoloTac",  "CCC_HypCom",   "CCC_IntSens",  "CCC_NdTrkHum", "CCC_NdTrkVar",  "CCC_QntChaf",
    "CCC_SnsJam",   "CCC_SpJam",    "CCC_SpyBm",    "CCC_TrnsHum",  "CCC_TrnsRed",   "CCC_TrnsRez",
    "CCC_TrnsRor",  "CCC_TrnsVar",  "DRV_AntiMat",  "DRV_FarCast",  "DRV_Fissn",     "DRV_Flicker",
    "DRV_Fusn",     "DRV_GatAmp",   "DRV_Hyper",    "DRV_HyprFld",  "DRV_ImpStWrp",  "DRV_IncThrst",
    "DRV_LRFiss",   "DRV_LRFusn",   "DRV_McrFlkr",  "DRV_McroFus",  "DRV_NodFoc",    "DRV_NodPath",
    "DRV_Node",     "DRV_PlsFiss",  "DRV_PlsmFoc",  "DRV_Rad",      "DRV_RecFiss",   "DRV_Rend",
    "DRV_Rip",      "DRV_Rmscps",   "DRV_SmlFus",   "DRV_StrWrp",   "DRV_TpGate",    "DRV_Warp",
    "IND_AdmAly",   "IND_ArcCon",   "IND_AstMine",  "IND_AtProc",   "IND_BrdPod",    "IND_CruisCon",
    "IND_CyberInt", "IND_Decon",    "IND_DreadCon", "IND_EleNans",  "IND_ExpSys",    "IND_GravCon",
    "IND_HrdStrct", "IND_HvyPlat",  "IND_ImpRfCt",  "IND_MagLat",   "IND_MsMine",    "IND_OrbDry",
    "IND_OrbFound", "IND_PlyAlloy", "IND_PredGun",  "IND_QrkRes",   "IND_RefCoat",   "IND_SlvgTech",
    "IND_SpnlMnt",  "IND_StlthArm", "IND_TrctBm",   "IND_TrpSat",   "IND_Waldo",     "SLD_Clk",
    "SLD_Def",      "SLD_ErgAb",    "SLD_GrvShld",  "SLD_ImpClk",   "SLD_Intang",    "SLD_MesShld",
    "SLD_MkFour",   "SLD_MkOne",    "SLD_MkThree",  "SLD_MkTwo",    "WEP_AMProj",    "WEP_APRtech",
    "WEP_AmCan",    "WEP_AmMine",   "WEP_AmTrp",    "WEP_AmWhd",    "WEP_BrstrDrvr", "WEP_ClkMine",
    "WEP_CorMsl",   "WEP_CtngBm",   "WEP_DFMsl",    "WEP_Dsrptr",   "WEP_DtAmTrp",   "WEP_DtFsTrp",
    "WEP_EmPulse",  "WEP_Emitr",    "WEP_ErgDrain", "WEP_FusCan",   "WEP_FusMine",   "WEP_FusProj",
    "WEP_FusTrp",   "WEP_FusWhd",   "WEP_Gauss",    "WEP_GmaWhd",   "WEP_GravBm",    "WEP_GrnLas",
    "WEP_GrvMine",  "WEP_GsDrvr",   "WEP_HCLas",    "WEP_HvyACan",  "WEP_HvyDrvr",   "WEP_HvyEmitr",
    "WEP_HvyFCan",  "WEP_HvyPCan",  "WEP_ImpMine",  "WEP_Lancer",   "WEP_LpMine",    "WEP_LtEmitr",
    "WEP_MasDrvr",  "WEP_MesBm",    "WEP_NanMsl",   "WEP_NdMsl",    "WEP_NeutBm",    "WEP_NeutRnd",
    "WEP_NukMine",  "WEP_NukeWhd",  "WEP_Nukes",    "WEP_PDPhas",   "WEP_PDtech",    "WEP_Phas",
    "WEP_PhotTrp",  "WEP_PlsPhas",  "WEP_PlsTrp",   "WEP_PlsmCan",  "WEP_PlsmProj",  "WEP_PlsmTrp",
    "WEP_PosiBm",   "WEP_PrtBm",    "WEP_RedLas",   "WEP_SgeDrvr",  "WEP_ShldDrvr",  "WEP_ThmpDrvr",
    "WEP_UvLas",    "WEP_VRFtech",  "WEP_XryLas",
};
