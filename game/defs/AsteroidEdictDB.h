#pragma once
// The asteroid kind table: every kind of rock a battle's fields, fragments and
// meteors use, read in file order from "Models/Asteroids/Asteroids.txt". The
// battle's asteroids and the automatic resolution's meteors each own a table.
//
// The file is a stream of script tokens, 14 to a kind; line breaks carry no
// meaning and a kind cut short at the end of the file is dropped. The table is
// never empty: without a complete kind it holds one kind of zeros.
#include <cstdint>
#include <string>
#include <vector>

struct AsteroidKind {
    int32_t m_Id = 0;   // the key fragments and meteors refer to a kind by
    int32_t m_Cost = 0; // weighed by FindFrom when meteors are picked
    std::string m_Model;
    std::string m_ModelBase; // the model's file name without folder and extension
    float m_ModelDistance = 0.0f;
    float m_Health = 0.0f;
    float m_PopulationDamage = 0.0f;     // a meteor's damage to a planet's people
    float m_InfrastructureDamage = 0.0f; // in percent
    std::string m_ExplosionEffect;
    std::string m_ExplosionSound;
    float m_Spare = 0.0f;
    int32_t m_FragmentKind = 0;
    int32_t m_MinFragments = 0; // never negative, never above the maximum
    int32_t m_MaxFragments = 0;
    int32_t m_SizeClass = 0; // 0 none, 1 small, 2 large
};

class AsteroidEdictDB {
public:
    static constexpr int32_t kTokensPerKind = 14;

    // (Re)reads the table. A missing or empty file warns and leaves the one
    // zero kind; false then.
    bool Load(const std::string& path);
    // The first kind with that id, or null.
    const AsteroidKind* FindById(int32_t id) const;
    // From the start index (modulo the kind count), wrapping around once, the
    // first kind whose cost is below the limit; false when none is.
    bool FindFrom(int32_t start, int32_t limit, const AsteroidKind*& outKind) const;

    int32_t GetCount() const { return static_cast<int32_t>(m_Kinds.size()); }
    // Null outside 0 to count - 1.
    const AsteroidKind* GetAt(int32_t index) const;

private:
    std::vector<AsteroidKind> m_Kinds;
};
