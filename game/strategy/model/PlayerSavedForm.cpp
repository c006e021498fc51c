// The server player's saved form: every field in its place, with the counts of
// its lists bounded on the way back in, and the fields older files lack read
// without the missing-label warning so that they keep their defaults.
#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"
#include "engine/core/Serializers.h"
#include "engine/core/StreamHelpers.h"
#include "engine/net/NetworkIDMap.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/MasterTechTree.h"
#include "game/defs/Tech.h"
#include "game/strategy/galaxy/StarMapNode.h"
#include "game/strategy/model/GalaxyLinks.h"
#include "game/strategy/model/PlayerHoldings.h"
#include "game/strategy/model/RecordContainers.h"
#include "game/strategy/model/ServerPlayer.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/SlotPassword.h"
#include "game/strategy/model/SpecialProjects.h"
#include "game/strategy/model/StrategySimLink.h"

namespace {

// Larger counts than these only come from a damaged or hostile file.
constexpr int32_t kMaxOwnedSystems = 100000;
constexpr int32_t kMaxDesigns = 10000;
constexpr int32_t kMaxNotes = 100000;
constexpr int32_t kMaxPerformanceRecords = 100000;
constexpr int32_t kMaxProjects = 10000;
constexpr int32_t kMaxExperience = 100000;
constexpr int32_t kMaxExcludedWeapons = 10000;

// The alliance record: three positional ints.
class TeamObject : public ISerializable {
public:
    explicit TeamObject(AllianceState& team) : m_Team(team) {}
    void Save(IDataStream& stream) override
    {
        stream.WriteInt(nullptr, m_Team.m_AllianceId);
        stream.WriteInt(nullptr, static_cast<int32_t>(m_Team.m_AllianceMask));
        stream.WriteInt(nullptr, static_cast<int32_t>(m_Team.m_NonAggressionMask));
    }
    void Load(IDataStream& stream) override
    {
        int32_t values[3] = {-1, 0, 0};
        for (int32_t& value : values) {
            if (!stream.ReadInt(nullptr, value))
                stream.MarkFailed();
        }
        m_Team.m_AllianceId = values[0];
        m_Team.m_AllianceMask = static_cast<uint32_t>(values[1]);
        m_Team.m_NonAggressionMask = static_cast<uint32_t>(values[2]);
    }

private:
    AllianceState& m_Team;
};

// A design as a child object; remembers whether it read whole.
class DesignObject : public ISerializable {
public:
    explicit DesignObject(ShipDesign& design) : m_Design(design) {}
    void Save(IDataStream& stream) override { m_Design.Save(stream); }
    void Load(IDataStream& stream) override { m_bRead = m_Design.Load(stream); }
    bool WasRead() const { return m_bRead; }

private:
    ShipDesign& m_Design;
    bool m_bRead = false;
};

bool ReadBoundedCount(IDataStream& stream, const char* label, int32_t limit, int32_t& count, const char* name)
{
    count = 0;
    if (!stream.ReadInt(label, count))
        return false;
    if (count < 0 || count > limit) {
        LogWarning("ServerPlayer::Load: %s has a bad \"%s\" count %d\n", name, label, count);
        stream.MarkFailed();
        return false;
    }
    return true;
}

uint32_t UnsignedOf(int32_t value)
{
    return static_cast<uint32_t>(value);
}

void WriteDesigns(IDataStream& stream, const char* countLabel, std::vector<ShipDesign*>& designs)
{
    stream.WriteInt(countLabel, static_cast<int32_t>(designs.size()));
    for (ShipDesign* design : designs) {
        ShipDesign empty;
        ShipDesign* written = design ? design : &empty;
        stream.WriteInt("DesID", static_cast<int32_t>(written->GetID()));
        DesignObject object(*written);
        stream.WriteObject("Des", &object);
    }
}

// Reads fields one after another. A missing field stops the rest and fails the
// player; an optional one (a field older files lack) keeps its value.
class FieldReader {
public:
    explicit FieldReader(IDataStream& stream) : m_Stream(stream) {}

    FieldReader& Int(const char* label, int32_t& value) { return Step(m_Stream.ReadInt(label, value)); }
    FieldReader& Mask(const char* label, uint32_t& value)
    {
        int32_t raw = 0;
        Step(m_Stream.ReadInt(label, raw));
        if (m_bOk)
            value = UnsignedOf(raw);
        return *this;
    }
    FieldReader& Float(const char* label, float& value) { return Step(m_Stream.ReadFloat(label, value)); }
    FieldReader& Bool(const char* label, bool& value) { return Step(m_Stream.ReadBool(label, value)); }
    FieldReader& String(const char* label, std::string& value)
    {
        return Step(StreamReadStdString(m_Stream, label, value));
    }
    FieldReader& Object(const char* label, ISerializable* object)
    {
        return Step(m_Stream.ReadObject(label, object));
    }

    // Optional fields: true when the field was there.
    bool OptionalInt(const char* label, int32_t& value)
    {
        return Optional([&] { return m_Stream.ReadInt(label, value); });
    }
    bool OptionalMask(const char* label, uint32_t& value)
    {
        int32_t raw = 0;
        if (!Optional([&] { return m_Stream.ReadInt(label, raw); }))
            return false;
        value = UnsignedOf(raw);
        return true;
    }
    bool OptionalFloat(const char* label, float& value)
    {
        return Optional([&] { return m_Stream.ReadFloat(label, value); });
    }
    bool OptionalBool(const char* label, bool& value)
    {
        return Optional([&] { return m_Stream.ReadBool(label, value); });
    }
    bool OptionalObject(const char* label, ISerializable* object)
    {
        return Optional([&] { return m_Stream.ReadObject(label, object); });
    }
    template <typename Read> bool Optional(Read&& read)
    {
        if (!Ok())
            return false;
        m_Stream.SuppressMissingLabelWarning();
        const bool found = read();
        m_bOk = !m_Stream.HasFailed();
        return found && m_bOk;
    }

    bool Ok() const { return m_bOk && !m_Stream.HasFailed(); }
    IDataStream& Stream() { return m_Stream; }

private:
    FieldReader& Step(bool read)
    {
        // Once a field is missing the rest are not asked for.
        m_bOk = m_bOk && read && !m_Stream.HasFailed();
        return *this;
    }

    IDataStream& m_Stream;
    bool m_bOk = true;
};

// Reads a list of designs: each "DesID" names the design object the game's own
// stream already made, which "Des" is read into. Without an id map (a player
// read on its own) the player makes the designs itself.
bool ReadDesigns(FieldReader& in, const char* countLabel, StrategyPlayer& player, NetworkIDMap* ids,
                 std::vector<ShipDesign*>& designs, std::vector<std::unique_ptr<ShipDesign>>& owned)
{
    int32_t count = 0;
    designs.clear();
    if (!in.Ok() || !ReadBoundedCount(in.Stream(), countLabel, kMaxDesigns, count, player.m_Name.c_str()))
        return false;
    for (int32_t i = 0; i < count; ++i) {
        int32_t id = 0;
        if (!in.Int("DesID", id).Ok())
            return false;
        std::unique_ptr<ShipDesign> made;
        ShipDesign* design = nullptr;
        if (ids) {
            design = dynamic_cast<ShipDesign*>(ids->Find(UnsignedOf(id)));
        } else {
            made = std::make_unique<ShipDesign>();
            made->m_id = UnsignedOf(id);
            design = made.get();
        }
        if (!design) {
            LogWarningLevel(2, "ServerPlayer::Load: %s has design %d that the game does not hold\n",
                            player.m_Name.c_str(), id);
            if (!in.Object("Des", nullptr).Ok())
                return false;
            continue;
        }
        DesignObject object(*design);
        if (!in.Object("Des", &object).Ok() || !object.WasRead())
            return false;
        design->m_pOwner = &player;
        design->Prepare();
        designs.push_back(design);
        if (made)
            owned.push_back(std::move(made));
    }
    return true;
}

} // namespace

void ServerPlayer::Save(IDataStream& stream)
{
    WriteSavedForm(stream, true);
}

void ServerPlayer::SaveForClient(IDataStream& stream)
{
    WriteSavedForm(stream, false);
}

void ServerPlayer::WriteSavedForm(IDataStream& stream, bool withPassword)
{
    stream.WriteObject("TechTree", m_pTechTree.get());
    stream.WriteInt("HomeSys", m_pHomeSystem ? static_cast<int32_t>(m_pHomeSystem->GetSystemID()) : 0);
    stream.WriteInt("PlyrIdx", m_PlayerIndex);
    stream.WriteString("PlryName", m_Name.c_str());
    stream.WriteInt("Species", m_Species);
    PlayerColorObject color(m_Color);
    stream.WriteObject("ClrID", &color);
    stream.WriteString("Bdg", m_Badge.c_str());
    stream.WriteString("Avt", m_Avatar.c_str());
    stream.WriteInt("Sav", m_Savings);
    stream.WriteFloat("IdealSuit", m_IdealSuitability);
    stream.WriteFloat("SuitTol", m_SuitabilityTolerance);
    stream.WriteFloat("MaxOH", m_MaxOverharvest);
    stream.WriteFloat("ResRate", m_ResearchRate);
    stream.WriteFloat("ResMod", m_ResearchModifier);
    stream.WriteFloat("ResScl", m_ResearchScale);
    stream.WriteFloat("TRM", m_TempResearchModifier);
    stream.WriteInt("TRP", m_TurnResearchBonus);
    stream.WriteInt("TRA", m_TurnResearchAdjustment);
    stream.WriteFloat("OutMod", m_OutputModifier);
    stream.WriteFloat("RebOutMod", m_RebelOutputModifier);
    stream.WriteFloat("ScOutMod", m_ScOutputModifier);
    stream.WriteFloat("IncMod", m_IncomeModifier);
    stream.WriteFloat("SensMod", m_SensorModifier);
    stream.WriteFloat("PopMod", m_PopulationModifier);
    stream.WriteInt("ExPopSys", m_ExtraPopulationPerSystem);
    stream.WriteFloat("TerraMod", m_TerraformModifier);
    stream.WriteBool("AMine", m_bAsteroidMining);
    stream.WriteFloat("MinPure", m_MiningPurity);
    stream.WriteFloat("MinRate", m_MiningRate);
    stream.WriteInt("NGts", m_NumGates);
    stream.WriteInt("PrGtTrf", m_TrafficPerGate);
    stream.WriteInt("GTraf", m_GateTraffic);
    stream.WriteFloat("CstR", m_CostR);
    stream.WriteFloat("CstE", m_CostE);
    stream.WriteFloat("CstT", m_CostT);
    stream.WriteInt("Maint", m_Maintenance);
    stream.WriteInt("Status", m_Status);
    stream.WriteBool("Elim", m_bEliminated);
    stream.WriteBool("NPC", m_bNPC);
    stream.WriteBool("RebAI", m_bRebelAI);
    stream.WriteBool("ReqCL", m_bReqCL);
    TeamObject team(m_Team);
    stream.WriteObject("Team", &team);
    stream.WriteInt("HasVac", static_cast<int32_t>(m_VaccineMask));
    stream.WriteInt("HasImm", static_cast<int32_t>(m_ImmunityMask));
    stream.WriteInt("NPTrk", static_cast<int32_t>(m_SpeciesMask));
    stream.WriteInt("HasDisc", static_cast<int32_t>(m_DiscoveredMask));
    stream.WriteInt("HasEnc", static_cast<int32_t>(m_EncounteredMask));
    stream.WriteInt("HasEng", static_cast<int32_t>(m_EngagedMask));
    stream.WriteObject("Events", &m_Events);
    NameCounterRecord names;
    names.m_Counter = m_NameCounter;
    stream.WriteObject("FNG", &names);
    stream.WriteInt("PvSav", m_PreviousSavings);
    stream.WriteBool("PvMA", m_bPvMA);
    stream.WriteBool("AIBn", m_bAIBonus);
    stream.WriteBool("CnTrd", m_bCanTrade);
    stream.WriteBool("CnRad", m_bCanCommunicate);
    stream.WriteBool("CnVItl", m_bCnVItl);
    stream.WriteFloat("pddm", m_pddm);
    stream.WriteInt("BnkWrn", m_BankruptcyWarning);
    stream.WriteInt("BnkTrn", m_BankruptcyTurn);
    stream.WriteInt("BnkPr", m_SecondSavingsLimit);
    stream.WriteInt("BnkEl", m_FirstSavingsLimit);
    stream.WriteObject("ShipRecs", &m_ShipRecords);
    stream.WriteInt("NextPrjID", m_NextProjectId);
    stream.WriteInt("plcy", m_Policy);
    // Only the salted hash is ever written, never a clear text, and only the
    // host's copies carry it.
    const bool writeHash = withPassword && IsSlotPasswordHash(m_PasswordHash);
    stream.WriteString("pswd", writeHash ? m_PasswordHash.c_str() : "");
    stream.WriteInt("lret", m_LastReturn);
    // Keeps a recent random encounter from being followed by another too soon
    // after a load.
    stream.WriteInt("LRndEnc", m_LastRandomEncounterTurn);
    stream.WriteBool("Srn", m_bSurrendered);
    stream.WriteInt("SrnTo", m_pSurrenderTo ? static_cast<int32_t>(m_pSurrenderTo->GetID()) : 0);
    stream.WriteInt("lboid", m_LastBuildOrderId);
    stream.WriteInt("lcid", static_cast<int32_t>(m_LastObjectId));
    std::string target;
    if (m_pResearchTarget)
        target = m_pResearchTarget->GetName();
    stream.WriteString("ResTNm", target.c_str());
    stream.WriteBool("ResErrRoll", m_bResearchErrorRoll);
    for (int32_t i = 0; i < 3; ++i) {
        stream.WriteFloat("ConMod", m_ConstructionModifier[i]);
        stream.WriteFloat("SavMod", m_SavingsModifier[i]);
    }
    stream.WriteInt("NumOwn", static_cast<int32_t>(m_OwnedSystemIds.size()));
    for (uint32_t id : m_OwnedSystemIds)
        stream.WriteInt("OwnId", static_cast<int32_t>(id));
    WriteDesigns(stream, "NumDes", m_Designs);
    WriteDesigns(stream, "NumLeg", m_LegacyDesigns);
    stream.WriteInt("NumNotes", static_cast<int32_t>(m_Notes.size()));
    for (auto& [key, note] : m_Notes)
        stream.WriteObject("Nts", &note);
    stream.WriteInt("NumPR", static_cast<int32_t>(m_PerformanceRecords.size()));
    for (const PerformanceRecord& record : m_PerformanceRecords) {
        stream.WriteFloat("PRm", record.m_Value);
        stream.WriteInt("PRBt", record.m_Turn);
    }
    stream.WriteBool("HasAIR", m_pAIRecord != nullptr);
    if (m_pAIRecord)
        stream.WriteObject("AIR", m_pAIRecord.get());
    stream.WriteObject("AIEnf", &m_AIEnforce);
    stream.WriteInt("NSprj", static_cast<int32_t>(m_SpecialProjects.size()));
    for (const std::unique_ptr<SpecialProject>& project : m_SpecialProjects) {
        stream.WriteInt("SprjT", project->GetKind());
        stream.WriteObject("Sprj", project.get());
    }
    stream.WriteInt("Nexp", static_cast<int32_t>(m_Experience.size()));
    for (const ExperienceEntry& entry : m_Experience) {
        stream.WriteInt("xid", entry.m_Id);
        stream.WriteInt("xmin", entry.m_Min);
        stream.WriteInt("xmax", entry.m_Max);
        stream.WriteFloat("xper", entry.m_Fraction);
    }
    stream.WriteInt("NWeapXcl", static_cast<int32_t>(m_ExcludedWeapons.size()));
    for (int32_t weapon : m_ExcludedWeapons)
        stream.WriteInt("WeapXcl", weapon);
    StreamWriteContainer(stream, "Ojvs", m_Objectives);
    StreamWriteContainer(stream, "dipstats", m_DiplomacyStats);
    stream.WriteObject("comms", &m_CommMessages);
    StreamWriteContainer(stream, "preps", m_Reports);
    StreamWriteContainer(stream, "odes", m_ObservedDesigns);
    StreamWriteContainer(stream, "owep", m_ObservedWeapons);
    StreamWriteContainer(stream, "otch", m_ObservedTechs);
    StreamWriteContainer(stream, "aid", m_Aid);
}

bool ServerPlayer::ReadSavedForm(IDataStream& stream)
{
    FieldReader in(stream);
    NetworkIDMap* ids = GetOwnerClient() ? GetOwnerClient()->GetNetworkIDMap() : nullptr;

    // A fresh tree over the master tree, read whole or not at all.
    const MasterTechTree* master = m_pTechTree ? m_pTechTree->GetMaster() : nullptr;
    if (!master && GameDefinitions::GetCurrent())
        master = GameDefinitions::GetCurrent()->GetMasterTechTree();
    auto tree = std::make_unique<TechTree>(this, master);
    // Without definitions there is no tree: a writer without them wrote none,
    // and an unlabelled stream has no frame to skip one by.
    if (master || stream.UsesLabels())
        in.Object("TechTree", master ? static_cast<ISerializable*>(tree.get()) : nullptr);
    if (master && in.Ok())
        m_pTechTree = std::move(tree);
    UpdateCombatTechs();

    int32_t homeId = 0;
    in.Int("HomeSys", homeId).Int("PlyrIdx", m_PlayerIndex);
    m_LoadedHomeSystemId = UnsignedOf(homeId);
    if (in.Ok() && (m_PlayerIndex < 0 || m_PlayerIndex >= kMaxPlayers)) {
        LogWarning("ServerPlayer::Load: player index %d is outside 0 to %d\n", m_PlayerIndex,
                   kMaxPlayers - 1);
        return LoadFailed(stream);
    }
    in.String("PlryName", m_Name).Int("Species", m_Species);
    // Older files hold the colour packed as 0xAARRGGBB.
    int32_t packed = 0;
    if (stream.UsesLabels() && in.OptionalInt("Clr", packed)) {
        const uint32_t argb = UnsignedOf(packed);
        const uint8_t alpha = static_cast<uint8_t>(argb >> 24);
        const uint8_t red = static_cast<uint8_t>(argb >> 16);
        const uint8_t green = static_cast<uint8_t>(argb >> 8);
        const uint8_t blue = static_cast<uint8_t>(argb);
        m_Color = PlayerColor();
        m_Color.m_Code[0] = PlayerColor::kCustomCode;
        m_Color.m_Code[1] = red;
        m_Color.m_Code[2] = green;
        m_Color.m_Code[3] = blue;
        m_Color.m_Red = red / 255.0f;
        m_Color.m_Green = green / 255.0f;
        m_Color.m_Blue = blue / 255.0f;
        m_Color.m_Alpha = alpha / 255.0f;
    } else {
        PlayerColorObject color(m_Color);
        in.Object("ClrID", &color);
    }
    in.String("Bdg", m_Badge).String("Avt", m_Avatar).Int("Sav", m_Savings);
    in.Float("IdealSuit", m_IdealSuitability)
        .Float("SuitTol", m_SuitabilityTolerance)
        .Float("MaxOH", m_MaxOverharvest)
        .Float("ResRate", m_ResearchRate)
        .Float("ResMod", m_ResearchModifier)
        .Float("ResScl", m_ResearchScale)
        .Float("TRM", m_TempResearchModifier)
        .Int("TRP", m_TurnResearchBonus)
        .Int("TRA", m_TurnResearchAdjustment)
        .Float("OutMod", m_OutputModifier);
    in.OptionalFloat("RebOutMod", m_RebelOutputModifier);
    in.Float("ScOutMod", m_ScOutputModifier)
        .Float("IncMod", m_IncomeModifier)
        .Float("SensMod", m_SensorModifier)
        .Float("PopMod", m_PopulationModifier);
    in.OptionalInt("ExPopSys", m_ExtraPopulationPerSystem);
    in.Float("TerraMod", m_TerraformModifier)
        .Bool("AMine", m_bAsteroidMining)
        .Float("MinPure", m_MiningPurity)
        .Float("MinRate", m_MiningRate)
        .Int("NGts", m_NumGates)
        .Int("PrGtTrf", m_TrafficPerGate)
        .Int("GTraf", m_GateTraffic)
        .Float("CstR", m_CostR)
        .Float("CstE", m_CostE)
        .Float("CstT", m_CostT);
    // A ship count older files kept here; the ships themselves say it now.
    int32_t oldShipCount = 0;
    if (stream.UsesLabels())
        in.OptionalInt("NShps", oldShipCount);
    in.Int("Maint", m_Maintenance)
        .Int("Status", m_Status)
        .Bool("Elim", m_bEliminated)
        .Bool("NPC", m_bNPC)
        .Bool("RebAI", m_bRebelAI)
        .Bool("ReqCL", m_bReqCL);
    TeamObject team(m_Team);
    in.Object("Team", &team).Mask("HasVac", m_VaccineMask);
    in.OptionalMask("HasImm", m_ImmunityMask);
    in.OptionalMask("NPTrk", m_SpeciesMask);
    in.Mask("HasDisc", m_DiscoveredMask)
        .Mask("HasEnc", m_EncounteredMask)
        .Mask("HasEng", m_EngagedMask)
        .Object("Events", &m_Events);
    NameCounterRecord names;
    in.Object("FNG", &names);
    m_NameCounter = names.m_Counter;
    in.Int("PvSav", m_PreviousSavings).Bool("PvMA", m_bPvMA).Bool("AIBn", m_bAIBonus);
    in.OptionalBool("CnTrd", m_bCanTrade);
    in.OptionalBool("CnRad", m_bCanCommunicate);
    in.OptionalBool("CnVItl", m_bCnVItl);
    in.OptionalFloat("pddm", m_pddm);
    in.Int("BnkWrn", m_BankruptcyWarning)
        .Int("BnkTrn", m_BankruptcyTurn)
        .Int("BnkPr", m_SecondSavingsLimit)
        .Int("BnkEl", m_FirstSavingsLimit)
        .Object("ShipRecs", &m_ShipRecords)
        .Int("NextPrjID", m_NextProjectId)
        .Int("plcy", m_Policy);
    std::string password;
    in.String("pswd", password);
    if (in.Ok() && !SetPasswordHashFromSave(stream, password))
        return false;
    in.OptionalInt("lret", m_LastReturn);
    in.OptionalInt("LRndEnc", m_LastRandomEncounterTurn);
    int32_t surrenderTo = 0;
    in.Bool("Srn", m_bSurrendered).Int("SrnTo", surrenderTo);
    m_LoadedSurrenderToId = UnsignedOf(surrenderTo);
    // Build order ids only move on: a smaller saved one would hand out ids twice.
    int32_t lastBuildOrderId = 0;
    if (in.OptionalInt("lboid", lastBuildOrderId) && lastBuildOrderId > m_LastBuildOrderId)
        m_LastBuildOrderId = lastBuildOrderId;
    int32_t lastObjectId = 0;
    if (in.OptionalInt("lcid", lastObjectId))
        m_LastObjectId = UnsignedOf(lastObjectId);
    else
        ResetObjectIds();
    std::string target;
    in.String("ResTNm", target).Bool("ResErrRoll", m_bResearchErrorRoll);
    // The tech must be one of the player's own tree.
    m_pResearchTarget = nullptr;
    if (!target.empty() && m_pTechTree && m_pTechTree->GetMaster()) {
        Tech* tech = m_pTechTree->GetMaster()->FindTech(target.c_str());
        if (tech && m_pTechTree->IsInTree(tech))
            m_pResearchTarget = tech;
    }
    for (int32_t i = 0; i < 3; ++i)
        in.Float("ConMod", m_ConstructionModifier[i]).Float("SavMod", m_SavingsModifier[i]);

    int32_t count = 0;
    m_OwnedSystemIds.clear();
    if (!in.Ok() || !ReadBoundedCount(stream, "NumOwn", kMaxOwnedSystems, count, m_Name.c_str()))
        return LoadFailed(stream);
    for (int32_t i = 0; i < count && in.Ok(); ++i) {
        int32_t id = 0;
        if (in.Int("OwnId", id).Ok())
            m_OwnedSystemIds.push_back(UnsignedOf(id));
    }
    m_LoadedDesigns.clear();
    if (!ReadDesigns(in, "NumDes", *this, ids, m_Designs, m_LoadedDesigns) ||
        !ReadDesigns(in, "NumLeg", *this, ids, m_LegacyDesigns, m_LoadedDesigns))
        return LoadFailed(stream);

    m_Notes.clear();
    if (!in.Ok() || !ReadBoundedCount(stream, "NumNotes", kMaxNotes, count, m_Name.c_str()))
        return LoadFailed(stream);
    for (int32_t i = 0; i < count && in.Ok(); ++i) {
        PlayerNote note;
        // A later note on the same object replaces an earlier one.
        if (in.Object("Nts", &note).Ok())
            m_Notes[note.m_SystemId] = note;
    }
    m_PerformanceRecords.clear();
    if (!in.Ok() || !ReadBoundedCount(stream, "NumPR", kMaxPerformanceRecords, count, m_Name.c_str()))
        return LoadFailed(stream);
    for (int32_t i = 0; i < count && in.Ok(); ++i) {
        PerformanceRecord record;
        if (in.Float("PRm", record.m_Value).Int("PRBt", record.m_Turn).Ok())
            m_PerformanceRecords.push_back(record);
    }
    bool hasAIRecord = false;
    in.Bool("HasAIR", hasAIRecord);
    m_pAIRecord.reset();
    if (hasAIRecord && in.Ok()) {
        auto record = std::make_unique<AIRecord>();
        if (in.Object("AIR", record.get()).Ok()) {
            record->BindPlayer(this);
            m_pAIRecord = std::move(record);
        }
    }
    m_AIEnforce.Clear();
    in.OptionalObject("AIEnf", &m_AIEnforce);

    m_SpecialProjects.clear();
    if (!in.Ok() || !ReadBoundedCount(stream, "NSprj", kMaxProjects, count, m_Name.c_str()))
        return LoadFailed(stream);
    for (int32_t i = 0; i < count && in.Ok(); ++i) {
        int32_t kind = -1;
        if (!in.Int("SprjT", kind).Ok())
            break;
        std::unique_ptr<SpecialProject> project = CreateSpecialProject(kind, this);
        if (!project) {
            // A kind this build does not know: the project is left out.
            LogWarningLevel(2, "ServerPlayer::Load: %s has a special project of unknown kind %d, skipped\n",
                            m_Name.c_str(), kind);
            in.Object("Sprj", nullptr);
            continue;
        }
        if (in.Object("Sprj", project.get()).Ok())
            m_SpecialProjects.push_back(std::move(project));
    }
    m_Experience.clear();
    if (!in.Ok() || !ReadBoundedCount(stream, "Nexp", kMaxExperience, count, m_Name.c_str()))
        return LoadFailed(stream);
    for (int32_t i = 0; i < count && in.Ok(); ++i) {
        ExperienceEntry entry;
        if (in.Int("xid", entry.m_Id)
                .Int("xmin", entry.m_Min)
                .Int("xmax", entry.m_Max)
                .Float("xper", entry.m_Fraction)
                .Ok())
            m_Experience.push_back(entry);
    }
    m_ExcludedWeapons.clear();
    if (!in.Ok() || !ReadBoundedCount(stream, "NWeapXcl", kMaxExcludedWeapons, count, m_Name.c_str()))
        return LoadFailed(stream);
    for (int32_t i = 0; i < count && in.Ok(); ++i) {
        int32_t weapon = 0;
        if (in.Int("WeapXcl", weapon).Ok())
            m_ExcludedWeapons.push_back(weapon);
    }
    // The lists at the end came one by one in later versions; each may be absent.
    in.Optional([&] { return StreamReadContainer(stream, "Ojvs", &m_Objectives); });
    in.Optional([&] { return StreamReadContainer(stream, "dipstats", &m_DiplomacyStats); });
    in.OptionalObject("comms", &m_CommMessages);
    in.Optional([&] { return StreamReadContainer(stream, "preps", &m_Reports); });
    in.Optional([&] { return StreamReadContainer(stream, "odes", &m_ObservedDesigns); });
    in.Optional([&] { return StreamReadContainer(stream, "owep", &m_ObservedWeapons); });
    in.Optional([&] { return StreamReadContainer(stream, "otch", &m_ObservedTechs); });
    in.Optional([&] { return StreamReadContainer(stream, "aid", &m_Aid); });
    if (!in.Ok())
        return LoadFailed(stream);
    ResolveReferences();
    return true;
}

void ServerPlayer::ResolveReferences()
{
    IStrategySim* sim = GetOwnerClient();
    const NetworkIDMap* ids = sim ? sim->GetNetworkIDMap() : nullptr;
    if (!ids)
        return;
    StarMapNode* home = ResolveMapNode(*ids, m_LoadedHomeSystemId, StarMapNode::KIND_STARSYSTEM);
    m_pHomeSystem = home ? home->AsStarSystem() : nullptr;
    m_pSurrenderTo =
        m_LoadedSurrenderToId ? dynamic_cast<StrategyPlayer*>(ids->Find(m_LoadedSurrenderToId)) : nullptr;
    m_OwnedSystems.clear();
    for (uint32_t id : m_OwnedSystemIds) {
        StarMapNode* node = ResolveMapNode(*ids, id, StarMapNode::KIND_STARSYSTEM);
        if (auto* system = dynamic_cast<IOwnedSystem*>(node))
            m_OwnedSystems.push_back(system);
    }
}

bool ServerPlayer::LoadFailed(IDataStream& stream)
{
    LogWarning("ServerPlayer::Load: the saved player %s is cut off or damaged\n", m_Name.c_str());
    stream.MarkFailed();
    return false;
}

bool ServerPlayer::SetPasswordHashFromSave(IDataStream& stream, const std::string& text)
{
    m_PasswordHash.clear();
    if (text.empty() || IsSlotPasswordHash(text)) {
        m_PasswordHash = text;
        return true;
    }
    // A hand-made file may hold a clear text: keep only its hash.
    if (!HashSlotPassword(text, m_PasswordHash)) {
        LogWarning("ServerPlayer::Load: the password of %s could not be kept\n", m_Name.c_str());
        return LoadFailed(stream);
    }
    return true;
}
