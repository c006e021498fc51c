#include "engine/net/HttpClient.h"

#include "engine/core/Log.h"

#include <curl/curl.h>
#include <strings.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

struct HttpRequest {
    CURL* m_pEasy = nullptr;
    std::string m_Body;
    size_t m_MaxBytes = 0;
    // Set when the body hit the size limit, so that Think can tell this deliberate stop from a
    // real write error.
    bool m_bCut = false;
    HttpClient::Completion m_Completion;
};

int s_RefCount = 0;
CURLM* s_pMulti = nullptr;
int32_t s_NextId = 0;
// By id, so requests complete in the order they were started when several end
// in one Think.
std::map<int32_t, HttpRequest> s_Requests;

// Returning less than the length given makes libcurl end the transfer with CURLE_WRITE_ERROR. With
// a limit of 10 and 8 bytes held, a block of 5 has room for 2: those are kept and 0 is returned.
size_t WriteBody(char* data, size_t size, size_t count, void* user)
{
    auto* request = static_cast<HttpRequest*>(user);
    size_t length = size * count;
    size_t room = request->m_MaxBytes - request->m_Body.size();
    if (length > room) {
        // Keep what fits and end the transfer: the rest is never read.
        request->m_Body.append(data, room);
        request->m_bCut = true;
        return 0;
    }
    request->m_Body.append(data, length);
    return length;
}

// The easy handle must leave the multi handle before it is cleaned up.
void DropEasy(HttpRequest& request)
{
    if (!request.m_pEasy)
        return;
    curl_multi_remove_handle(s_pMulti, request.m_pEasy);
    curl_easy_cleanup(request.m_pEasy);
    request.m_pEasy = nullptr;
}

} // namespace

void HttpClient::AddRef()
{
    if (s_RefCount++ > 0)
        return;
    curl_global_init(CURL_GLOBAL_DEFAULT);
    s_pMulti = curl_multi_init();
    if (!s_pMulti)
        LogWarning("HttpClient::AddRef: cannot start the HTTP service\n");
}

void HttpClient::Release()
{
    if (s_RefCount <= 0 || --s_RefCount > 0)
        return;
    // Requests still under way are dropped without their completions being called.
    for (auto& [id, request] : s_Requests)
        DropEasy(request);
    s_Requests.clear();
    if (s_pMulti)
        curl_multi_cleanup(s_pMulti);
    s_pMulti = nullptr;
    curl_global_cleanup();
}

bool HttpClient::IsRunning()
{
    return s_pMulti != nullptr;
}

int32_t HttpClient::Get(const char* url, size_t maxBytes, Completion completion)
{
    if (!s_pMulti) {
        LogWarning("HttpClient::Get: the HTTP service is not running\n");
        return -1;
    }
    if (!url || strncasecmp(url, "http://", 7) != 0) {
        LogWarning("HttpClient::Get: only http:// addresses are fetched\n");
        return -1;
    }
    CURL* easy = curl_easy_init();
    if (!easy) {
        LogWarning("HttpClient::Get: cannot make a request\n");
        return -1;
    }
    int32_t id = s_NextId++;
    if (s_NextId < 0)
        s_NextId = 0;
    HttpRequest& request = s_Requests[id];
    request.m_pEasy = easy;
    request.m_MaxBytes = maxBytes;
    request.m_Completion = std::move(completion);
    curl_easy_setopt(easy, CURLOPT_URL, url);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, kTimeoutMilliseconds);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, kTimeoutMilliseconds);
    // This machine's own addresses are never reached through a proxy.
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteBody);
    // The address stays valid while other requests come and go, since map nodes don't move.
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &request);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, reinterpret_cast<char*>(static_cast<intptr_t>(id)));
    if (curl_multi_add_handle(s_pMulti, easy) != CURLM_OK) {
        LogWarning("HttpClient::Get: cannot start the request\n");
        curl_easy_cleanup(easy);
        s_Requests.erase(id);
        return -1;
    }
    return id;
}

// The completion is not called. A request already gathered by Think has left the table, so
// cancelling it from a handler does nothing and its completion still runs.
void HttpClient::Cancel(int32_t requestId)
{
    auto it = s_Requests.find(requestId);
    if (it == s_Requests.end())
        return;
    DropEasy(it->second);
    s_Requests.erase(it);
}

void HttpClient::Think()
{
    if (!s_pMulti)
        return;
    int running = 0;
    curl_multi_perform(s_pMulti, &running);
    // The finished requests leave the table before any handler runs, so a
    // handler may start or cancel requests.
    std::vector<std::pair<HttpRequest, bool>> finished;
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(s_pMulti, &left)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        char* privateData = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &privateData);
        auto it = s_Requests.find(static_cast<int32_t>(reinterpret_cast<intptr_t>(privateData)));
        if (it == s_Requests.end())
            continue;
        HttpRequest& request = it->second;
        long status = 0;
        curl_easy_getinfo(request.m_pEasy, CURLINFO_RESPONSE_CODE, &status);
        // Copied out before DropEasy, because removing the handle invalidates the message.
        CURLcode result = message->data.result;
        // A body cut at the limit still counts as success. Redirects are not followed, so a 301
        // fails here like any status but 200.
        bool ok = (result == CURLE_OK || (result == CURLE_WRITE_ERROR && request.m_bCut)) && status == 200;
        if (!ok)
            LogPrint(2, "HttpClient::Think: request %d failed (%s, status %ld)\n", it->first,
                     curl_easy_strerror(result), status);
        DropEasy(request);
        finished.emplace_back(std::move(request), ok);
        s_Requests.erase(it);
    }
    for (auto& [request, ok] : finished) {
        if (!request.m_Completion)
            continue;
        // The body belongs to this call's local list, so a handler must copy what it wants to
        // keep. A failure looks the same as an empty body.
        if (ok)
            request.m_Completion(request.m_Body.data(), request.m_Body.size());
        else
            request.m_Completion("", 0);
    }
}

size_t HttpClient::GetPendingCount()
{
    return s_Requests.size();
}
