/*
 * Fetches one text over HTTP and shares it through file-level state: the waiting list, the text,
 * the arrived flag and the running request's id. RequestMotd queues a listener and starts the
 * download, OnMotdDownloaded stores the filtered text and works through the queue with
 * NotifyWaiting, and UpdateMotd services the client and serves listeners that queued after the
 * arrival.
 */
#include "game/app/Motd.h"

#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "game/app/AppSettings.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<MotdListener*> s_Waiting;
std::string s_MotdText;
bool s_bArrived = false;
// At least 0 while a download is in progress, otherwise -1; RequestMotd tests the sign before
// starting another.
int32_t s_RequestId = -1;

// Keeps printable text: tabs, line breaks and every byte from the space up
// (UTF-8 sequences pass); other control bytes are dropped.
std::string PlainText(const char* data, size_t length)
{
    std::string text;
    text.reserve(std::min(length, kMotdMaxBytes));
    for (size_t i = 0; i < length && i < kMotdMaxBytes; ++i) {
        unsigned char c = static_cast<unsigned char>(data[i]);
        // A carriage return before a line feed is dropped and a lone one becomes a line feed:
        // "a\r\nb\rc" is kept as "a\nb\nc".
        if (c >= 0x20 ? c != 0x7F : (c == '\n' || c == '\t'))
            text += static_cast<char>(c);
        else if (c == '\r' && (i + 1 >= length || data[i + 1] != '\n'))
            text += '\n';
    }
    return text;
}

// Tells the listeners waiting now; those that ask again while being told wait
// for the next time.
void NotifyWaiting()
{
    size_t count = s_Waiting.size();
    // With two waiting and the first asking again, exactly two calls are made and the first stays
    // queued. The empty test covers callbacks that destroy other listeners.
    for (size_t i = 0; i < count && !s_Waiting.empty(); ++i) {
        MotdListener* listener = s_Waiting.front();
        // Erased before the call, so the listener can queue itself again or be destroyed inside
        // it.
        s_Waiting.erase(s_Waiting.begin());
        listener->OnMotdReceived();
    }
}

bool OnMotdDownloaded(const char* data, size_t length)
{
    s_MotdText = PlainText(data, length);
    // Cleared before the listeners are told, so one that asks again after an empty answer can
    // start a new download.
    s_RequestId = -1;
    s_bArrived = !s_MotdText.empty();
    if (s_bArrived)
        LogPrint(3, "Message of the day received (%zu bytes).\n", s_MotdText.size());
    else
        LogPrint(3, "No message of the day.\n");
    NotifyWaiting();
    return true;
}

} // namespace

MotdListener::MotdListener()
{
    HttpClient::AddRef();
}

MotdListener::~MotdListener()
{
    auto it = std::find(s_Waiting.begin(), s_Waiting.end(), this);
    if (it != s_Waiting.end()) {
        s_Waiting.erase(it);
        if (s_Waiting.empty() && s_RequestId >= 0) {
            HttpClient::Cancel(s_RequestId);
            s_RequestId = -1;
        }
    }
    HttpClient::Release();
}

std::string BuildMotdUrl(const char* language)
{
    AppSettings* settings = GetAppSettings();
    if (!settings || settings->m_MotdHost.empty())
        return std::string();
    std::string chosen = language && *language ? language : settings->m_Language;
    return "http://" + settings->m_MotdHost + "/motd_" + chosen + ".txt";
}

void RequestMotd(MotdListener* listener)
{
    if (listener && std::find(s_Waiting.begin(), s_Waiting.end(), listener) == s_Waiting.end())
        s_Waiting.push_back(listener);
    if (s_bArrived || s_RequestId >= 0)
        return;
    std::string url = BuildMotdUrl();
    // The listener stays queued although nothing runs; a later RequestMotd tries again.
    if (url.empty())
        return;
    int32_t id = HttpClient::Get(url.c_str(), kMotdMaxBytes, OnMotdDownloaded);
    if (id >= 0)
        s_RequestId = id;
}

const std::string& GetMotdText()
{
    static const std::string kEmpty;
    return s_bArrived ? s_MotdText : kEmpty;
}

bool HasMotdArrived()
{
    return s_bArrived;
}

void UpdateMotd()
{
    HttpClient::Think();
    if (s_bArrived)
        NotifyWaiting();
}

void ResetMotd()
{
    if (s_RequestId >= 0)
        HttpClient::Cancel(s_RequestId);
    s_RequestId = -1;
    s_Waiting.clear();
    s_MotdText.clear();
    s_bArrived = false;
}
