#pragma once
// The message of the day: one plain text fetched over HTTP from the settings'
// motd host ("http://<host>/motd_<language>.txt") the first time a listener
// asks for it, and handed to every waiting listener when it arrives. The text
// comes from outside: only printable text is kept, at most kMotdMaxBytes, and
// it is never written to the log.
#include <cstddef>
#include <string>

constexpr size_t kMotdMaxBytes = 64 * 1024;

// A party interested in the message of the day (the matchmaking host, the
// game browser). Holds a reference on the HTTP client while it lives.
class MotdListener {
public:
    MotdListener();
    // Leaves the waiting list (cancelling a request still running when the
    // list becomes empty) and drops the reference.
    virtual ~MotdListener();
    MotdListener(const MotdListener&) = delete;
    MotdListener& operator=(const MotdListener&) = delete;

    // The download ended: GetMotdText is the message, or empty when none came.
    virtual void OnMotdReceived() {}
};

// "http://" + motd host + "/motd_" + language + ".txt", the language being the
// argument when given and not empty, else the settings' language; empty when
// there are no settings or no motd host.
std::string BuildMotdUrl(const char* language = nullptr);
// Adds the listener to the waiting list (once) and starts the download unless
// the message has arrived or a download is running.
void RequestMotd(MotdListener* listener);
// The message once it has arrived, else empty.
const std::string& GetMotdText();
bool HasMotdArrived();
// Runs by every tick: services the HTTP client, and once the message has
// arrived tells the listeners waiting for it (those that came after the
// arrival hear on the next tick).
void UpdateMotd();
// Forgets the message and every waiting listener (application shutdown).
void ResetMotd();
