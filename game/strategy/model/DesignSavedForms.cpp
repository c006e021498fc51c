#include "game/strategy/model/DesignSavedForms.h"

#include "engine/core/FieldWalk.h"
#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"
#include "engine/core/Serializers.h"
#include "engine/core/StreamHelpers.h"
#include "engine/net/SyncLog.h"
#include "game/defs/Weapon.h"
#include "game/defs/WeaponDictionary.h"
#include "game/strategy/model/DesignDefinitions.h"
#include "game/strategy/model/ShipBlueprint.h"
#include "game/strategy/model/ShipDesign.h"

#include <deque>
#include <string>
#include <vector>

namespace {

// A bank's "DW" weapon reference as a child object.
class WeaponReferenceObject : public ISerializable {
public:
    explicit WeaponReferenceObject(GunBank& bank) : m_Bank(bank) {}
    void Save(IDataStream& stream) override { WeaponReference::Save(stream, m_Bank); }
    void Load(IDataStream& stream) override { WeaponReference::Load(stream, m_Bank); }

private:
    GunBank& m_Bank;
};

// The bank list of older files, "DGbnk": unlabelled (bank, weapon id) pairs up
// to the object's end. The pairs stand in bank order; the bank number itself
// is not needed.
class LegacyGunBankList : public ISerializable {
public:
    // Nothing writes the old list any more.
    void Save(IDataStream&) override {}
    void Load(IDataStream& stream) override
    {
        for (;;) {
            int32_t bank = 0;
            int32_t weaponId = 0;
            stream.SuppressMissingLabelWarning();
            if (!stream.ReadInt(nullptr, bank))
                return;
            if (!stream.ReadInt(nullptr, weaponId) ||
                static_cast<int32_t>(m_Banks.size()) >= WeaponReference::kMaxBanks) {
                LogWarning("SectionBlueprint::Load: the old bank list is damaged\n");
                stream.MarkFailed();
                return;
            }
            GunBank gun;
            gun.m_WeaponId = weaponId;
            m_Banks.push_back(gun);
        }
    }

    std::vector<GunBank> m_Banks;
};

// A bank's weapon: whether an id is held, then the id or the weapon's name.
// Every field must arrive, and the bank changes only once the reference is
// whole.
struct WeaponReferenceFields {
    GunBank& m_Bank;

    template <class F> void Fields(F& f)
    {
        bool used = m_Bank.m_WeaponId >= 0;
        f.Bool("DWu", used);
        if (!f.Ok())
            return;
        if (used) {
            int32_t id = m_Bank.m_WeaponId;
            f.Int("DWi", id);
            f.LoadOnly([&](IDataStream& stream) {
                if (!f.Ok())
                    return;
                if (id < 0) {
                    stream.MarkFailed();
                    return;
                }
                m_Bank.m_WeaponId = id;
                m_Bank.m_WeaponName.clear();
            });
        } else {
            std::string name = m_Bank.m_WeaponName;
            f.String("DWf", name);
            f.LoadOnly([&] {
                if (!f.Ok())
                    return;
                m_Bank.m_WeaponId = GunBank::kNoWeaponId;
                m_Bank.m_WeaponName = name;
            });
        }
    }
};

// The saved order of the three slots: command, mission, engine.
constexpr int32_t kSavedSlotOrder[ShipBlueprint::kSlotCount] = {1, 0, 2};

} // namespace

void WeaponReference::Save(IDataStream& stream, const GunBank& bank)
{
    GunBank copy = bank;
    WeaponReferenceFields reference{copy};
    WriteFields(stream, reference);
}

void WeaponReference::Load(IDataStream& stream, GunBank& bank)
{
    WeaponReferenceFields reference{bank};
    ReadFields(stream, reference, {"WeaponReference::Load", true});
}

uint32_t SyncLogWeaponName(const GunBank& bank)
{
    return SyncLog::LogBool(!bank.m_WeaponName.empty() && bank.m_WeaponName[0] != '\0', "m_Filename") ? 1u
                                                                                                      : 0u;
}

// One bank of "DGbnk2": a child object holding its weapon reference, which
// every bank must have.
template <class F> void GunBank::Fields(F& f)
{
    WeaponReferenceObject reference(*this);
    if (!f.Object("DW", reference))
        f.LoadOnly([](IDataStream& stream) { stream.MarkFailed(); });
}

template <class F> void SectionBlueprint::Fields(F& f)
{
    f.Object("DSec", m_Key);
    // Files that still wrote "DGbnk" may lack "DGbnk2"; a positional stream
    // cannot skip a field.
    f.OptionalIfLabelled().Vector("DGbnk2", m_GunBanks);
    LegacyGunBankList legacy;
    if (f.Legacy().Object("DGbnk", legacy))
        f.LoadOnly([&] { m_GunBanks = std::move(legacy.m_Banks); });
    f.Vector("DOpts", m_Options);
}

void SectionBlueprint::Save(IDataStream& stream)
{
    WriteFields(stream, *this);
}

bool SectionBlueprint::Load(IDataStream& stream)
{
    SectionBlueprint loaded;
    if (!ReadFields(stream, loaded, {"SectionBlueprint::Load", true})) {
        LogWarning("SectionBlueprint::Load: the section entry is incomplete\n");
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

void SectionBlueprint::ResolveWeaponReferences(const WeaponDictionary* weapons)
{
    if (!weapons)
        return;
    for (GunBank& bank : m_GunBanks) {
        if (bank.HasWeaponId()) {
            if (const Weapon* weapon = weapons->FindWeaponById(bank.m_WeaponId))
                bank.m_WeaponName = weapon->m_FilePath;
        } else if (!bank.m_WeaponName.empty()) {
            // An unknown name stays a name: id 0 would be some other weapon.
            if (const Weapon* weapon = weapons->FindWeapon(bank.m_WeaponName))
                bank.m_WeaponId = weapon->m_Number;
        }
    }
}

namespace {

// The sync log keeps a label's address until its file closes: an indexed
// label is made once and kept for the run (simulation thread only).
const char* IndexedLabel(std::deque<std::string>& made, const char* stem, size_t index)
{
    while (made.size() <= index)
        made.push_back(std::string(stem) + "[" + std::to_string(made.size()) + "]");
    return made[index].c_str();
}

} // namespace

uint32_t SectionBlueprint::SyncLogState() const
{
    static std::deque<std::string> s_BankLabels;
    static std::deque<std::string> s_OptionLabels;
    uint32_t sum = static_cast<uint32_t>(SyncLog::LogInt(m_Key.m_Species, "m_SectionID.iSpecies"));
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_Key.m_Number, "m_SectionID.SubID"));
    for (size_t i = 0; i < m_GunBanks.size(); ++i) {
        const GunBank& bank = m_GunBanks[i];
        sum += SyncLog::LogChild(
            [&bank] { return SyncLog::LogChild([&bank] { return SyncLogWeaponName(bank); }, "m_Weapon"); },
            IndexedLabel(s_BankLabels, "m_GunBanks", i));
    }
    for (size_t i = 0; i < m_Options.size(); ++i)
        sum += SyncLog::LogBool(true, IndexedLabel(s_OptionLabels, "m_Options", i)) ? 1u : 0u;
    return sum;
}

template <class F> void ShipBlueprint::Fields(F& f)
{
    // Older files lack "FAIDes"; a labelled stream keeps the line it did not
    // match for the next read, so "DHide" still finds its own. A positional
    // stream cannot skip a field.
    f.OptionalIfLabelled().Bool("FAIDes", m_bComputerDesign);
    f.Bool("DHide", m_bHidden);
    f.String("DName", m_Name);
    // Each section through its own Save and Load, which checks what it read.
    for (int32_t slot : kSavedSlotOrder) {
        ObjectSerializer<SectionBlueprint> section(m_Sections[slot]);
        f.Object("DSec", section);
    }
}

void ShipBlueprint::Save(IDataStream& stream)
{
    WriteFields(stream, *this);
}

bool ShipBlueprint::Load(IDataStream& stream)
{
    return Load(stream, DesignDefinitions::Current().m_pWeapons);
}

bool ShipBlueprint::Load(IDataStream& stream, const WeaponDictionary* weapons)
{
    ShipBlueprint loaded;
    if (!ReadFields(stream, loaded, {"ShipBlueprint::Load", true})) {
        LogWarning("ShipBlueprint::Load: design \"%s\" is incomplete\n", loaded.m_Name.c_str());
        return false;
    }
    for (SectionBlueprint& section : loaded.m_Sections)
        section.ResolveWeaponReferences(weapons);
    *this = std::move(loaded);
    return true;
}

namespace {

// What a design saves after its blueprint. Loading reads it into a fresh one
// (whose weapon groups start empty, as their loading adds to them), so that a
// damaged design changes nothing.
struct DesignTail {
    int32_t m_CreationTurn = 0;
    bool m_bWeaponGroupsValid = false;
    WeaponGroupSet m_WeaponGroups;

    template <class F> void Fields(F& f)
    {
        // Older files kept a reference count here; it means nothing now.
        int32_t references = 0;
        f.Legacy().Int("DRefCnt", references);
        f.Int("Dtc", m_CreationTurn);
        f.Bool("Dwgv", m_bWeaponGroupsValid);
        if (m_bWeaponGroupsValid)
            f.Object("Dwg", m_WeaponGroups);
    }
};

} // namespace

void ShipDesign::Save(IDataStream& stream)
{
    m_Blueprint.Save(stream);
    WriteFields(stream, DesignTail{m_CreationTurn, m_bWeaponGroupsValid, m_WeaponGroups});
}

bool ShipDesign::Load(IDataStream& stream)
{
    return Load(stream, DesignDefinitions::Current().m_pWeapons);
}

bool ShipDesign::Load(IDataStream& stream, const WeaponDictionary* weapons)
{
    ShipBlueprint blueprint;
    DesignTail tail;
    if (!blueprint.Load(stream, weapons) || !ReadFields(stream, tail, {"ShipDesign::Load", true})) {
        LogWarning("ShipDesign::Load: the design is incomplete\n");
        stream.MarkFailed();
        return false;
    }
    m_Blueprint = std::move(blueprint);
    m_CreationTurn = tail.m_CreationTurn;
    m_bWeaponGroupsValid = tail.m_bWeaponGroupsValid;
    m_WeaponGroups = tail.m_WeaponGroups;
    return true;
}

namespace {

bool SameSavedSection(const SectionBlueprint& a, const SectionBlueprint& b)
{
    if (!(a.m_Key == b.m_Key) || a.m_Options != b.m_Options || a.m_GunBanks.size() != b.m_GunBanks.size())
        return false;
    for (size_t i = 0; i < a.m_GunBanks.size(); ++i)
        if (a.m_GunBanks[i].m_WeaponId != b.m_GunBanks[i].m_WeaponId ||
            a.m_GunBanks[i].m_WeaponName != b.m_GunBanks[i].m_WeaponName)
            return false;
    return true;
}

bool SameSavedBlueprint(const ShipBlueprint& a, const ShipBlueprint& b)
{
    if (a.m_bComputerDesign != b.m_bComputerDesign || a.m_bHidden != b.m_bHidden || a.m_Name != b.m_Name)
        return false;
    for (int32_t slot = 0; slot < ShipBlueprint::kSlotCount; ++slot)
        if (!SameSavedSection(a.m_Sections[slot], b.m_Sections[slot]))
            return false;
    return true;
}

} // namespace

bool DesignWrittenForm::Write(IDataStream& stream, const char* label, const ShipDesign& design,
                              ISerializable& object)
{
    if (stream.GetWrittenFormKind() == 0)
        return stream.WriteObject(label, &object);
    const bool same = m_pTakenFrom && m_pTakenFrom->m_CreationTurn == design.m_CreationTurn &&
                      m_pTakenFrom->m_bWeaponGroupsValid == design.m_bWeaponGroupsValid &&
                      m_pTakenFrom->m_WeaponGroups.Equals(design.m_WeaponGroups) &&
                      SameSavedBlueprint(m_pTakenFrom->m_Blueprint, design.m_Blueprint);
    if (!same) {
        m_Form.Clear();
        m_pTakenFrom = std::make_unique<TakenFrom>();
        m_pTakenFrom->m_Blueprint = design.m_Blueprint;
        m_pTakenFrom->m_CreationTurn = design.m_CreationTurn;
        m_pTakenFrom->m_bWeaponGroupsValid = design.m_bWeaponGroupsValid;
        m_pTakenFrom->m_WeaponGroups = design.m_WeaponGroups;
    }
    return m_Form.Write(stream, label, object);
}

void DesignWrittenForm::Clear()
{
    m_Form.Clear();
    m_pTakenFrom.reset();
}
