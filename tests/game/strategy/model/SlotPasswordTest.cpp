/*
 * Tests how a slot password is stored and how a client is asked for it. PlayerSlotSettings keeps a
 * hash, writes that hash to saved text, and sends only a placeholder over a BitStream.
 * SlotPasswordRequest handles the asking: Begin names a slot and a start time, OnAttempt compares
 * answers with the slot and counts the failures, CheckTimeOut reports silence, and Clear withdraws
 * the question. The time is passed in as a number, so the tests never have to wait.
 */
#include "game/strategy/model/SlotPassword.h"

#include "ModelTestSupport.h"

#include "engine/net/BitStream.h"
#include "game/strategy/model/PlayerSlotList.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using modeltest::LogCapture;

// Hashing is slow on purpose: the tests make only a few hashes.
TEST(SlotPassword, TheHostKeepsAHashAndOthersThePlaceholder)
{
    qvtest::ScopedTempDir dir;
    PlayerSlotSettings settings;
    // A slot without a password accepts whatever is entered, so callers need not test for that
    // case first.
    EXPECT_TRUE(settings.CheckPassword("anything")) << "no password";
    ASSERT_TRUE(settings.SetPassword("swordfish"));
    const std::string hash = settings.GetStoredPassword();
    EXPECT_TRUE(IsSlotPasswordHash(hash));
    EXPECT_EQ(hash.find("swordfish"), std::string::npos);
    EXPECT_TRUE(settings.CheckPassword("swordfish"));
    // The comparison is sensitive to case, and an empty answer does not count as "no password".
    EXPECT_FALSE(settings.CheckPassword("Swordfish"));
    EXPECT_FALSE(settings.CheckPassword(""));

    // A saved game keeps the hash under "Pwd"; the same hash loads back.
    const std::string text = modeltest::SaveText(settings);
    EXPECT_NE(text.find("Pwd \"" + hash + "\""), std::string::npos) << text;
    EXPECT_EQ(text.find("swordfish"), std::string::npos);
    PlayerSlotSettings loaded;
    modeltest::LoadText(loaded, text);
    // Identical text shows that loading recognised the hash and kept it. Hashing it a second time
    // would turn away the right password after each load.
    EXPECT_EQ(loaded.GetStoredPassword(), hash);

    // What travels to another machine says only that there is a password.
    BitStream wire;
    settings.Save(wire);
    const std::string bytes(reinterpret_cast<const char*>(wire.GetData()),
                            static_cast<size_t>(wire.GetSize()));
    EXPECT_EQ(bytes.find(hash), std::string::npos);
    EXPECT_NE(bytes.find(kSlotPasswordPlaceholder), std::string::npos);
    // A whole slot is used here, not just its settings, because IsPasswordFree also looks at the
    // runtime flag that says the holder knows the password.
    PlayerSlotInfo copy;
    BitStream in(wire.GetData(), wire.GetSize());
    copy.m_Settings.Load(in);
    EXPECT_EQ(copy.m_Settings.GetStoredPassword(), kSlotPasswordPlaceholder);
    EXPECT_FALSE(copy.IsPasswordFree());
    copy.m_Runtime.m_bPasswordKnown = true;
    EXPECT_TRUE(copy.IsPasswordFree()) << "its holder entered it";
    // The answer and the stored text are equal here, yet the check fails. The placeholder is not a
    // hash, so nothing can be verified against it and the slot stays locked.
    EXPECT_FALSE(copy.m_Settings.CheckPassword(kSlotPasswordPlaceholder))
        << "the placeholder matches nothing";

    // A clear text another machine sends is not kept either.
    BitStream forged;
    for (int i = 0; i < 4; ++i)
        forged.WriteBool(nullptr, false);
    forged.WriteString(nullptr, "");
    forged.WriteBool(nullptr, false);
    forged.WriteInt(nullptr, -1);
    forged.WriteBool(nullptr, false);
    forged.WriteInt(nullptr, 0); // the colour code, 8 bits as an int
    forged.WriteBool(nullptr, false);
    forged.WriteString(nullptr, "");
    forged.WriteBool(nullptr, false);
    forged.WriteString(nullptr, "");
    forged.WriteInt(nullptr, -1);
    forged.WriteString(nullptr, "opensesame");
    forged.WriteInt(nullptr, -1);
    PlayerSlotSettings clear;
    BitStream forgedIn(forged.GetData(), forged.GetSize());
    clear.Load(forgedIn);
    // Shows that the hand-written fields were enough for the whole Load, so the result below comes
    // from the password rule and not from a stream that broke off.
    EXPECT_FALSE(forgedIn.HasFailed());
    EXPECT_EQ(clear.GetStoredPassword(), kSlotPasswordPlaceholder);
    // Setting an empty password removes the lock, even when the stored value is only a
    // placeholder.
    ASSERT_TRUE(clear.SetPassword(""));
    EXPECT_FALSE(clear.HasPassword());
    EXPECT_TRUE(PlayerSlotInfo().IsPasswordFree());
}

TEST(SlotPassword, AClearTextInAHandMadeFileIsHashedOnLoad)
{
    PlayerSlotSettings settings;
    // Text loading accepts a clear password, as someone editing a file would write it, and
    // replaces it with a hash at once.
    modeltest::LoadText(settings, "TXT\nIsPlay 1\nTag -1\nPwd \"letmein\"\nTeam -1\n");
    EXPECT_TRUE(IsSlotPasswordHash(settings.GetStoredPassword()));
    EXPECT_TRUE(settings.CheckPassword("letmein"));

    PlayerSlotSettings placeholder;
    // The placeholder is the exception to hashing on load. Once hashed, it would become a real
    // password that anyone typing the placeholder could match.
    modeltest::LoadText(placeholder, std::string("TXT\nPwd \"") + kSlotPasswordPlaceholder + "\"\n");
    EXPECT_EQ(placeholder.GetStoredPassword(), kSlotPasswordPlaceholder)
        << "a client's saved copy keeps a password nobody can enter";
    // Equal strings are still refused: the first argument has to be a well-formed hash and is
    // never compared as text.
    EXPECT_FALSE(VerifySlotPassword("not a hash", "not a hash"));
}

// Provides two slots, of which slot 1 is held by client 7 and locked with "right". The tests use
// index 5 for a slot that does not exist.
class PasswordRequest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Slots.GetSlots().resize(2);
        m_Slots.GetSlots()[1].m_Runtime.m_Occupant = PlayerSlotInfo::OCCUPANT_HUMAN;
        m_Slots.GetSlots()[1].m_Runtime.m_Owner = 7;
        // If this fails, GoogleTest does not run the test body, so no test works with an unlocked
        // slot by mistake.
        ASSERT_TRUE(m_Slots.GetSlots()[1].m_Settings.SetPassword("right"));
    }

    PlayerSlotList m_Slots;
    double m_Now = 1000.0; // the fake clock, in seconds
};

TEST_F(PasswordRequest, ThreeWrongAnswersDisconnectAClientButNeverTheHost)
{
    SlotPasswordRequest request;
    // Starts at a value that no attempt produces, so a count that was not written would be
    // noticed.
    int32_t left = -1;
    EXPECT_EQ(request.OnAttempt(m_Slots, "right", "Vess", false, left),
              SlotPasswordRequest::OUTCOME_NOT_ASKED)
        << "an answer nobody asked for is not compared";

    // The request remembers the slot's index and the time of asking; the password itself is read
    // from the slot when an answer arrives.
    request.Begin(1, m_Now);
    EXPECT_TRUE(request.IsPending());
    LogCapture log(4);
    // Three attempts are allowed. The first two failures leave 2 and 1 and are rejected, and the
    // third leaves 0 and asks for the client to be disconnected.
    int32_t expected[] = {2, 1, 0};
    for (int i = 0; i < 3; ++i) {
        SlotPasswordRequest::Outcome outcome = request.OnAttempt(m_Slots, "wrong", "Vess", false, left);
        EXPECT_EQ(left, expected[i]);
        EXPECT_EQ(outcome, i < 2 ? SlotPasswordRequest::OUTCOME_REJECTED : SlotPasswordRequest::OUTCOME_KICK);
    }
    const std::string out = log.Out();
    EXPECT_NE(out.find("StrategyNetworkServer: Rejecting password from Vess.\n"), std::string::npos) << out;
    EXPECT_NE(out.find("StrategyNetworkServer: Kicking Vess.  No more password attempts allowed.\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("wrong"), std::string::npos) << "attempts are never logged";

    // A new request starts with a full count. With the host flag set the fourth wrong answer is
    // still only rejected, and the number left stops at 0 instead of going negative.
    SlotPasswordRequest host;
    host.Begin(1, m_Now);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(host.OnAttempt(m_Slots, "wrong", "Host", true, left),
                  SlotPasswordRequest::OUTCOME_REJECTED);
    EXPECT_EQ(left, 0) << "0 after the third and every later one";
    EXPECT_EQ(log.Out().find("Kicking Host"), std::string::npos);
}

TEST_F(PasswordRequest, TheRightAnswerOrAFreedSlotIsAccepted)
{
    SlotPasswordRequest request;
    request.Begin(1, m_Now);
    int32_t left = -1;
    LogCapture log(4);
    EXPECT_EQ(request.OnAttempt(m_Slots, "wrong", "Vess", false, left),
              SlotPasswordRequest::OUTCOME_REJECTED);
    EXPECT_EQ(request.OnAttempt(m_Slots, "right", "Vess", false, left),
              SlotPasswordRequest::OUTCOME_ACCEPTED);
    EXPECT_NE(log.Out().find("StrategyNetworkServer: Accepting password from Vess.\n"), std::string::npos);
    // An accepted answer ends the request, which is why Begin is called again before the next
    // case.
    EXPECT_FALSE(request.IsPending());

    // The host cleared the password meanwhile: any answer will do, no hash needed.
    request.Begin(1, m_Now);
    // The password is removed after Begin, which shows that the slot is looked up for each answer
    // and not copied when the question is asked.
    m_Slots.GetSlots()[1].m_Settings.SetPassword("");
    EXPECT_EQ(request.OnAttempt(m_Slots, "", "Vess", false, left), SlotPasswordRequest::OUTCOME_ACCEPTED);

    // A slot that went away cannot be entered.
    request.Begin(5, m_Now);
    EXPECT_EQ(request.OnAttempt(m_Slots, "", "Vess", false, left), SlotPasswordRequest::OUTCOME_REJECTED);
}

TEST_F(PasswordRequest, SilenceIsDisconnectedAfterTheTimeLimitNotBefore)
{
    SlotPasswordRequest request;
    EXPECT_FALSE(request.CheckTimeOut(m_Now + 1000.0, "Vess", false)) << "nothing pending";
    request.Begin(1, m_Now);
    LogCapture log(4);
    // The limit is 180 seconds and must be exceeded: 179.9 and exactly 180.0 pass, 180.5 does not.
    EXPECT_FALSE(request.CheckTimeOut(m_Now + 179.9, "Vess", false));
    EXPECT_FALSE(request.CheckTimeOut(m_Now + 180.0, "Vess", false));
    EXPECT_FALSE(request.CheckTimeOut(m_Now + 400.0, "Host", true)) << "the host is never disconnected";
    // None of the checks so far may have logged anything; only the one that ends in a disconnect
    // does.
    EXPECT_EQ(log.Out(), "");
    EXPECT_TRUE(request.CheckTimeOut(m_Now + 180.5, "Vess", false));
    EXPECT_NE(log.Out().find("StrategyNetworkServer: Kicking Vess.  Too long entering password.\n"),
              std::string::npos);
    request.Clear();
    // After Clear the start time no longer counts, however much later the check is made.
    EXPECT_FALSE(request.CheckTimeOut(m_Now + 1000.0, "Vess", false)) << "withdrawn";
    EXPECT_GT(SlotPasswordClock(), 0.0);
}

} // namespace
