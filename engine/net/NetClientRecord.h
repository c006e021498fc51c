#pragma once
// What a host keeps per connected client, and the record that names a host to
// connect to.
#include "engine/net/StringTriple.h"

#include <cstdint>
#include <string>

class NetClientRecord {
public:
    virtual ~NetClientRecord() = default;

    int32_t m_ID = 0;
    int32_t m_NodeID = -1; // the client's machine; -1 until set
    std::string m_Name;
    std::string m_Address; // the client's address text
};
