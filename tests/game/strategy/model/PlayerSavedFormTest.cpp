#include "ModelFakes.h"
#include "ModelTestSupport.h"
#include "RecordTestSupport.h"
#include "engine/net/NetworkIDMap.h"
#include "game/defs/MasterTechTree.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/TechTestSupport.h"
#include "game/strategy/model/PlayerHoldings.h"
#include "game/strategy/model/ServerPlayer.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/SlotPassword.h"
#include "game/strategy/model/SpecialProjects.h"

#include <gtest/gtest.h>

namespace {

using modeltest::FakeSim;
using modeltest::FakeSystem;
using modeltest::StreamKind;

const char* const kTechText = R"(
tech { name CCC_AI family CCC }
tech { name DRV_Fissn family DRV }
)";

// A simulation whose id map holds what the game's own stream made before the
// players are read.
class IdSim : public FakeSim {
public:
    IdSim() { m_Ids.Init(4, 0, 1); }
    NetworkIDMap* GetNetworkIDMap() const override { return m_bUseIds ? &m_Ids : nullptr; }

    mutable NetworkIDMap m_Ids;
    bool m_bUseIds = false;
};

class OwnedSystem : public FakeSystem, public IOwnedSystem {
public:
    int32_t GetIncome() const override { return 0; }
    bool IsAbandoned() const override { return false; }
    int32_t GetBuildCount() const override { return 0; }
    int32_t CancelLastBuild() override { return 0; }
};

// The labels of the text form in order (first word of each line that starts
// with a letter; BEGIN and END mark objects).
std::vector<std::string> LabelsOf(const std::string& text)
{
    std::vector<std::string> labels;
    size_t at = text.find('\n');
    while (at != std::string::npos && at + 1 < text.size()) {
        const size_t start = text.find_first_not_of(" \t", at + 1);
        const size_t end = text.find_first_of(" \n", start);
        const std::string word = text.substr(start, end - start);
        if (!word.empty() && isalpha(static_cast<unsigned char>(word[0])) && word != "BEGIN" && word != "END")
            labels.push_back(word);
        at = text.find('\n', start);
    }
    return labels;
}

size_t IndexOf(const std::vector<std::string>& labels, const std::string& label)
{
    for (size_t i = 0; i < labels.size(); ++i) {
        if (labels[i] == label)
            return i;
    }
    return labels.size();
}

// The whole line that starts with the label (after its indent), or "".
std::string LineOf(const std::string& text, const std::string& label)
{
    size_t at = 0;
    while ((at = text.find(label, at)) != std::string::npos) {
        const bool lineStart = at > 0 && (text[at - 1] == '\n' || text[at - 1] == '\t');
        const char after = at + label.size() < text.size() ? text[at + label.size()] : '\n';
        if (lineStart && (after == ' ' || after == '\n')) {
            const size_t begin = text.rfind('\n', at) + 1;
            return text.substr(begin, text.find('\n', at) + 1 - begin);
        }
        at += label.size();
    }
    return "";
}

std::string Without(std::string text, const std::string& label)
{
    const std::string line = LineOf(text, label);
    EXPECT_FALSE(line.empty()) << label;
    text.erase(text.find(line), line.size());
    return text;
}

std::string Replaced(std::string text, const std::string& label, const std::string& lines)
{
    const std::string line = LineOf(text, label);
    EXPECT_FALSE(line.empty()) << label;
    text.replace(text.find(line), line.size(), lines);
    return text;
}

// Drops a labelled child object with everything inside it.
std::string WithoutObject(std::string text, const std::string& label)
{
    const std::string line = LineOf(text, label);
    EXPECT_FALSE(line.empty()) << label;
    const size_t begin = text.find(line);
    // The object's BEGIN and END lines are indented one step below its label.
    const std::string endLine = "\n" + line.substr(0, line.find_first_not_of('\t')) + "\tEND\n";
    const size_t end = text.find(endLine, begin);
    EXPECT_NE(end, std::string::npos) << label;
    text.erase(begin, end + endLine.size() - begin);
    return text;
}

class PlayerSavedFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SpeciesInfo::Init();
        techtest::LoadWarnings(kTechText, &m_pMaster);
    }

    std::unique_ptr<ServerPlayer> MakePlayer()
    {
        auto player = std::make_unique<ServerPlayer>(&m_Sim);
        player->m_PlayerIndex = 3;
        player->m_Species = 0;
        player->SetTechTree(std::make_unique<TechTree>(player.get(), m_pMaster.get()));
        Tech* fission = m_pMaster->FindTech("DRV_Fissn");
        player->GetTechTree()->AddTech(fission);
        player->m_Name = "Corva";
        player->m_Savings = 4321;
        player->m_Team.m_AllianceId = 2;
        player->m_Team.m_AllianceMask = 0x9;
        player->m_EngagedMask = 0x6;
        player->m_NameCounter = 26;
        player->m_ConstructionModifier[2] = 0.5f;
        player->m_SavingsModifier[0] = 1.5f;
        player->m_pResearchTarget = fission;
        player->m_bResearchErrorRoll = true;
        player->m_LastBuildOrderId = 30;
        player->m_LastObjectId = 0x53;
        player->m_OwnedSystemIds = {0x21, 0x31};
        player->m_ExcludedWeapons = {4, 9};
        player->m_PerformanceRecords.push_back({0.25f, 7});
        player->m_Experience.push_back({5, 1, 9, 0.5f});
        PlayerNote note;
        note.m_SystemId = 12;
        note.m_Text = "Rich belt";
        player->SetNote(note);
        auto project = std::make_unique<SystemProject>(player.get());
        project->m_SystemId = 0x41;
        project->m_Info.m_ID = 3;
        player->m_SpecialProjects.push_back(std::move(project));
        auto design = std::make_unique<ShipDesign>();
        design->m_id = 0x51;
        design->m_Blueprint.m_Name = "Warden";
        player->m_Designs.push_back(design.get());
        player->m_LoadedDesigns.push_back(std::move(design));
        player->m_Aid.emplace_back();
        player->m_Aid.back().m_RecipientId = 77;
        player->m_Aid.back().m_ResearchShare = 20;
        player->m_DiplomacyStats.emplace_back();
        player->m_Events.AddEvent(4, PlayerEvent{"Summary", "Message", "EVENT_X", 0x21, Vec3(1, 2, 3), 1, 0});
        return player;
    }
    std::unique_ptr<ServerPlayer> MakeLoaded()
    {
        auto loaded = std::make_unique<ServerPlayer>(&m_Sim);
        loaded->SetTechTree(std::make_unique<TechTree>(loaded.get(), m_pMaster.get()));
        return loaded;
    }
    // Reads the text into a fresh player; returns what ReadSavedForm said.
    bool LoadInto(ServerPlayer& player, const std::string& text, bool* streamFailed = nullptr)
    {
        TextFileStream in;
        EXPECT_TRUE(in.OpenReadBuffer(text.data(), text.size()));
        const bool read = player.ReadSavedForm(in);
        if (streamFailed)
            *streamFailed = in.HasFailed();
        return read;
    }

    std::unique_ptr<MasterTechTree> m_pMaster;
    IdSim m_Sim;
};

TEST_F(PlayerSavedFormTest, LabelsInPlace)
{
    qvtest::ScopedTempDir dir;
    auto player = MakePlayer();
    const std::vector<std::string> labels = LabelsOf(modeltest::SaveText(*player));
    EXPECT_EQ(labels.front(), "TechTree");
    // No AI record: "HasAIR" is followed straight by "AIEnf".
    const size_t hasAIR = IndexOf(labels, "HasAIR");
    ASSERT_LT(hasAIR + 1, labels.size());
    EXPECT_EQ(labels[hasAIR + 1], "AIEnf");
    EXPECT_EQ(IndexOf(labels, "AIR"), labels.size());
    // "SrnTo" is there without a surrender; the older forms are never written.
    EXPECT_LT(IndexOf(labels, "SrnTo"), labels.size());
    EXPECT_EQ(IndexOf(labels, "Clr"), labels.size());
    EXPECT_EQ(IndexOf(labels, "NShps"), labels.size());
    EXPECT_GT(IndexOf(labels, "aid"), IndexOf(labels, "otch"));
    EXPECT_GT(IndexOf(labels, "otch"), IndexOf(labels, "WeapXcl"));
    // The modifier pairs go pair by pair.
    const size_t first = IndexOf(labels, "ConMod");
    EXPECT_EQ(labels[first + 1], "SavMod");
    EXPECT_EQ(labels[first + 2], "ConMod");

    player->StartAIRebellion();
    const std::vector<std::string> withAI = LabelsOf(modeltest::SaveText(*player));
    EXPECT_EQ(withAI[IndexOf(withAI, "HasAIR") + 1], "AIR");
}

TEST_F(PlayerSavedFormTest, DefaultsOfANewPlayer)
{
    ServerPlayer player;
    EXPECT_EQ(player.m_PlayerIndex, -1);
    EXPECT_EQ(player.m_NextProjectId, 1);
    EXPECT_EQ(player.m_LastReturn, -1);
    EXPECT_EQ(player.m_Policy, 2);
    EXPECT_EQ(player.m_LastObjectId, 0xffffffffu);
    EXPECT_EQ(player.m_BankruptcyTurn, -1);
    EXPECT_EQ(player.m_FirstSavingsLimit, -2000000000);
    EXPECT_EQ(player.m_Team.m_AllianceId, -1);
    EXPECT_EQ(player.m_Color.m_Code[0], 0);
    EXPECT_EQ(player.m_Color.m_Blue, 1.0f);
    EXPECT_EQ(player.m_ProfileId, -1);
    EXPECT_TRUE(player.m_bActive);
    EXPECT_FALSE(player.IsComputerControlled());
    EXPECT_TRUE(player.m_bReqCL);
    EXPECT_TRUE(player.m_bAIBonus);
}

TEST_F(PlayerSavedFormTest, RoundTripsWithTheSameStreamAndChecksum)
{
    qvtest::ScopedTempDir dir;
    for (StreamKind kind : modeltest::kAllStreams) {
        SCOPED_TRACE(modeltest::StreamName(kind));
        auto player = MakePlayer();
        player->StartAIRebellion();
        auto loaded = MakeLoaded();
        modeltest::RoundTrip(kind, *player, *loaded);
        EXPECT_EQ(modeltest::SaveText(*loaded), modeltest::SaveText(*player));
        EXPECT_EQ(loaded->SyncLogState(), player->SyncLogState());
        EXPECT_EQ(loaded->m_pResearchTarget, m_pMaster->FindTech("DRV_Fissn"));
        EXPECT_EQ(loaded->GetNameCounter(), 26);
        EXPECT_EQ(loaded->m_LastBuildOrderId, 30);
        EXPECT_EQ(loaded->m_LastObjectId, 0x53u);
        ASSERT_EQ(loaded->m_Designs.size(), 1u);
        EXPECT_EQ(loaded->m_Designs[0]->m_Blueprint.m_Name, "Warden");
        EXPECT_EQ(loaded->m_Designs[0]->m_pOwner, loaded.get());
        ASSERT_NE(loaded->GetAIRecord(), nullptr);
        EXPECT_EQ(loaded->GetAIRecord()->GetPlayerId(), loaded->GetID());
        ASSERT_NE(loaded->m_Events.GetEvent(4, 0), nullptr);
        EXPECT_EQ(loaded->m_Events.GetEvent(4, 0)->m_Action, 1);
    }
    // The checksum sees what the players hold.
    auto player = MakePlayer();
    auto other = MakePlayer();
    EXPECT_EQ(other->SyncLogState(), player->SyncLogState());
    other->m_Savings += 1;
    EXPECT_NE(other->SyncLogState(), player->SyncLogState());
    other = MakePlayer();
    other->m_Designs[0]->m_BaseCost = 5;
    EXPECT_NE(other->SyncLogState(), player->SyncLogState());
}

TEST_F(PlayerSavedFormTest, ReferencesResolveThroughTheGamesIdMap)
{
    qvtest::ScopedTempDir dir;
    auto player = MakePlayer();
    ServerPlayer target(&m_Sim);
    OwnedSystem home, colony;
    ShipDesign design;
    m_Sim.m_Ids.Insert(&home, 0x21);
    m_Sim.m_Ids.Insert(&colony, 0x31);
    m_Sim.m_Ids.Insert(&target, 0x61);
    m_Sim.m_Ids.Insert(&design, 0x51);
    home.m_SystemId = 0x21;
    player->m_pHomeSystem = &home;
    player->SetSurrender(&target);
    player->m_LegacyDesigns.push_back(nullptr); // written as an empty design of id 0
    const std::string text = modeltest::SaveText(*player);

    m_Sim.m_bUseIds = true;
    auto loaded = MakeLoaded();
    ASSERT_TRUE(LoadInto(*loaded, text));
    EXPECT_EQ(loaded->m_pHomeSystem, &home);
    EXPECT_EQ(loaded->m_pSurrenderTo, &target);
    EXPECT_EQ(loaded->m_OwnedSystems, (std::vector<IOwnedSystem*>{&home, &colony}));
    // The design is the game's own object, read, owned and prepared; the
    // retired one of id 0 resolves to nothing and is left out.
    ASSERT_EQ(loaded->m_Designs, (std::vector<ShipDesign*>{&design}));
    EXPECT_EQ(design.m_Blueprint.m_Name, "Warden");
    EXPECT_EQ(design.m_pOwner, loaded.get());
    EXPECT_TRUE(loaded->m_LegacyDesigns.empty());
    EXPECT_TRUE(loaded->m_LoadedDesigns.empty());
    EXPECT_EQ(loaded->m_Notes.size(), 1u);

    // Ids the map does not hold give null references.
    m_Sim.m_Ids.Remove(&home);
    m_Sim.m_Ids.Remove(&target);
    auto unresolved = MakeLoaded();
    ASSERT_TRUE(LoadInto(*unresolved, text));
    EXPECT_EQ(unresolved->m_pHomeSystem, nullptr);
    EXPECT_EQ(unresolved->m_pSurrenderTo, nullptr);
    EXPECT_EQ(unresolved->m_OwnedSystems, (std::vector<IOwnedSystem*>{&colony}));
    EXPECT_EQ(unresolved->m_OwnedSystemIds, (std::vector<uint32_t>{0x21, 0x31}));
    m_Sim.m_Ids.Clear();
}

TEST_F(PlayerSavedFormTest, OlderFilesLoadWithTheirRules)
{
    qvtest::ScopedTempDir dir;
    const std::string text = modeltest::SaveText(*MakePlayer());

    // Without "lcid" the id counter starts at 1 on the player's node.
    auto noCounter = MakeLoaded();
    ASSERT_TRUE(LoadInto(*noCounter, Without(text, "lcid")));
    EXPECT_EQ(noCounter->m_LastObjectId, 19u);
    auto withCounter = MakeLoaded();
    ASSERT_TRUE(LoadInto(*withCounter, text));
    EXPECT_EQ(withCounter->m_LastObjectId, 0x53u);

    // A smaller "lboid" keeps the current build order id; a larger one wins.
    auto ahead = MakeLoaded();
    ahead->m_LastBuildOrderId = 50;
    ASSERT_TRUE(LoadInto(*ahead, text));
    EXPECT_EQ(ahead->m_LastBuildOrderId, 50);
    auto behind = MakeLoaded();
    behind->m_LastBuildOrderId = 10;
    ASSERT_TRUE(LoadInto(*behind, text));
    EXPECT_EQ(behind->m_LastBuildOrderId, 30);

    // The packed colour of older files: alpha and blue 255, red and green 0.
    auto packed = MakeLoaded();
    ASSERT_TRUE(
        LoadInto(*packed, Replaced(WithoutObject(text, "ClrID"), "Bdg", "Clr -16776961\nBdg \"\"\n")));
    EXPECT_EQ(packed->m_Color.m_Red, 0.0f);
    EXPECT_EQ(packed->m_Color.m_Green, 0.0f);
    EXPECT_EQ(packed->m_Color.m_Blue, 1.0f);
    EXPECT_EQ(packed->m_Color.m_Alpha, 1.0f);
    EXPECT_EQ(packed->m_Color.m_Code[0], PlayerColor::kCustomCode);
    EXPECT_EQ(packed->m_Color.m_Code[3], 255);

    // The ship count older files kept after "CstT" is read and dropped.
    auto shipCount = MakeLoaded();
    ASSERT_TRUE(LoadInto(*shipCount, Replaced(text, "Maint", "NShps 12\nMaint 0\n")));
    EXPECT_EQ(shipCount->m_Savings, 4321);
    EXPECT_EQ(shipCount->m_ExcludedWeapons, (std::vector<int32_t>{4, 9}));

    // A tech the player's tree does not hold, or no tech at all, is no research.
    for (const char* name : {"\"DRV_Warp\"", "\"CCC_AI\""}) {
        auto unknown = MakeLoaded();
        ASSERT_TRUE(LoadInto(*unknown, Replaced(text, "ResTNm", std::string("ResTNm ") + name + "\n")));
        EXPECT_EQ(unknown->m_pResearchTarget, nullptr) << name;
    }
}

TEST_F(PlayerSavedFormTest, FieldsOlderFilesLackKeepTheirDefaultsQuietly)
{
    qvtest::ScopedTempDir dir;
    auto player = MakePlayer();
    player->m_Designs.clear(); // an empty design says so when it is prepared
    std::string text = modeltest::SaveText(*player);
    for (const char* label : {"RebOutMod", "ExPopSys", "HasImm", "NPTrk", "CnTrd", "CnRad", "CnVItl", "pddm",
                              "lret", "lboid", "lcid"})
        text = Without(text, label);
    for (const char* label : {"AIEnf", "Ojvs", "dipstats", "comms", "preps", "odes", "owep", "otch", "aid"})
        text = WithoutObject(text, label);
    const std::string older = text;

    auto loaded = MakeLoaded();
    modeltest::ChildHolder holder(*loaded);
    TextFileStream in;
    const std::string framed = "TXT\nrec\nBEGIN\n" + older.substr(4) + "END\n";
    ASSERT_TRUE(in.OpenReadBuffer(framed.data(), framed.size()));
    std::string warnings;
    {
        modeltest::LogCapture log(2);
        holder.Load(in);
        warnings = log.Err();
    }
    EXPECT_FALSE(in.HasFailed());
    EXPECT_EQ(warnings, "");
    EXPECT_EQ(loaded->m_LastReturn, -1);
    EXPECT_EQ(loaded->m_pddm, 1.0f);
    EXPECT_EQ(loaded->m_LastObjectId, 19u);
    EXPECT_TRUE(loaded->m_DiplomacyStats.empty());
    // What came before and after the absent fields is read.
    EXPECT_EQ(loaded->m_ExcludedWeapons, (std::vector<int32_t>{4, 9}));
    EXPECT_EQ(loaded->m_Experience.size(), 1u);
    EXPECT_EQ(loaded->m_pResearchTarget, m_pMaster->FindTech("DRV_Fissn"));
}

TEST_F(PlayerSavedFormTest, UnknownProjectKindsAreSkipped)
{
    qvtest::ScopedTempDir dir;
    auto player = MakePlayer();
    player->m_SpecialProjects.push_back(std::make_unique<ProjectOdds>(player.get()));
    const std::string text = Replaced(modeltest::SaveText(*player), "SprjT", "SprjT 9\n");
    modeltest::LogCapture log(2);
    auto loaded = MakeLoaded();
    ASSERT_TRUE(LoadInto(*loaded, text));
    ASSERT_EQ(loaded->m_SpecialProjects.size(), 1u);
    EXPECT_EQ(loaded->m_SpecialProjects[0]->GetKind(), SpecialProject::KIND_RESEARCH);
    EXPECT_EQ(loaded->m_Experience.size(), 1u);
    EXPECT_NE(log.Err().find("unknown kind 9"), std::string::npos);
}

TEST_F(PlayerSavedFormTest, PasswordsAreKeptAsHashesAndNeverSentToClients)
{
    qvtest::ScopedTempDir dir;
    auto player = MakePlayer();
    // A hand-made file with a clear text.
    const std::string text = Replaced(modeltest::SaveText(*player), "pswd", "pswd \"opensesame\"\n");
    auto loaded = MakeLoaded();
    modeltest::LogCapture log(3);
    ASSERT_TRUE(LoadInto(*loaded, text));
    EXPECT_TRUE(IsSlotPasswordHash(loaded->m_PasswordHash));
    EXPECT_TRUE(VerifySlotPassword(loaded->m_PasswordHash, "opensesame"));
    const std::string saved = modeltest::SaveText(*loaded);
    EXPECT_EQ(saved.find("opensesame"), std::string::npos);
    EXPECT_NE(saved.find(loaded->m_PasswordHash), std::string::npos);

    // The stream for a client carries no password, and only that differs.
    TextFileStream out;
    ASSERT_TRUE(out.OpenWrite("client.txt"));
    loaded->SaveForClient(out);
    ASSERT_TRUE(out.Close());
    const std::string client = qvtest::ReadFile("client.txt");
    EXPECT_EQ(client, Replaced(saved, "pswd", "pswd \"\"\n"));
    EXPECT_EQ(log.Err().find("opensesame"), std::string::npos);
    EXPECT_EQ(log.Out().find("opensesame"), std::string::npos);
    EXPECT_EQ(log.Err().find(loaded->m_PasswordHash), std::string::npos);
}

TEST_F(PlayerSavedFormTest, CutOffBadCountsAndBadIndexesFail)
{
    qvtest::ScopedTempDir dir;
    const std::string text = modeltest::SaveText(*MakePlayer());
    for (const char* label : {"Maint", "NumDes", "NSprj", "Nexp", "NWeapXcl"}) {
        SCOPED_TRACE(label);
        const std::string cut = text.substr(0, text.find(LineOf(text, label)));
        auto loaded = MakeLoaded();
        modeltest::LogCapture log(2);
        bool failed = false;
        EXPECT_FALSE(LoadInto(*loaded, cut, &failed));
        EXPECT_TRUE(failed);
        EXPECT_NE(log.Err().find("ServerPlayer::Load"), std::string::npos);
    }
    // Inside a saved game a player cut within its optional tail fails too.
    {
        const std::string cut = text.substr(0, text.find(LineOf(text, "owep")));
        const std::string framed = "TXT\nrec\nBEGIN\n" + cut.substr(4);
        auto loaded = MakeLoaded();
        modeltest::LogCapture log(2);
        modeltest::ChildHolder holder(*loaded);
        TextFileStream in;
        ASSERT_TRUE(in.OpenReadBuffer(framed.data(), framed.size()));
        holder.Load(in);
        EXPECT_TRUE(in.HasFailed());
    }
    const std::pair<const char*, const char*> bad[] = {
        {"NumOwn", "NumOwn 2000000000\n"},
        {"PlyrIdx", "PlyrIdx 14\n"},
        {"PlyrIdx", "PlyrIdx -1\n"},
    };
    for (const auto& [label, line] : bad) {
        SCOPED_TRACE(line);
        auto loaded = MakeLoaded();
        modeltest::LogCapture log(2);
        bool failed = false;
        EXPECT_FALSE(LoadInto(*loaded, Replaced(text, label, line), &failed));
        EXPECT_TRUE(failed);
        EXPECT_TRUE(log.Err().find("\"NumOwn\" count") != std::string::npos ||
                    log.Err().find("player index") != std::string::npos)
            << log.Err();
    }
}

TEST_F(PlayerSavedFormTest, NotesKeepOnePerObject)
{
    qvtest::ScopedTempDir dir;
    ServerPlayer player;
    PlayerNote note;
    note.m_SystemId = 7;
    note.m_Text = "first";
    player.SetNote(note);
    note.m_Text = "second";
    player.SetNote(note);
    note.m_SystemId = 0;
    player.SetNote(note);
    ASSERT_EQ(player.m_Notes.size(), 1u);
    ASSERT_NE(player.FindNote(7), nullptr);
    EXPECT_EQ(player.FindNote(7)->m_Text, "second");
    EXPECT_EQ(player.FindNote(0), nullptr);

    // Two saved notes on one object: the later one stays.
    const std::string text = modeltest::SaveText(*MakePlayer());
    const std::string notes = "NumNotes 2\nNts\nBEGIN\n\tNtSys 5\n\tNtTxt \"old\"\n\tNtTrn 1\nEND\n"
                              "Nts\nBEGIN\n\tNtSys 5\n\tNtTxt \"new\"\n\tNtTrn 2\nEND\n";
    std::string twice = WithoutObject(text, "Nts");
    twice = Replaced(twice, "NumNotes", notes);
    auto loaded = MakeLoaded();
    ASSERT_TRUE(LoadInto(*loaded, twice));
    ASSERT_EQ(loaded->m_Notes.size(), 1u);
    EXPECT_EQ(loaded->FindNote(5)->m_Text, "new");
}

} // namespace
