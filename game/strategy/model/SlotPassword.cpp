/*
 * Turns slot passwords into Argon2 hashes, compares attempts with them and tracks a client's
 * password request. Text enters a slot through SetClearText, SetStored or Read, which leave
 * m_Stored empty, a hash or the placeholder; Check and Write rely on these three forms. A request
 * runs from Begin through OnAttempt until an accepted attempt or Clear ends it, and CheckTimeOut
 * needs times from the same clock as Begin.
 */
#include "game/strategy/model/SlotPassword.h"

#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"
#include "engine/core/StreamHelpers.h"
#include "game/strategy/model/PlayerSlotList.h"

#include <sodium.h>

#include <chrono>

namespace {

// sodium_init returns 1 when the library is already initialised and -1 on failure, hence the test
// for >= 0. The result is kept for the life of the process, so a failure is not retried and is
// logged at each call.
bool SodiumReady()
{
    // sodium_init is safe to call again and from any thread; it seeds nothing
    // of the game's own generators.
    static const bool s_Ready = sodium_init() >= 0;
    if (!s_Ready)
        LogWarning("SlotPassword: libsodium could not be initialised.\n");
    return s_Ready;
}

// The cheapest limits libsodium calls sane for interactive logins: a join
// attempt waits for one hash.
constexpr unsigned long long kOpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
// libsodium writes both limits into the hash string, so changing them here leaves stored hashes
// verifiable.
constexpr size_t kMemLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;

} // namespace

bool IsSlotPasswordHash(const std::string& text)
{
    // rfind from position 0 can match only at the start. The Argon2i prefix is accepted too,
    // because crypto_pwhash_str_verify reads both kinds.
    return text.rfind("$argon2id$", 0) == 0 || text.rfind("$argon2i$", 0) == 0;
}

bool HashSlotPassword(const std::string& clearText, std::string& outHash)
{
    if (!SodiumReady())
        return false;
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, clearText.data(), clearText.size(), kOpsLimit, kMemLimit) != 0) {
        LogWarning("HashSlotPassword: the password could not be hashed.\n");
        return false;
    }
    outHash = hash;
    return true;
}

bool VerifySlotPassword(const std::string& hash, const std::string& attempt)
{
    // The placeholder fails the first test, so it costs no hashing. The size test keeps room for
    // the terminating zero within STRBYTES.
    if (!IsSlotPasswordHash(hash) || hash.size() >= crypto_pwhash_STRBYTES || !SodiumReady())
        return false;
    // Hashes the attempt with the salt and limits held in the string; 0 means a match.
    return crypto_pwhash_str_verify(hash.c_str(), attempt.data(), attempt.size()) == 0;
}

// ---------------------------------------------------------------- stored passwords

bool SlotPasswordText::SetClearText(const std::string& clearText)
{
    // Empty must not reach the hashing: an empty m_Stored is what marks a slot without a password.
    if (clearText.empty()) {
        m_Stored.clear();
        return true;
    }
    std::string hash;
    if (!HashSlotPassword(clearText, hash)) {
        // The slot stays closed to joins until the host sets a password again.
        m_Stored = kSlotPasswordPlaceholder;
        return false;
    }
    m_Stored = hash;
    return true;
}

bool SlotPasswordText::SetStored(const std::string& stored)
{
    // Recognised before any hashing, since a hash hashed again would no longer match the password.
    if (stored == kSlotPasswordPlaceholder || IsSlotPasswordHash(stored)) {
        m_Stored = stored;
        return true;
    }
    return SetClearText(stored);
}

void SlotPasswordText::MarkSet()
{
    m_Stored = kSlotPasswordPlaceholder;
}

bool SlotPasswordText::Check(const std::string& attempt) const
{
    if (m_Stored.empty())
        return true;
    return VerifySlotPassword(m_Stored, attempt);
}

SlotPasswordText SlotPasswordText::ForClients() const
{
    SlotPasswordText copy;
    if (IsSet())
        copy.MarkSet();
    return copy;
}

bool SlotPasswordText::Write(IDataStream& stream, const char* label) const
{
    return StreamWriteStdString(stream, label, stream.UsesLabels() ? m_Stored : ForClients().m_Stored);
}

bool SlotPasswordText::Read(IDataStream& stream, const char* label)
{
    // A failed read leaves m_Stored as it was. True means only that text arrived: if SetClearText
    // fails, the placeholder stands and the result is still true.
    std::string text;
    if (!StreamReadStdString(stream, label, text))
        return false;
    if (text.empty())
        m_Stored.clear();
    else if (!stream.UsesLabels())
        MarkSet(); // whatever another machine sends, this copy only learns that there is one
    else if (text == kSlotPasswordPlaceholder || IsSlotPasswordHash(text))
        m_Stored = text;
    else
        SetClearText(text);
    return true;
}

// ---------------------------------------------------------------- requests

void SlotPasswordRequest::Begin(int32_t slot, double now)
{
    // Each new request starts again with all its attempts.
    m_RequestTime = now;
    m_Slot = slot;
    m_FailedAttempts = 0;
}

void SlotPasswordRequest::Clear()
{
    m_RequestTime = 0.0;
    m_Slot = -1;
    m_FailedAttempts = 0;
}

int32_t SlotPasswordRequest::GetAttemptsLeft() const
{
    return m_FailedAttempts >= kAttemptsAllowed ? 0 : kAttemptsAllowed - m_FailedAttempts;
}

// Three wrong answers leave 2, 1 and 0 attempts, and the third returns OUTCOME_KICK. The host gets
// OUTCOME_REJECTED instead, its request stays pending, and a later right answer is still accepted.
SlotPasswordRequest::Outcome SlotPasswordRequest::OnAttempt(const PlayerSlotList& slots,
                                                            const std::string& attempt,
                                                            const char* clientName, bool isHost,
                                                            int32_t& outAttemptsLeft)
{
    // Set before the first return, so the caller gets a count with each outcome.
    outAttemptsLeft = GetAttemptsLeft();
    // An attempt nobody asked for is not compared: it would let a client try
    // passwords without the request's limits.
    if (!IsPending())
        return OUTCOME_NOT_ASKED;
    const char* name = clientName ? clientName : "";
    const PlayerSlotInfo* slot = slots.GetSlot(m_Slot);
    // A slot that went away while the request was open cannot be entered.
    bool accepted = slot && (slot->IsPasswordFree() || slot->m_Settings.CheckPassword(attempt));
    if (accepted) {
        LogPrint(1, "StrategyNetworkServer: Accepting password from %s.\n", name);
        Clear();
        outAttemptsLeft = kAttemptsAllowed;
        return OUTCOME_ACCEPTED;
    }
    LogPrint(1, "StrategyNetworkServer: Rejecting password from %s.\n", name);
    // The cap matters for the host, who can go on answering after the last attempt.
    if (m_FailedAttempts < kAttemptsAllowed)
        ++m_FailedAttempts;
    outAttemptsLeft = GetAttemptsLeft();
    if (outAttemptsLeft == 0 && !isHost) {
        LogPrint(1, "StrategyNetworkServer: Kicking %s.  No more password attempts allowed.\n", name);
        return OUTCOME_KICK;
    }
    return OUTCOME_REJECTED;
}

bool SlotPasswordRequest::CheckTimeOut(double now, const char* clientName, bool isHost) const
{
    // Begun at 100, a request is still in time at 280 and late at 280.5. Nothing is cleared here,
    // so a late request reports true at each call until Clear or Begin.
    if (isHost || !IsPending() || !(now - m_RequestTime > kTimeLimit))
        return false;
    LogPrint(1, "StrategyNetworkServer: Kicking %s.  Too long entering password.\n",
             clientName ? clientName : "");
    return true;
}

double SlotPasswordClock()
{
    // The steady clock ignores changes to the system time. Its starting point is arbitrary, so
    // only differences between two readings mean anything.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
