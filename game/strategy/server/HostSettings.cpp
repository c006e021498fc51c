/*
 * Fills the records that others read from the host's own data: the published settings from
 * HostSettings, and a browser record from one player slot. Neither function changes its source.
 */
#include "game/strategy/server/HostSettings.h"

#include "game/strategy/model/PlayerSlotList.h"

namespace {

// Species 0-5 are the playable ones; 6 stands for a random pick.
constexpr int32_t kSpeciesCount = 6;

} // namespace

void PublishedHostSettings::Assign(const HostSettings& settings)
{
    m_Id = settings.m_Id;
    m_GameName = settings.m_GameName;
    // Assigned, not OR-ed, so a reused record loses the bit once the password is gone. The switch
    // without a stored password also gives 0.
    m_Flags = settings.RequiresPassword() ? kFlagPassword : 0;
    m_Setup = settings.m_Setup;
    m_SettingsText = settings.m_SettingsText;
    m_MapShape = settings.m_MapShape;
    m_SystemCount = settings.m_SystemCount;
    m_Turn = settings.m_Turn;
    m_MaxPlayers = settings.m_MaxPlayers;
}

SlotSummary BuildSlotSummary(const PlayerSlotList& slots, int32_t index)
{
    SlotSummary summary;
    const PlayerSlotInfo* slot = slots.GetSlot(index);
    if (!slot)
        return summary;
    const int32_t species = slot->GetSpecies();
    // Only 0 to 5 pass through; a random pick, 6, is reported as -1.
    summary.m_Species = species >= 0 && species < kSpeciesCount ? species : -1;
    summary.m_Avatar = slot->GetAvatar();
    summary.m_Badge = slot->GetBadge();
    PlayerColor color;
    slot->GetColor(color);
    summary.m_Color[0] = color.m_Red;
    summary.m_Color[1] = color.m_Green;
    summary.m_Color[2] = color.m_Blue;
    summary.m_Color[3] = color.m_Alpha;
    summary.m_Name = slot->GetName();
    summary.m_Rank = slot->m_FurtherSetting;
    // Two separate flags: a slot in a third state has both false.
    summary.m_bOpen = slot->GetState() == PlayerSlotInfo::STATE_OPEN;
    summary.m_bClosed = slot->GetState() == PlayerSlotInfo::STATE_CLOSED;
    summary.m_bDead = slot->IsDead();
    return summary;
}
