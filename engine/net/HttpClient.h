#pragma once
// The program's HTTP client for small plain downloads (the message of the
// day): GET requests over libcurl's multi interface, never blocking. The
// service starts with its first reference and stops with its last; Think runs
// the transfers and calls each finished request's completion handler from the
// caller's thread. Only http:// URLs are fetched; redirects are not followed.
#include <cstddef>
#include <cstdint>
#include <functional>

class HttpClient {
public:
    // The received body (empty on any failure: no connection, a time-out or a
    // status other than 200) and its length. The return value is the
    // handler's acknowledgement; it is not otherwise used.
    using Completion = std::function<bool(const char* data, size_t length)>;

    static constexpr long kTimeoutMilliseconds = 10000;

    // Reference counting of the service; the first AddRef starts it, the last
    // Release cancels every request still running and stops it.
    static void AddRef();
    static void Release();
    static bool IsRunning();

    // Starts a GET of the URL. A body longer than maxBytes is cut to that
    // length and the transfer ends there. The request id (0 or more), or -1
    // (logged) when the service is not running or the URL is not http://.
    static int32_t Get(const char* url, size_t maxBytes, Completion completion);
    // Drops a request; its handler is never called. Unknown ids are ignored.
    static void Cancel(int32_t requestId);
    // Runs the transfers without waiting and completes the finished ones.
    static void Think();
    // Requests not yet completed.
    static size_t GetPendingCount();
};
