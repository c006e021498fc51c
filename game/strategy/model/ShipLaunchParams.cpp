#include "game/strategy/model/ShipLaunchParams.h"

#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"
#include "engine/core/Serializers.h"
#include "engine/core/StreamHelpers.h"
#include "game/strategy/model/GalaxyLinks.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"

namespace {

// The technology mask as a child object of two ints (low, high).
class TechMaskSerializer : public ISerializable {
public:
    explicit TechMaskSerializer(CombatTechMask& mask) : m_Mask(mask) {}
    void Save(IDataStream& stream) override
    {
        SerializeWrite(stream, m_Mask.m_Low);
        SerializeWrite(stream, m_Mask.m_High);
    }
    void Load(IDataStream& stream) override
    {
        SerializeRead(stream, m_Mask.m_Low);
        SerializeRead(stream, m_Mask.m_High);
    }

private:
    CombatTechMask& m_Mask;
};

} // namespace

void ShipSectionEntry::Save(IDataStream& stream)
{
    stream.WriteString(nullptr, m_SectionPath.c_str());
    BoxedValueVectorSerializer<int32_t> weapons(m_BankWeaponIds);
    stream.WriteObject(nullptr, &weapons);
    TechMaskSerializer mask(m_CombatTechMask);
    stream.WriteObject(nullptr, &mask);
}

void ShipSectionEntry::Load(IDataStream& stream)
{
    StreamReadStdString(stream, nullptr, m_SectionPath);
    BoxedValueVectorSerializer<int32_t> weapons(m_BankWeaponIds);
    stream.ReadObject(nullptr, &weapons);
    TechMaskSerializer mask(m_CombatTechMask);
    stream.ReadObject(nullptr, &mask);
}

void ShipLaunchParams::FillFromDesign(const ShipDesign* design, ShipLaunchParams& params)
{
    params = ShipLaunchParams();
    if (!design)
        return;
    params.m_DesignName = design->m_Blueprint.m_Name;
    params.m_DesignId = static_cast<int32_t>(design->GetID());
    params.m_bHasWeaponGroups = design->m_bWeaponGroupsValid;
    if (params.m_bHasWeaponGroups)
        params.m_WeaponGroups = design->m_WeaponGroups;

    // Only the leading run of present slots travels.
    size_t count = 0;
    while (count < ShipDesign::kSlotCount && design->m_Blueprint.m_Sections[count].IsUsed())
        ++count;
    params.m_Sections.resize(count);
    for (size_t slot = 0; slot < count; ++slot) {
        ShipSectionEntry& entry = params.m_Sections[slot];
        const SectionBlueprint& blueprint = design->m_Blueprint.m_Sections[slot];
        const SectionDictionary::Section* section = design->GetSection(static_cast<int32_t>(slot));
        entry.m_SectionPath = section ? section->m_FilePath : std::string();
        for (const std::string& option : blueprint.m_Options)
            entry.m_CombatTechMask |= CombatTechVars::FindByName(option.c_str());
        for (const GunBank& bank : blueprint.m_GunBanks)
            entry.m_BankWeaponIds.push_back(bank.m_WeaponId);
    }
}

void ShipLaunchParams::FillFromShip(const StarShip* ship, int32_t combatPlayerIndex, ShipLaunchParams& params)
{
    FillFromDesign(ship ? ship->m_pDesign : nullptr, params);
    params.m_CombatPlayerIndex = combatPlayerIndex;
    params.m_ShipId = ship ? static_cast<int32_t>(ship->GetID()) : 0;
    params.m_bSystemFlag = false;
    params.m_SystemValue = 0;
    if (!ship)
        return;
    params.m_Species = ship->m_pOwner ? ship->m_pOwner->m_Species : -1;
    params.m_Health = ship->m_Health;
    params.m_Prisoners = ship->m_PrisonerHold;
    params.m_ValuePairs.clear();
    for (const MountHealth& mount : ship->m_MountHealth)
        params.m_ValuePairs.emplace_back(mount.m_Current, mount.m_Maximum);
    params.m_bDeployed = ship->m_bDeployed;
    params.m_Range = ship->m_Range;

    if (params.m_bDeployed) {
        // A deployed ship can neither cloak nor turn intangible.
        CombatTechMask barred = CombatTechVars::FindByName("SLD_Clk");
        barred |= CombatTechVars::FindByName("SLD_Intang");
        for (ShipSectionEntry& entry : params.m_Sections) {
            entry.m_CombatTechMask.m_Low &= ~barred.m_Low;
            entry.m_CombatTechMask.m_High &= ~barred.m_High;
        }
    }
    if (const IStarSystem* system = ship->GetSystem()) {
        params.m_SystemValue = system->GetValueWord();
        params.m_bSystemFlag = (system->GetFlagWord() & 1u) != 0;
    }
}

void ShipLaunchParams::Save(IDataStream& stream)
{
    stream.WriteString(nullptr, m_DesignName.c_str());
    stream.WriteInt(nullptr, m_DesignId);
    RecordVectorSerializer<ShipSectionEntry> sections(m_Sections);
    stream.WriteObject(nullptr, &sections);
    stream.WriteInt(nullptr, static_cast<int32_t>(m_ValuePairs.size()));
    for (const auto& [first, second] : m_ValuePairs)
        StreamWriteFloatPair(stream, first, second);
    stream.WriteInt(nullptr, m_CombatPlayerIndex);
    stream.WriteInt(nullptr, m_ShipId);
    stream.WriteInt(nullptr, m_EncounterId);
    stream.WriteInt(nullptr, m_Species);
    stream.WriteInt(nullptr, m_SystemValue);
    stream.WriteObject(nullptr, &m_Health);
    stream.WriteObject(nullptr, &m_Prisoners);
    stream.WriteBool(nullptr, m_bDeployed);
    stream.WriteBool(nullptr, m_bSystemFlag);
    stream.WriteFloat(nullptr, m_Range);
    stream.WriteInt(nullptr, m_Extra);
    stream.WriteBool(nullptr, m_bHasWeaponGroups);
    if (m_bHasWeaponGroups)
        stream.WriteObject(nullptr, &m_WeaponGroups);
}

void ShipLaunchParams::Load(IDataStream& stream)
{
    StreamReadStdString(stream, nullptr, m_DesignName);
    StreamReadInt32(stream, nullptr, &m_DesignId);
    RecordVectorSerializer<ShipSectionEntry> sections(m_Sections);
    stream.ReadObject(nullptr, &sections);
    int32_t pairs = 0;
    if (StreamReadInt32(stream, nullptr, &pairs)) {
        m_ValuePairs.clear();
        if (pairs < 0 || pairs > kMaxValuePairs) {
            LogWarning("ShipLaunchParams::Load: %d value pairs is out of range; none kept.\n", pairs);
            pairs = 0;
        }
        for (int32_t i = 0; i < pairs; ++i) {
            float first = 0.0f;
            float second = 0.0f;
            if (!StreamReadFloatPair(stream, first, second)) {
                LogWarning("ShipLaunchParams::Load: the value pairs end after %d of %d.\n", i, pairs);
                break;
            }
            m_ValuePairs.emplace_back(first, second);
        }
    }
    StreamReadInt32(stream, nullptr, &m_CombatPlayerIndex);
    StreamReadInt32(stream, nullptr, &m_ShipId);
    StreamReadInt32(stream, nullptr, &m_EncounterId);
    StreamReadInt32(stream, nullptr, &m_Species);
    StreamReadInt32(stream, nullptr, &m_SystemValue);
    stream.ReadObject(nullptr, &m_Health);
    stream.ReadObject(nullptr, &m_Prisoners);
    StreamReadBool(stream, nullptr, &m_bDeployed);
    StreamReadBool(stream, nullptr, &m_bSystemFlag);
    StreamReadFloat(stream, nullptr, &m_Range);
    StreamReadInt32(stream, nullptr, &m_Extra);
    StreamReadBool(stream, nullptr, &m_bHasWeaponGroups);
    m_WeaponGroups = WeaponGroupSet();
    if (m_bHasWeaponGroups)
        stream.ReadObject(nullptr, &m_WeaponGroups);
}
