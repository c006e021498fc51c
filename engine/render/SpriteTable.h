#pragma once
// The sprite table: named pictures of the interface, each a size and the
// largest size it may be drawn at. The sprite renderer fills it from the
// interface's sprite files; code looks sprites up by name and keeps the
// pointer while the table holds the entry.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SpriteEntry {
    std::string m_Name;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_MaxSize = 0;
};

class SpriteTable {
public:
    // Adds or replaces the entry of that name (names compare without case).
    static void AddSprite(const SpriteEntry& entry);
    // The entry of that name, or null.
    static const SpriteEntry* FindSprite(const std::string& name);
    static bool HasSprite(const std::string& name) { return FindSprite(name) != nullptr; }
    // Drops every entry; pointers handed out become invalid.
    static void Clear();

private:
    static std::vector<std::unique_ptr<SpriteEntry>>& Entries();
};
