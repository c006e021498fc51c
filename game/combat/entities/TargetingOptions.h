#pragma once
// The ship AI's timing options, read once when a battle is built from the
// "shipai_targeting" block of Data/Combat/shipai.txt:
//
//   shipai_targeting {
//       update_period 1.0
//       Destroyer { follow_period 2.0  attacker_limit 3  timeout 60  pdtimeout 2 }
//   }
//
// One record per ship class and one common value. A missing file keeps the
// defaults with a warning.
#include <cstdint>
#include <string>

class ScriptReader;

class TargetingOptions {
public:
    struct ClassOptions {
        float m_FollowPeriod = 2.0f;
        int32_t m_AttackerLimit = 3;
        float m_Timeout = 60.0f;
        float m_PDTimeout = 2.0f;
    };
    static constexpr int kClassCount = 3;
    static constexpr const char* kDefaultPath = "Data/Combat/shipai.txt";

    TargetingOptions() = default;
    // False, with the defaults kept, when the file does not open.
    bool Load(const std::string& path);
    // Reads the keys of one "shipai_targeting" block up to its closing brace.
    int ReadBlock(ScriptReader& reader);

    float m_UpdatePeriod = 1.0f;
    ClassOptions m_Classes[kClassCount];
};
