#include "engine/core/GameAddress.h"

#include "engine/core/IDataStream.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr size_t kTextCapacity = 256;

void ReadText(IDataStream& stream, std::string& out)
{
    char buffer[kTextCapacity] = "";
    if (stream.ReadString(nullptr, buffer, sizeof(buffer))) {
        buffer[kTextCapacity - 1] = '\0';
        out = buffer;
    }
}

} // namespace

void GameAddress::Load(IDataStream& stream)
{
    ReadText(stream, m_Host);
    int32_t port = m_Port;
    if (stream.ReadInt(nullptr, port))
        m_Port = port;
    ReadText(stream, m_Extra1);
    ReadText(stream, m_Extra2);
}

void GameAddress::Save(IDataStream& stream)
{
    stream.WriteString(nullptr, m_Host.c_str());
    stream.WriteInt(nullptr, m_Port);
    stream.WriteString(nullptr, m_Extra1.c_str());
    stream.WriteString(nullptr, m_Extra2.c_str());
}

bool ParseHostPort(std::string* host, int* port, const char* text)
{
    if (host)
        host->clear();
    if (port)
        *port = -1;
    if (!text || !*text)
        return false;

    int part[4] = {};
    int portValue = -1;
    int used = 0;
    if (sscanf(text, "%d.%d.%d.%d%n", &part[0], &part[1], &part[2], &part[3], &used) != 4)
        return false;
    for (int value : part) {
        if (value < 0 || value > 255)
            return false;
    }
    const char* rest = text + used;
    if (*rest == ':') {
        int portUsed = 0;
        if (sscanf(rest + 1, "%d%n", &portValue, &portUsed) != 1 || rest[1 + portUsed] != '\0')
            return false;
    } else if (*rest != '\0') {
        return false;
    }
    if (host)
        host->assign(text, static_cast<size_t>(rest - text));
    if (port)
        *port = portValue;
    return true;
}
