#pragma once
// A game's network address as the direct-connect and join code fill it, and the
// parsing of an "a.b.c.d[:port]" text.
#include "engine/core/ISerializable.h"

#include <string>

class GameAddress : public ISerializable {
public:
    // Unlabelled: host, port, then the two further texts.
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    std::string m_Host;
    int m_Port = 0;
    std::string m_Extra1;
    std::string m_Extra2;
};

// Accepts a dotted IPv4 address of four numbers 0 to 255, optionally followed by
// ":" and a port, with nothing after it; host names are not accepted. host (when
// given) becomes the text before the colon and port the number after it, or -1
// when there is none. On failure host is empty and port -1.
bool ParseHostPort(std::string* host, int* port, const char* text);
