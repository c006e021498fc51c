#pragma once
// Slot passwords. The host keeps a slot's password only as a salted hash
// (libsodium's crypto_pwhash_str, salt from the operating system's random
// source); saved games carry that hash, clients see only a fixed placeholder
// that says a password exists, and a join attempt is compared on the host
// against the hash. Neither a password nor an attempt is ever logged.
//
// SlotPasswordRequest is what the host keeps per client connection while it
// waits for that client to enter a slot's password.
#include <cstdint>
#include <string>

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
