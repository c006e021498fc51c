// The .effect file: every class written and read in its key order, the quiet
// keys, the modifier count, positional track groups, line ends and the
// bounds on bad input.
#include "LoggedCall.h"
#include "ParticleTestSupport.h"
#include "TestSupport.h"
#include "engine/fx/ParticleAttractor.h"
#include "engine/fx/ParticleKinds.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using qvtest::ReadEffect;
using qvtest::WriteEffect;

// Counts substring hits, not whole lines or words, and moves on by one character after each hit. A
// count for "PARTICLEDATATYPE 1" would therefore also take in "PARTICLEDATATYPE 10", so callers
// add the line end where the number matters.
int CountOf(const std::string& text, const std::string& what)
{
    int count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

// Changes the first occurrence only, so the text to replace must be specific enough that the
// intended line comes first. A text that is not found fails the test but does not stop it, and the
// input comes back unchanged; the message tells which pattern no longer fits the written format.
std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// Drops every line that holds the text.
std::string DropLines(const std::string& text, const std::string& what)
{
    std::string out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string line = text.substr(start, end - start);
        if (line.find(what) == std::string::npos)
            out += line;
        start = end;
    }
    return out;
}

class ParticleEffectFileTest : public ::testing::Test {
protected:
    qvtest::ScopedTempDir m_Dir;
};

TEST_F(ParticleEffectFileTest, ShippedFallbackReadsAndWritesBackByteForByte)
{
    const std::string original = qvtest::ReadFile(qvtest::DataDir() / "Effects" / "temp.effect");
    ASSERT_FALSE(original.empty());
    ParticleSystem system(nullptr);
    ASSERT_TRUE(ReadEffect(system, original));
    ASSERT_EQ(system.GetEmitterCount(), 1);
    ASSERT_EQ(system.GetEmitter(0)->GetTrackerCount(), 1);
    EXPECT_EQ(WriteEffect(system), original);
}

TEST_F(ParticleEffectFileTest, EveryKindAndBothAttractorsSurviveWriteAndRead)
{
    ParticleSystem system(nullptr);
    system.SetLength(3.5f);
    system.SetLoops(2);
    system.SetParam(2, 0.25f);
    ParticleEmitter* emitter = system.AddEmitter();
    emitter->SetName("With \"quotes\" and \\ back");
    emitter->SetShape(ParticleEmitter::SHAPE_CROSS);
    emitter->SetSize(1.75f);
    // Keys are value first, then time: here 0.1 at time 0 and 0.3 at time 2.
    emitter->GetYaw().SetKeys({{0.1f, 0.0f}, {0.3f, 2.0f}});
    emitter->SetFlag(ParticleEmitter::FLAG_DIE_WHEN_NOT_VISIBLE, true);
    for (int kind = 0; kind < kParticleKindCount; ++kind) {
        ParticleTracker* tracker = emitter->AddTracker(kind);
        tracker->SetName(GetParticleKindInfo(kind)->m_pName);
        tracker->SetSeed(100 + kind);
        tracker->SetColor(0.5f, 0.25f, 0.125f, 0.75f);
        // Even kinds point at attractor 0 and odd kinds at attractor 1. Both attractors are added
        // only after this loop, so the index is stored before there is an attractor to match it.
        tracker->AddAttractorIndex(kind % 2);
        for (int group = 0; group < int(tracker->GetDataTypes().size()); ++group)
            tracker->GetOverLifeCurve(group).SetKeys({{1.0f, 0.0f}, {float(group) / 3.0f, 10.0f}});
    }
    ParticleAttractor* point = system.AddAttractor(ParticleAttractor::TYPE_POINT);
    point->GetShape()->GetCurveAt(1).SetKeys({{4.0f, 0.0f}});
    system.AddAttractor(ParticleAttractor::TYPE_DIRECTION);

    const std::string first = WriteEffect(system);
    ParticleSystem copy(nullptr);
    ASSERT_TRUE(ReadEffect(copy, first));
    // Text is compared with text, since values such as 1/3 lose digits on the first write. The
    // copy must write those shortened values again without changing them.
    EXPECT_EQ(WriteEffect(copy, "second.effect"), first);

    EXPECT_EQ(copy.GetLoops(), 2);
    EXPECT_FLOAT_EQ(copy.GetParam(2), 0.25f);
    EXPECT_FLOAT_EQ(copy.GetParam(16), 1.0f); // the creation scale is never stored
    ASSERT_EQ(copy.GetEmitter(0)->GetTrackerCount(), kParticleKindCount);
    EXPECT_EQ(copy.GetEmitter(0)->GetName(), "With \"quotes\" and \\ back");
    EXPECT_EQ(copy.GetEmitter(0)->GetTracker(6)->GetKind(), 6);
    ASSERT_EQ(copy.GetAttractorCount(), 2);
    EXPECT_EQ(copy.GetAttractor(1)->GetType(), ParticleAttractor::TYPE_DIRECTION);
    EXPECT_FLOAT_EQ(copy.GetAttractor(0)->GetShape()->GetCurveAt(1).Evaluate(0.0f), 4.0f);
    // The integer shape is stored under SIZE and the float size under TYPE.
    EXPECT_NE(first.find("\nSIZE 3\nTYPE 1.750000\n"), std::string::npos);
}

TEST_F(ParticleEffectFileTest, TrailHasFiveGroupsAndLifetimeHasNoOverLifeLine)
{
    ParticleSystem system(nullptr);
    system.AddEmitter()->AddTracker(1);
    const std::string text = WriteEffect(system);
    // Kind 1 has data types 0, 1, 2, 3 and 6, with one track group for each. Type 0, the lifetime,
    // is the one without an OVERLIFE line, so five groups give four such lines.
    EXPECT_NE(text.find("NUM_TRACKS 5\n"), std::string::npos);
    EXPECT_EQ(CountOf(text, "PARTICLEDATATYPE"), 5);
    EXPECT_EQ(CountOf(text, "OVERLIFE"), 4);
    for (const char* type : {"PARTICLEDATATYPE 0\n", "PARTICLEDATATYPE 1\n", "PARTICLEDATATYPE 2\n",
                             "PARTICLEDATATYPE 3\n", "PARTICLEDATATYPE 6\n"})
        EXPECT_EQ(CountOf(text, type), 1) << type;
    EXPECT_EQ(CountOf(text, "EFFECTLENGTH 10.000000\n"), 1);

    // Groups are positional whatever PARTICLEDATATYPE says.
    ParticleSystem copy(nullptr);
    ASSERT_TRUE(ReadEffect(copy, Replace(text, "PARTICLEDATATYPE 2\n", "PARTICLEDATATYPE 9\n")));
    EXPECT_EQ(copy.GetEmitter(0)->GetTracker(0)->GetDataTypes(), (std::vector<int32_t>{0, 1, 2, 3, 6}));
}

TEST_F(ParticleEffectFileTest, QuietKeysMayBeAbsentAndOtherKeysAreReportedOnce)
{
    ParticleSystem system(nullptr);
    qvtest::AddSimpleTracker(system);
    std::string text = WriteEffect(system);
    // NUM_ATTRACTORS counts the tracker's attractor indices and NUMATTRACTORS the system's
    // attractors. Neither spelling contains the other, so each needs its own pass. Both counts are
    // 0 here, so dropping their lines leaves no entries without a count.
    for (const char* key : {"MOMXFER", "MESHFILENAME", "PENNANTTRAIL", "NUM_ATTRACTORS", "NUMATTRACTORS"})
        text = DropLines(text, key);

    ParticleSystem quiet(nullptr);
    bool whole = false;
    EXPECT_EQ(qvtest::Logged([&] { whole = ReadEffect(quiet, text); }), "");
    EXPECT_TRUE(whole);
    EXPECT_FLOAT_EQ(quiet.GetEmitter(0)->GetTracker(0)->GetMomentumTransfer(), 1.0f);

    ParticleSystem noTexture(nullptr);
    // The text already lacks the quiet keys, so the one message can only be about the texture
    // name. The key is reported, yet the read still succeeds and leaves the tracker without a
    // texture.
    const std::string log =
        qvtest::Logged([&] { whole = ReadEffect(noTexture, DropLines(text, "TEXTUREFILENAME")); });
    EXPECT_TRUE(whole);
    EXPECT_EQ(CountOf(log, "missing label"), 1) << log;
    EXPECT_NE(log.find("TEXTUREFILENAME"), std::string::npos);
    EXPECT_FALSE(noTexture.GetEmitter(0)->GetTracker(0)->IsTextureLoaded());

    // An emitter-level PENNANTTRAIL of older files is accepted and dropped.
    ParticleSystem older(nullptr);
    EXPECT_TRUE(
        ReadEffect(older, Replace(text, "NUM_PARTICLETRACKERS", "PENNANTTRAIL TRUE\nNUM_PARTICLETRACKERS")));
    EXPECT_EQ(older.GetEmitter(0)->GetTrackerCount(), 1);
}

TEST_F(ParticleEffectFileTest, ModifierCountReadsAtMostSixteen)
{
    ParticleSystem system(nullptr);
    system.AddEmitter();
    system.AddAttractor(ParticleAttractor::TYPE_POINT);
    // A new system writes sixteen modifiers of 1.000000. The replacements below depend on that
    // exact block and report a failure if the defaults or the number format change.
    const std::string text = WriteEffect(system);
    const std::string sixteen = "NUMTYPES_WHENSAVED 16\n";
    std::string lines;
    for (int i = 0; i < 16; ++i)
        lines += "MODIFIER 1.000000\n";

    std::string four = "NUMTYPES_WHENSAVED 4\nMODIFIER 0.500000\nMODIFIER 0.500000\nMODIFIER 0.500000\n"
                       "MODIFIER 0.500000\n";
    ParticleSystem fewer(nullptr);
    // Set before the read so that the loop below proves something: parameter 7 must go back from
    // 3.0 to 1.0 although the file holds only parameters 0 to 3.
    fewer.SetParam(7, 3.0f);
    ASSERT_TRUE(ReadEffect(fewer, Replace(text, sixteen + lines, four)));
    EXPECT_FLOAT_EQ(fewer.GetParam(3), 0.5f);
    for (int i = 4; i < 16; ++i)
        EXPECT_FLOAT_EQ(fewer.GetParam(i), 1.0f) << i;
    EXPECT_EQ(fewer.GetAttractorCount(), 1);

    // Twenty: sixteen read, the rest make the attractor count missing.
    std::string twenty = "NUMTYPES_WHENSAVED 20\n" + lines +
                         "MODIFIER 2.000000\nMODIFIER 2.000000\n"
                         "MODIFIER 2.000000\nMODIFIER 2.000000\n";
    ParticleSystem more(nullptr);
    qvtest::CaptureFd quiet(2);
    // After sixteen modifiers the reader meets a seventeenth MODIFIER where the attractor count
    // should be. That count is a quiet key, so the read succeeds with no attractors, even though
    // the text holds one.
    EXPECT_TRUE(ReadEffect(more, Replace(text, sixteen + lines, twenty)));
    EXPECT_EQ(more.GetAttractorCount(), 0);
}

TEST_F(ParticleEffectFileTest, CarriageReturnLineEndsReadLikeLineFeeds)
{
    const std::string original = qvtest::ReadFile(qvtest::DataDir() / "Effects" / "temp.effect");
    std::string crlf;
    for (char c : original) {
        // The carriage return goes in ahead of each line feed. The writer puts out plain line
        // feeds again, so the result must equal the untouched file, not the converted one.
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    ParticleSystem system(nullptr);
    ASSERT_TRUE(ReadEffect(system, crlf));
    EXPECT_EQ(WriteEffect(system), original);
}

TEST_F(ParticleEffectFileTest, BrokenFilesFailTheRead)
{
    ParticleSystem system(nullptr);
    qvtest::AddSimpleTracker(system);
    system.AddAttractor(ParticleAttractor::TYPE_POINT);
    const std::string text = WriteEffect(system);
    // Each case makes one change to a text that is otherwise complete. The attractor case includes
    // the NAME line because emitters have a TYPE line too, holding their float size. A missing
    // seed, kind or emitter count fails the read, unlike the missing texture name above, which is
    // only reported.
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"kind outside 0 to 6", Replace(text, "PARTICLETRACKERTYPE 0", "PARTICLETRACKERTYPE 7")},
        {"first tracker without a kind", DropLines(text, "PARTICLETRACKERTYPE")},
        {"attractor type 1",
         Replace(text, "\nTYPE 0\nNAME \"new attractor\"", "\nTYPE 1\nNAME \"new attractor\"")},
        {"too many emitters", Replace(text, "NUM_EMITTERS 1", "NUM_EMITTERS 65")},
        {"too many trackers", Replace(text, "NUM_PARTICLETRACKERS 1", "NUM_PARTICLETRACKERS 65")},
        {"too many attractors", Replace(text, "NUMATTRACTORS 1", "NUMATTRACTORS 65")},
        {"too many track groups", Replace(text, "NUM_TRACKS 6", "NUM_TRACKS 7")},
        {"too many attractor indices", Replace(text, "NUM_ATTRACTORS 0", "NUM_ATTRACTORS 65")},
        {"no emitter count", DropLines(text, "NUM_EMITTERS")},
        {"no seed", DropLines(text, "SEED ")},
        {"cut in the middle", text.substr(0, text.size() / 2)},
        {"not a text stream", "EFFECTLENGTH 1.0\n"},
    };
    qvtest::CaptureFd quiet(2);
    for (const Case& c : cases) {
        ParticleSystem broken(nullptr);
        EXPECT_FALSE(ReadEffect(broken, c.text)) << c.what;
    }
}

} // namespace
