#pragma once
// Slot passwords. The host keeps a slot's password only as a salted hash
// (libsodium's crypto_pwhash_str, salt from the operating system's random
// source); saved games carry that hash, clients see only a fixed placeholder
// that says a password exists, and a join attempt is compared on the host
// against the hash. Neither a password nor an attempt is ever logged.
//
// SlotPasswordText is one password of a slot as one copy of the slot list
// holds it. SlotPasswordRequest is what the host keeps per client connection
// while it waits for that client to enter a slot's password.
#include <cstdint>
#include <string>

class IDataStream;

// What a client's copy of a slot holds in place of a password.
inline constexpr const char* kSlotPasswordPlaceholder = "<password>";

// True for a text crypto_pwhash_str produced (an Argon2 hash string).
bool IsSlotPasswordHash(const std::string& text);
// Hashes a clear text into outHash. False (logged, outHash untouched) when the
// hash cannot be made, for example for lack of memory.
bool HashSlotPassword(const std::string& clearText, std::string& outHash);
// True when the attempt matches the hash. False for anything that is not a
// hash, the placeholder included.
bool VerifySlotPassword(const std::string& hash, const std::string& attempt);

// Empty (no password), a salted hash (the host's list) or the placeholder (a
// copy that only knows there is a password).
class SlotPasswordText {
public:
    bool IsSet() const { return !m_Stored.empty(); }
    const std::string& GetStored() const { return m_Stored; }
    // Keeps the hash of the clear text; an empty text clears the password. When
    // no hash can be made the password becomes one nobody knows (the
    // placeholder) and the result is false: never no password at all.
    bool SetClearText(const std::string& clearText);
    void MarkSet();
    void Clear() { m_Stored.clear(); }
    // Takes a password as a player record keeps it: a hash or the placeholder
    // as it stands, empty for none, and a clear text (a hand-made record) only
    // as its hash. False when a clear text could not be hashed.
    bool SetStored(const std::string& stored);
    // True for no password, or an attempt that matches the hash; the
    // placeholder matches nothing.
    bool Check(const std::string& attempt) const;
    // What another machine may learn: that there is a password.
    SlotPasswordText ForClients() const;

    // Labelled streams (saved games, the host migration file) keep the hash;
    // positional streams are what travels to other machines and carry the
    // placeholder.
    bool Write(IDataStream& stream, const char* label) const;
    // Whatever a positional stream carries becomes the placeholder; from a
    // labelled stream a hash or the placeholder is kept and a clear text (a
    // hand-made file) is hashed. False when nothing was read.
    bool Read(IDataStream& stream, const char* label);

private:
    std::string m_Stored;
};

class PlayerSlotList;

class SlotPasswordRequest {
public:
    // What the host asks for: seconds to answer and attempts allowed.
    static constexpr float kTimeLimit = 180.0f;
    static constexpr int32_t kAttemptsAllowed = 3;

    enum Outcome : int32_t {
        OUTCOME_NOT_ASKED, // no request is pending: the attempt is ignored
        OUTCOME_ACCEPTED,  // the request is over; send SNMSlotPWAccepted
        OUTCOME_REJECTED,  // send SNMSlotPWRejected with the attempts left
        OUTCOME_KICK,      // as rejected, then disconnect the client
    };

    // Starts a request for the slot at the given clock time (seconds); any
    // earlier request is replaced (the caller withdraws it first).
    void Begin(int32_t slot, double now);
    void Clear();
    bool IsPending() const { return m_Slot >= 0; }
    int32_t GetSlot() const { return m_Slot; }
    int32_t GetFailedAttempts() const { return m_FailedAttempts; }
    int32_t GetAttemptsLeft() const;
    double GetRequestTime() const { return m_RequestTime; }

    // A client's answer, compared with the requested slot's password in the
    // host's list. Accepted when it matches or the slot has become password
    // free; otherwise one more failed attempt, and with none left a client that
    // is not the host is to be disconnected. Logs which of these happened,
    // naming the client, never the text.
    Outcome OnAttempt(const PlayerSlotList& slots, const std::string& attempt, const char* clientName,
                      bool isHost, int32_t& outAttemptsLeft);
    // True (logged) once a client that is not the host has had a request
    // pending for more than the time limit at the given clock time.
    bool CheckTimeOut(double now, const char* clientName, bool isHost) const;

private:
    double m_RequestTime = 0.0;
    int32_t m_Slot = -1;
    int32_t m_FailedAttempts = 0;
};

// Seconds of the host's steady clock, for the requests of a running server.
double SlotPasswordClock();
