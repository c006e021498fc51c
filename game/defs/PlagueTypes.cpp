/*
 * Answers questions about a plague kind from two constant tables indexed by the kind's number, and
 * finds the kind again from a tech name by searching them. Kind 5 has names but no techs and no
 * preset, so the tech searches and the presets stop before it. The tables and the PlagueType
 * values must therefore keep the same order, with PLAGUE_VARU last.
 */
#include "game/defs/PlagueTypes.h"

#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"

#include <strings.h>

DECLARE_LOCALIZED_STRING(s_PlagueNameBasic, "PLAGUENAME_BASIC");
DECLARE_LOCALIZED_STRING(s_PlagueNameRetro, "PLAGUENAME_RETRO");
DECLARE_LOCALIZED_STRING(s_PlagueNameBeast, "PLAGUENAME_BEAST");
DECLARE_LOCALIZED_STRING(s_PlagueNameAssimilation, "PLAGUENAME_ASSIMILATION");
DECLARE_LOCALIZED_STRING(s_PlagueNameNano, "PLAGUENAME_NANO");
DECLARE_LOCALIZED_STRING(s_PlagueNameVaru, "PLAGUENAME_VARU");

namespace {

const char kUniversalAntidote[] = "BIO_UniAnti";

// uiName points to the label's pointer rather than to its text, so PlagueTypeUIName returns
// whatever text the label holds at the time of the call.
struct PlagueKindInfo {
    const char* name;
    const char** uiName;
    const char* weaponTech;
    const char* vaccineTech;
};

const PlagueKindInfo kKinds[PLAGUE_TYPE_COUNT] = {
    {"Plague", &s_PlagueNameBasic, "BIO_Plg", "BIO_PlgVac"},
    {"RetroPlague", &s_PlagueNameRetro, "BIO_RtPlg", "BIO_RtPlgVac"},
    {"BeastPlague", &s_PlagueNameBeast, "BIO_Bst", "BIO_BstVac"},
    {"AssimPlague", &s_PlagueNameAssimilation, "BIO_AsPlg", "BIO_AsPlgVac"},
    {"NanoPlague", &s_PlagueNameNano, "BIO_NanVir", "BIO_ConNan"},
    {"VaruPlague", &s_PlagueNameVaru, "", ""},
};

// Kinds 0 to 4 in table order: spread, growth, infected deaths, uninfected
// deaths, containment, flag B, halts growth, drag.
const PlagueParams kPresets[PLAGUE_VARU] = {
    {0.1f, 0.25f, 1.0f, 0.0f, 0.35f, false, true, 0.0f}, {0.1f, 0.65f, 1.0f, 0.0f, 0.1f, false, true, 0.0f},
    {0.15f, 0.55f, 1.0f, 0.0f, 0.2f, true, true, 0.01f}, {0.1f, 1.0f, 0.5f, 0.25f, 0.15f, true, true, 0.01f},
    {0.1f, 0.25f, 1.0f, 0.0f, 0.35f, true, true, 0.03f},
};

bool IsKind(int32_t kind)
{
    return kind >= 0 && kind < PLAGUE_TYPE_COUNT;
}

} // namespace

const char* PlagueTypeName(int32_t kind)
{
    if (!IsKind(kind)) {
        LogWarningLevel(2, "PlagueToString does not recognize plague type %d.\n", kind);
        return "";
    }
    return kKinds[kind].name;
}

const char* PlagueTypeUIName(int32_t kind)
{
    if (!IsKind(kind)) {
        LogWarningLevel(2, "PlagueToStringUI does not recognize plague type %d.\n", kind);
        return "";
    }
    return *kKinds[kind].uiName;
}

const char* PlagueWeaponTech(int32_t kind)
{
    return IsKind(kind) ? kKinds[kind].weaponTech : "";
}

int32_t PlagueTypeFromTech(const char* techName)
{
    if (!techName || !*techName)
        return -1;
    // Stops before kind 5, whose tech is an empty string. Case is ignored, so "bio_plg" gives 0.
    for (int32_t kind = 0; kind < PLAGUE_VARU; ++kind) {
        if (strcasecmp(techName, kKinds[kind].weaponTech) == 0)
            return kind;
    }
    return -1;
}

const char* PlagueVaccineTech(int32_t kind)
{
    return IsKind(kind) ? kKinds[kind].vaccineTech : kUniversalAntidote;
}

const char* GetUniversalAntidoteTech()
{
    return kUniversalAntidote;
}

bool IsVaccineTech(const char* techName, uint32_t* mask)
{
    // Cleared first so that every failing path leaves 0 rather than the caller's old value.
    if (mask)
        *mask = 0;
    if (!techName || !*techName)
        return false;
    if (strcasecmp(techName, kUniversalAntidote) == 0) {
        // The bits of kinds 0 to 3 make 15. Nanovirus, bit 4, is not covered and needs its own
        // vaccine tech, which gives 16.
        if (mask)
            *mask = (1u << PLAGUE_BASIC) | (1u << PLAGUE_RETRO) | (1u << PLAGUE_BEAST) |
                    (1u << PLAGUE_ASSIMILATION);
        return true;
    }
    for (int32_t kind = 0; kind < PLAGUE_VARU; ++kind) {
        if (strcasecmp(techName, kKinds[kind].vaccineTech) == 0) {
            if (mask)
                *mask = 1u << kind;
            return true;
        }
    }
    return false;
}

bool PlagueParams::Preset(int32_t kind)
{
    // Resets the whole set on failure, so values from an earlier preset do not linger.
    if (kind < 0 || kind >= PLAGUE_VARU) {
        *this = PlagueParams();
        return false;
    }
    *this = kPresets[kind];
    return true;
}

void RegisterPlagueLabels()
{
    // Registration goes by this source file's name, so the label declarations above must stay in
    // the same file as this call.
    RegisterLabelsDeclaredIn(__FILE__);
}
