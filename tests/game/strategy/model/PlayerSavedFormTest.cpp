#include "ModelFakes.h"
#include "ModelTestSupport.h"
#include "game/defs/MasterTechTree.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/TechTestSupport.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/SlotPassword.h"
#include "game/strategy/model/SpecialProjects.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <gtest/gtest.h>

namespace {

using modeltest::FakeSim;
using modeltest::kAllStreams;
using modeltest::StreamKind;
using modeltest::TestPlayer;

const char* const kTechText = R"(
tech { name CCC_AI family CCC }
tech { name DRV_Fissn family DRV }
)";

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

class PlayerSavedFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SpeciesInfo::Init();
        techtest::LoadWarnings(kTechText, &m_pMaster);
    }
    std::unique_ptr<TestPlayer> MakePlayer()
    {
        auto player = std::make_unique<TestPlayer>(&m_Sim, 3);
        player->SetTechTree(std::make_unique<TechTree>(player.get(), m_pMaster.get()));
        player->m_Name = "Corva";
        player->m_Savings = 4321;
        player->m_Team.m_AllianceId = 2;
        player->m_Team.m_AllianceMask = 0x9;
        player->m_EngagedMask = 0x6;
        player->m_NameCounter = 26;
        player->m_ConstructionModifier[2] = 0.5f;
        player->m_SavingsModifier[0] = 1.5f;
        player->m_pResearchTarget = m_pMaster->FindTech("DRV_Fissn");
        player->m_OwnedSystemIds = {0x21, 0x31};
        player->m_ExcludedWeapons = {4, 9};
        player->m_PerformanceRecords.push_back({0.25f, 7});
        player->m_Experience.push_back({5, 1, 9, 0.5f});
        PlayerNote note;
        note.m_SystemId = 12;
        note.m_Text = "Rich belt";
        player->m_Notes[12] = note;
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
        return player;
    }

    std::unique_ptr<MasterTechTree> m_pMaster;
    FakeSim m_Sim;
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
    // "SrnTo" is there without a surrender.
    EXPECT_LT(IndexOf(labels, "SrnTo"), labels.size());
    EXPECT_GT(IndexOf(labels, "aid"), IndexOf(labels, "otch"));
    EXPECT_GT(IndexOf(labels, "otch"), IndexOf(labels, "WeapXcl"));
    // The modifier pairs go pair by pair.
    const size_t first = IndexOf(labels, "ConMod");
    EXPECT_EQ(labels[first + 1], "SavMod");
    EXPECT_EQ(labels[first + 2], "ConMod");

    player->EnsureAIRecord();
    const std::vector<std::string> withAI = LabelsOf(modeltest::SaveText(*player));
    EXPECT_EQ(withAI[IndexOf(withAI, "HasAIR") + 1], "AIR");
}

TEST_F(PlayerSavedFormTest, RoundTripsInTextAndGZ)
{
    qvtest::ScopedTempDir dir;
    for (StreamKind kind : {modeltest::STREAM_TEXT, modeltest::STREAM_GZ}) {
        SCOPED_TRACE(modeltest::StreamName(kind));
        auto player = MakePlayer();
        player->EnsureAIRecord();
        TestPlayer loaded(&m_Sim);
        loaded.SetTechTree(std::make_unique<TechTree>(&loaded, m_pMaster.get()));
        modeltest::RoundTrip(kind, *player, loaded);
        EXPECT_EQ(modeltest::SaveText(loaded), modeltest::SaveText(*player));
        EXPECT_EQ(loaded.m_pResearchTarget, m_pMaster->FindTech("DRV_Fissn"));
        EXPECT_EQ(loaded.GetNameCounter(), 26);
        ASSERT_EQ(loaded.m_Designs.size(), 1u);
        EXPECT_EQ(loaded.m_Designs[0]->m_Blueprint.m_Name, "Warden");
        ASSERT_NE(loaded.GetAIRecord(), nullptr);
        EXPECT_EQ(loaded.GetAIRecord()->GetPlayer(), &loaded);
    }
}

TEST_F(PlayerSavedFormTest, PasswordsAreKeptAsHashes)
{
    qvtest::ScopedTempDir dir;
    auto player = MakePlayer();
    std::string text = modeltest::SaveText(*player);
    // A hand-made file with a clear text.
    const size_t at = text.find("pswd");
    ASSERT_NE(at, std::string::npos);
    const size_t end = text.find('\n', at);
    text.replace(at, end - at, "pswd \"opensesame\"");
    TestPlayer loaded(&m_Sim);
    loaded.SetTechTree(std::make_unique<TechTree>(&loaded, m_pMaster.get()));
    modeltest::LoadText(loaded, text);
    EXPECT_TRUE(IsSlotPasswordHash(loaded.m_PasswordHash));
    EXPECT_TRUE(VerifySlotPassword(loaded.m_PasswordHash, "opensesame"));
    const std::string saved = modeltest::SaveText(loaded);
    EXPECT_EQ(saved.find("opensesame"), std::string::npos);
}

TEST_F(PlayerSavedFormTest, CutOffAndBadCountsFail)
{
    qvtest::ScopedTempDir dir;
    auto player = MakePlayer();
    const std::string text = modeltest::SaveText(*player);
    for (const char* label : {"NumDes", "NSprj", "Nexp", "NWeapXcl", "owep"}) {
        SCOPED_TRACE(label);
        const std::string cut = text.substr(0, text.find(label));
        TestPlayer loaded(&m_Sim);
        modeltest::LogCapture log(2);
        TextFileStream in;
        ASSERT_TRUE(in.OpenReadBuffer(cut.data(), cut.size()));
        EXPECT_FALSE(loaded.ReadSavedForm(in));
        EXPECT_TRUE(in.HasFailed());
        EXPECT_NE(log.Err().find("StrategyPlayer::Load"), std::string::npos);
    }
    std::string huge = text;
    const size_t at = huge.find("NumOwn");
    huge.replace(at, huge.find('\n', at) - at, "NumOwn 2000000000");
    TestPlayer loaded(&m_Sim);
    modeltest::LogCapture log(2);
    TextFileStream in;
    ASSERT_TRUE(in.OpenReadBuffer(huge.data(), huge.size()));
    EXPECT_FALSE(loaded.ReadSavedForm(in));
    EXPECT_NE(log.Err().find("\"NumOwn\" count"), std::string::npos);
}

} // namespace
