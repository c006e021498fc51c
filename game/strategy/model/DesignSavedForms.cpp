#include "game/strategy/model/DesignSavedForms.h"

#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"
#include "engine/core/Serializers.h"
#include "engine/core/StreamHelpers.h"
#include "engine/net/SyncLog.h"
#include "game/strategy/model/ShipBlueprint.h"
#include "game/strategy/model/ShipDesign.h"

#include <string>

namespace {

// One gun bank of "DGbnk2": a child object holding the "DW" reference.
struct GunBankIo {
    class ReferenceObject : public ISerializable {
    public:
        explicit ReferenceObject(GunBank& bank) : m_Bank(bank) {}
        void Save(IDataStream& stream) override { WeaponReference::Save(stream, m_Bank); }
        void Load(IDataStream& stream) override { WeaponReference::Load(stream, m_Bank); }

    private:
        GunBank& m_Bank;
    };

    static void Save(IDataStream& stream, const GunBank& bank)
    {
        GunBank copy = bank;
        ReferenceObject reference(copy);
        stream.WriteObject("DW", &reference);
    }
    static void Load(IDataStream& stream, GunBank& bank)
    {
        ReferenceObject reference(bank);
        if (!stream.ReadObject("DW", &reference))
            stream.MarkFailed();
    }
};

// The saved order of the three slots: command, mission, engine.
constexpr int32_t kSavedSlotOrder[ShipBlueprint::kSlotCount] = {1, 0, 2};

} // namespace

void WeaponReference::Save(IDataStream& stream, const GunBank& bank)
{
    const bool used = bank.m_WeaponId >= 0;
    stream.WriteBool("DWu", used);
    if (used)
        stream.WriteInt("DWi", bank.m_WeaponId);
    else
        stream.WriteString("DWf", bank.m_WeaponName.c_str());
}

void WeaponReference::Load(IDataStream& stream, GunBank& bank)
{
    bool used = false;
    if (!stream.ReadBool("DWu", used)) {
        stream.MarkFailed();
        return;
    }
    if (used) {
        int32_t id = 0;
        if (!stream.ReadInt("DWi", id) || id < 0) {
            stream.MarkFailed();
            return;
        }
        bank.m_WeaponId = id;
        bank.m_WeaponName.clear();
    } else {
        std::string name;
        if (!StreamReadStdString(stream, "DWf", name)) {
            stream.MarkFailed();
            return;
        }
        bank.m_WeaponId = -1;
        bank.m_WeaponName = name;
    }
}

uint32_t SyncLogWeaponName(const GunBank& bank)
{
    return SyncLog::LogBool(!bank.m_WeaponName.empty() && bank.m_WeaponName[0] != '\0', "m_Filename") ? 1u
                                                                                                      : 0u;
}

void SectionBlueprint::Save(IDataStream& stream)
{
    stream.WriteObject("DSec", &m_Key);
    StructVectorSerializer<GunBank, GunBankIo> banks(m_GunBanks);
    stream.WriteObject("DGbnk2", &banks);
    ValueVectorSerializer<std::string> options(m_Options);
    stream.WriteObject("DOpts", &options);
}

bool SectionBlueprint::Load(IDataStream& stream)
{
    SectionBlueprint loaded;
    StructVectorSerializer<GunBank, GunBankIo> banks(loaded.m_GunBanks);
    ValueVectorSerializer<std::string> options(loaded.m_Options);
    if (!stream.ReadObject("DSec", &loaded.m_Key) || !stream.ReadObject("DGbnk2", &banks) ||
        !stream.ReadObject("DOpts", &options) || stream.HasFailed()) {
        LogWarning("SectionBlueprint::Load: the section entry is incomplete\n");
        stream.MarkFailed();
        return false;
    }
    if (static_cast<int32_t>(loaded.m_GunBanks.size()) > WeaponReference::kMaxBanks ||
        static_cast<int32_t>(loaded.m_Options.size()) > WeaponReference::kMaxOptions) {
        LogWarning("SectionBlueprint::Load: %u banks and %u options are more than a section holds\n",
                   static_cast<unsigned>(loaded.m_GunBanks.size()),
                   static_cast<unsigned>(loaded.m_Options.size()));
        stream.MarkFailed();
        return false;
    }
    *this = std::move(loaded);
    return true;
}

uint32_t SectionBlueprint::SyncLogState() const
{
    uint32_t sum = static_cast<uint32_t>(SyncLog::LogInt(m_Key.m_Species, "m_SectionID.iSpecies"));
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_Key.m_Number, "m_SectionID.SubID"));
    char label[32];
    for (size_t i = 0; i < m_GunBanks.size(); ++i) {
        const GunBank& bank = m_GunBanks[i];
        snprintf(label, sizeof(label), "m_GunBanks[%u]", static_cast<unsigned>(i));
        sum += SyncLog::LogChild(
            [&bank] { return SyncLog::LogChild([&bank] { return SyncLogWeaponName(bank); }, "m_Weapon"); },
            label);
    }
    for (size_t i = 0; i < m_Options.size(); ++i) {
        snprintf(label, sizeof(label), "m_Options[%u]", static_cast<unsigned>(i));
        sum += SyncLog::LogBool(true, label) ? 1u : 0u;
    }
    return sum;
}

void ShipBlueprint::Save(IDataStream& stream)
{
    stream.WriteBool("FAIDes", m_bComputerDesign);
    stream.WriteBool("DHide", m_bHidden);
    stream.WriteString("DName", m_Name.c_str());
    for (int32_t slot : kSavedSlotOrder) {
        ObjectSerializer<SectionBlueprint> section(m_Sections[slot]);
        stream.WriteObject("DSec", &section);
    }
}

bool ShipBlueprint::Load(IDataStream& stream)
{
    ShipBlueprint loaded;
    if (!stream.ReadBool("FAIDes", loaded.m_bComputerDesign) || !stream.ReadBool("DHide", loaded.m_bHidden) ||
        !StreamReadStdString(stream, "DName", loaded.m_Name)) {
        LogWarning("ShipBlueprint::Load: the design record is incomplete\n");
        stream.MarkFailed();
        return false;
    }
    for (int32_t slot : kSavedSlotOrder) {
        ObjectSerializer<SectionBlueprint> section(loaded.m_Sections[slot]);
        if (!stream.ReadObject("DSec", &section) || stream.HasFailed()) {
            LogWarning("ShipBlueprint::Load: design \"%s\" lacks a section\n", loaded.m_Name.c_str());
            stream.MarkFailed();
            return false;
        }
    }
    *this = std::move(loaded);
    return true;
}

void ShipDesign::Save(IDataStream& stream)
{
    m_Blueprint.Save(stream);
    stream.WriteInt("Dtc", m_CreationTurn);
    stream.WriteBool("Dwgv", m_bWeaponGroupsValid);
    if (m_bWeaponGroupsValid)
        stream.WriteObject("Dwg", &m_WeaponGroups);
}

bool ShipDesign::Load(IDataStream& stream)
{
    ShipBlueprint blueprint;
    int32_t turn = 0;
    bool hasGroups = false;
    WeaponGroupSet groups;
    if (!blueprint.Load(stream) || !stream.ReadInt("Dtc", turn) || !stream.ReadBool("Dwgv", hasGroups) ||
        (hasGroups && !stream.ReadObject("Dwg", &groups)) || stream.HasFailed()) {
        LogWarning("ShipDesign::Load: the design is incomplete\n");
        stream.MarkFailed();
        return false;
    }
    m_Blueprint = std::move(blueprint);
    m_CreationTurn = turn;
    m_bWeaponGroupsValid = hasGroups;
    m_WeaponGroups = hasGroups ? groups : WeaponGroupSet();
    return true;
}
