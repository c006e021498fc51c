// quorvane-matchserver: lists hosted Quorvane games for game browsers.
//   quorvane-matchserver [--bind 0.0.0.0] [--udp-port 27900] [--tcp-port 27900]
//                        [--heartbeat-period 20] [--missed-heartbeats 3] ...
// (every option of ParseMatchServerOptions). Ends on SIGINT or SIGTERM.
#include "matchserver/MatchServer.h"

#include <atomic>
#include <csignal>
#include <cstdio>

namespace {

std::atomic<bool> s_Stop{false};

void OnSignal(int)
{
    s_Stop.store(true);
}

} // namespace

int main(int argc, char** argv)
{
    matchserver::MatchServerOptions options;
    if (!matchserver::ParseMatchServerOptions(argc, argv, options))
        return 2;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGPIPE, SIG_IGN);
    matchserver::MatchServer server(options);
    if (!server.Start())
        return 1;
    std::printf("quorvane-matchserver: udp %u tcp %u\n", server.GetUdpPort(), server.GetTcpPort());
    std::fflush(stdout);
    server.Run(s_Stop);
    return 0;
}
