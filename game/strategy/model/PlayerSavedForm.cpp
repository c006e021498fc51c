// The server player's saved form: one field list, walked by a writer and a
// reader, with the counts of its lists bounded on the way back in and the
// fields older files lack read without the missing-label warning so that they
// keep their defaults. Any other missing field fails the player.
#include "engine/core/FieldWalk.h"
#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"
#include "engine/net/NetworkIDMap.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/MasterTechTree.h"
#include "game/defs/Tech.h"
#include "game/strategy/galaxy/StarMapNode.h"
#include "game/strategy/model/GalaxyLinks.h"
#include "game/strategy/model/PlayerHoldings.h"
#include "game/strategy/model/ServerPlayer.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/SlotPassword.h"
#include "game/strategy/model/SpecialProjects.h"
#include "game/strategy/model/StrategySimLink.h"

#include <algorithm>
#include <memory>
#include <type_traits>
#include <vector>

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
struct TeamFields {
    AllianceState& m_Team;
    template <class F> void Fields(F& f)
    {
        f.Int(nullptr, m_Team.m_AllianceId);
        f.Int(nullptr, m_Team.m_AllianceMask);
        f.Int(nullptr, m_Team.m_NonAggressionMask);
    }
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

// Reads a child object into the object given, or passes over it without one;
// as with any other field, a missing one fails the player.
void ReadRequiredObject(IDataStream& stream, const char* label, ISerializable* object)
{
    if (!stream.HasFailed() && !stream.ReadObject(label, object) && !stream.HasFailed()) {
        LogWarning("ServerPlayer::Load: field \"%s\" is missing.\n", label);
        stream.MarkFailed();
    }
}

// The colour older files hold packed as 0xAARRGGBB.
PlayerColor UnpackedColor(uint32_t argb)
{
    const uint8_t red = static_cast<uint8_t>(argb >> 16);
    const uint8_t green = static_cast<uint8_t>(argb >> 8);
    const uint8_t blue = static_cast<uint8_t>(argb);
    PlayerColor color;
    color.m_Code[0] = PlayerColor::kCustomCode;
    color.m_Code[1] = red;
    color.m_Code[2] = green;
    color.m_Code[3] = blue;
    color.m_Red = red / 255.0f;
    color.m_Green = green / 255.0f;
    color.m_Blue = blue / 255.0f;
    color.m_Alpha = static_cast<uint8_t>(argb >> 24) / 255.0f;
    return color;
}

// The design a saved "DesID" names: the design object the game's own stream
// already made, or without an id map (a player read on its own) one the player
// makes itself (into made). Null when the game does not hold it.
ShipDesign* DesignToRead(NetworkIDMap* ids, uint32_t id, std::unique_ptr<ShipDesign>& made)
{
    if (ids)
        return dynamic_cast<ShipDesign*>(ids->Find(id));
    made = std::make_unique<ShipDesign>();
    made->m_id = id;
    return made.get();
}

// A list of designs, each its id and the design as a child object. A design
// the game does not hold is passed over and left out; one read is owned by
// the player and prepared.
template <class F>
void DesignFields(F& f, const char* countLabel, ServerPlayer& player, std::vector<ShipDesign*>& designs)
{
    NetworkIDMap* ids = nullptr;
    f.LoadOnly([&] { ids = player.GetOwnerClient() ? player.GetOwnerClient()->GetNetworkIDMap() : nullptr; });
    f.List(countLabel, designs, kMaxDesigns, [&](F& each, ShipDesign*& design) {
        ShipDesign* walked = design;
        std::unique_ptr<ShipDesign> made;
        // A missing design is written as an empty one.
        each.SaveOnly([&] {
            if (!walked) {
                made = std::make_unique<ShipDesign>();
                walked = made.get();
            }
        });
        uint32_t id = walked ? walked->GetID() : 0;
        each.Int("DesID", id);
        each.LoadOnly([&](IDataStream& stream) {
            walked = stream.HasFailed() ? nullptr : DesignToRead(ids, id, made);
            if (!walked && !stream.HasFailed()) {
                LogWarningLevel(2, "ServerPlayer::Load: %s has design %d that the game does not hold\n",
                                player.m_Name.c_str(), static_cast<int32_t>(id));
                ReadRequiredObject(stream, "Des", nullptr);
            }
        });
        if (!walked)
            return;
        DesignObject object(*walked);
        // Written from its kept form while unchanged (the bytes a plain
        // write gives); read as the plain object it is.
        if constexpr (std::is_same_v<F, FieldWriter>)
            each.SaveOnly(
                [&](IDataStream& stream) { walked->m_SavedForm.Write(stream, "Des", *walked, object); });
        else
            each.Object("Des", object);
        each.LoadOnly([&](IDataStream& stream) {
            if (stream.HasFailed())
                return;
            if (!object.WasRead()) {
                stream.MarkFailed();
                return;
            }
            walked->m_pOwner = &player;
            walked->Prepare();
            design = walked;
            if (made)
                player.m_LoadedDesigns.push_back(std::move(made));
        });
    });
    f.LoadOnly([&] { std::erase(designs, nullptr); });
}

} // namespace

template <class F> void ServerPlayer::Fields(F& f, bool withPassword)
{
    // The tree goes as the player holds it (none: an empty tree, so a reader
    // with definitions finds one whatever the writer had) and is read into a
    // fresh tree over the master tree, kept only when read whole. Without
    // definitions a labelled stream skips the tree's frame; an unlabelled one
    // has no frame, so the tree is read and dropped.
    f.SaveOnly([&](IDataStream& stream) {
        TechTree none(this, nullptr);
        stream.WriteObject("TechTree", m_pTechTree ? m_pTechTree.get() : &none);
    });
    f.LoadOnly([&](IDataStream& stream) {
        const MasterTechTree* master = m_pTechTree ? m_pTechTree->GetMaster() : nullptr;
        if (!master && GameDefinitions::GetCurrent())
            master = GameDefinitions::GetCurrent()->GetMasterTechTree();
        auto tree = std::make_unique<TechTree>(this, master);
        ReadRequiredObject(stream, "TechTree",
                           master || !stream.UsesLabels() ? static_cast<ISerializable*>(tree.get())
                                                          : nullptr);
        if (master && !stream.HasFailed())
            m_pTechTree = std::move(tree);
        UpdateCombatTechs();
    });

    // References travel as network ids (0 for none) and resolve once the
    // whole player is read.
    uint32_t homeId = 0;
    f.SaveOnly([&] { homeId = m_pHomeSystem ? m_pHomeSystem->GetSystemID() : 0; });
    f.Int("HomeSys", homeId);
    f.LoadOnly([&] { m_LoadedHomeSystemId = homeId; });
    f.Int("PlyrIdx", m_PlayerIndex);
    f.LoadOnly([&](IDataStream& stream) {
        if (!stream.HasFailed() && (m_PlayerIndex < 0 || m_PlayerIndex >= kMaxPlayers)) {
            LogWarning("ServerPlayer::Load: player index %d is outside 0 to %d\n", m_PlayerIndex,
                       kMaxPlayers - 1);
            stream.MarkFailed();
        }
    });
    f.String("PlryName", m_Name);
    f.Int("Species", m_Species);
    // Older files hold the colour packed in place of the colour object.
    int32_t packed = 0;
    if (f.Legacy().Int("Clr", packed)) {
        m_Color = UnpackedColor(static_cast<uint32_t>(packed));
    } else {
        PlayerColorObject color(m_Color);
        f.Object("ClrID", color);
    }
    f.String("Bdg", m_Badge);
    f.String("Avt", m_Avatar);
    f.Int("Sav", m_Savings);
    f.Float("IdealSuit", m_IdealSuitability);
    f.Float("SuitTol", m_SuitabilityTolerance);
    f.Float("MaxOH", m_MaxOverharvest);
    f.Float("ResRate", m_ResearchRate);
    f.Float("ResMod", m_ResearchModifier);
    f.Float("ResScl", m_ResearchScale);
    f.Float("TRM", m_TempResearchModifier);
    f.Int("TRP", m_TurnResearchBonus);
    f.Int("TRA", m_TurnResearchAdjustment);
    f.Float("OutMod", m_OutputModifier);
    f.Optional().Float("RebOutMod", m_RebelOutputModifier);
    f.Float("ScOutMod", m_ScOutputModifier);
    f.Float("IncMod", m_IncomeModifier);
    f.Float("SensMod", m_SensorModifier);
    f.Float("PopMod", m_PopulationModifier);
    f.Optional().Int("ExPopSys", m_ExtraPopulationPerSystem);
    f.Float("TerraMod", m_TerraformModifier);
    f.Bool("AMine", m_bAsteroidMining);
    f.Float("MinPure", m_MiningPurity);
    f.Float("MinRate", m_MiningRate);
    f.Int("NGts", m_NumGates);
    f.Int("PrGtTrf", m_TrafficPerGate);
    f.Int("GTraf", m_GateTraffic);
    f.Float("CstR", m_CostR);
    f.Float("CstE", m_CostE);
    f.Float("CstT", m_CostT);
    // A ship count older files kept here; the ships themselves say it now.
    int32_t oldShipCount = 0;
    f.Legacy().Int("NShps", oldShipCount);
    f.Int("Maint", m_Maintenance);
    f.Int("Status", m_Status);
    f.Bool("Elim", m_bEliminated);
    f.Bool("NPC", m_bNPC);
    f.Bool("RebAI", m_bRebelAI);
    f.Bool("ReqCL", m_bReqCL);
    TeamFields team{m_Team};
    f.Object("Team", team);
    f.Int("HasVac", m_VaccineMask);
    f.Optional().Int("HasImm", m_ImmunityMask);
    f.Optional().Int("NPTrk", m_SpeciesMask);
    f.Int("HasDisc", m_DiscoveredMask);
    f.Int("HasEnc", m_EncounteredMask);
    f.Int("HasEng", m_EngagedMask);
    f.Object("Events", m_Events);
    NameCounterRecord names;
    names.m_Counter = m_NameCounter;
    f.Object("FNG", names);
    m_NameCounter = names.m_Counter;
    f.Int("PvSav", m_PreviousSavings);
    f.Bool("PvMA", m_bPvMA);
    f.Bool("AIBn", m_bAIBonus);
    f.Optional().Bool("CnTrd", m_bCanTrade);
    f.Optional().Bool("CnRad", m_bCanCommunicate);
    f.Optional().Bool("CnVItl", m_bCnVItl);
    f.Optional().Float("pddm", m_pddm);
    f.Int("BnkWrn", m_BankruptcyWarning);
    f.Int("BnkTrn", m_BankruptcyTurn);
    f.Int("BnkPr", m_SecondSavingsLimit);
    f.Int("BnkEl", m_FirstSavingsLimit);
    f.Object("ShipRecs", m_ShipRecords);
    f.Int("NextPrjID", m_NextProjectId);
    f.Int("plcy", m_Policy);
    // Only the salted hash is ever written, never a clear text, and only the
    // host's copies carry it; a clear text a hand-made file holds is kept as
    // its hash.
    std::string password;
    f.SaveOnly([&] {
        if (withPassword && IsSlotPasswordHash(m_PasswordHash))
            password = m_PasswordHash;
    });
    f.String("pswd", password);
    f.LoadOnly([&](IDataStream& stream) {
        if (!stream.HasFailed())
            SetPasswordHashFromSave(stream, password);
    });
    f.Optional().Int("lret", m_LastReturn);
    // Keeps a recent random encounter from being followed by another too soon
    // after a load.
    f.Optional().Int("LRndEnc", m_LastRandomEncounterTurn);
    f.Bool("Srn", m_bSurrendered);
    uint32_t surrenderToId = 0;
    f.SaveOnly([&] { surrenderToId = m_pSurrenderTo ? m_pSurrenderTo->GetID() : 0; });
    f.Int("SrnTo", surrenderToId);
    f.LoadOnly([&] { m_LoadedSurrenderToId = surrenderToId; });
    // Build order ids only move on: a smaller saved one would hand out ids twice.
    int32_t lastBuildOrderId = m_LastBuildOrderId;
    f.Optional().Int("lboid", lastBuildOrderId);
    f.LoadOnly([&] { m_LastBuildOrderId = std::max(m_LastBuildOrderId, lastBuildOrderId); });
    // Files without the object id counter start it afresh.
    if (!f.Optional().Int("lcid", m_LastObjectId))
        f.LoadOnly([&] { ResetObjectIds(); });
    // The research target travels by name and must be a tech of the player's
    // own tree.
    std::string target;
    f.SaveOnly([&] {
        if (m_pResearchTarget)
            target = m_pResearchTarget->GetName();
    });
    f.String("ResTNm", target);
    f.Bool("ResErrRoll", m_bResearchErrorRoll);
    f.LoadOnly([&] {
        m_pResearchTarget = nullptr;
        if (!target.empty() && m_pTechTree && m_pTechTree->GetMaster()) {
            Tech* tech = m_pTechTree->GetMaster()->FindTech(target.c_str());
            if (tech && m_pTechTree->IsInTree(tech))
                m_pResearchTarget = tech;
        }
    });
    for (int32_t i = 0; i < 3; ++i) {
        f.Float("ConMod", m_ConstructionModifier[i]);
        f.Float("SavMod", m_SavingsModifier[i]);
    }

    f.List("NumOwn", m_OwnedSystemIds, kMaxOwnedSystems,
           [](F& each, uint32_t& id) { each.Int("OwnId", id); });
    f.LoadOnly([&] { m_LoadedDesigns.clear(); });
    DesignFields(f, "NumDes", *this, m_Designs);
    DesignFields(f, "NumLeg", *this, m_LegacyDesigns);
    // A later note on the same object replaces an earlier one.
    f.Map("NumNotes", m_Notes, kMaxNotes, [](F& each, int32_t& systemId, PlayerNote& note) {
        each.Object("Nts", note);
        each.LoadOnly([&] { systemId = note.m_SystemId; });
    });
    f.List("NumPR", m_PerformanceRecords, kMaxPerformanceRecords, [](F& each, PerformanceRecord& record) {
        each.Float("PRm", record.m_Value);
        each.Int("PRBt", record.m_Turn);
    });
    bool hasAIRecord = m_pAIRecord != nullptr;
    f.Bool("HasAIR", hasAIRecord);
    f.LoadOnly([&](IDataStream& stream) {
        m_pAIRecord.reset();
        if (hasAIRecord && !stream.HasFailed())
            m_pAIRecord = std::make_unique<AIRebellionRecord>();
    });
    if (m_pAIRecord) {
        f.Object("AIR", *m_pAIRecord);
        f.LoadOnly([&](IDataStream& stream) {
            // The player's own record names the player, whatever an old
            // or damaged save says.
            if (stream.HasFailed())
                m_pAIRecord.reset();
            else
                m_pAIRecord->SetPlayerId(GetID());
        });
    }
    // Older files without the table hold none.
    f.LoadOnly([&] { m_AIEnforce.Clear(); });
    f.Optional().Object("AIEnf", m_AIEnforce);
    // A project of a kind this build does not know is passed over and left out.
    f.List("NSprj", m_SpecialProjects, kMaxProjects, [&](F& each, std::unique_ptr<SpecialProject>& project) {
        int32_t kind = project ? project->GetKind() : -1;
        each.Int("SprjT", kind);
        each.LoadOnly([&](IDataStream& stream) {
            if (stream.HasFailed())
                return;
            project = CreateSpecialProject(kind, this);
            if (!project) {
                LogWarningLevel(2,
                                "ServerPlayer::Load: %s has a special project of unknown kind %d, skipped\n",
                                m_Name.c_str(), kind);
                ReadRequiredObject(stream, "Sprj", nullptr);
            }
        });
        if (project)
            each.Object("Sprj", *project);
    });
    f.LoadOnly([&] { std::erase(m_SpecialProjects, nullptr); });
    f.List("Nexp", m_Experience, kMaxExperience, [](F& each, ExperienceEntry& entry) {
        each.Int("xid", entry.m_Id);
        each.Int("xmin", entry.m_Min);
        each.Int("xmax", entry.m_Max);
        each.Float("xper", entry.m_Fraction);
    });
    f.List("NWeapXcl", m_ExcludedWeapons, kMaxExcludedWeapons,
           [](F& each, int32_t& weapon) { each.Int("WeapXcl", weapon); });
    // The lists at the end came one by one in later versions; each may be absent.
    f.Optional().Vector("Ojvs", m_Objectives);
    f.Optional().Vector("dipstats", m_DiplomacyStats);
    f.Optional().Object("comms", m_CommMessages);
    f.Optional().Vector("preps", m_Reports);
    f.Optional().Vector("odes", m_ObservedDesigns);
    f.Optional().Vector("owep", m_ObservedWeapons);
    f.Optional().Vector("otch", m_ObservedTechs);
    f.Optional().Vector("aid", m_Aid);
}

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
    FieldWriter writer(stream);
    Fields(writer, withPassword);
}

bool ServerPlayer::ReadSavedForm(IDataStream& stream)
{
    FieldReader reader(stream, {"ServerPlayer::Load", true});
    Fields(reader);
    if (stream.HasFailed())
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
    // A hand-made file may hold a clear text: keep only its hash. Failing the
    // stream fails the player.
    if (!HashSlotPassword(text, m_PasswordHash)) {
        LogWarning("ServerPlayer::Load: the password of %s could not be kept\n", m_Name.c_str());
        stream.MarkFailed();
        return false;
    }
    return true;
}
