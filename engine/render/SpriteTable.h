#pragma once
// The sprite table: every picture of the interface by name, with the texture
// file it is cut from and its rectangle there, read from GUI/SpriteTable.csv at
// start-up (on every machine, so that game rules may ask whether a picture
// exists). Code looks sprites up by name and keeps the pointer while the table
// holds the entry.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SpriteEntry {
    std::string m_Name;
    // The rectangle's size; with the file and the corner, the definition the
    // sprite is loaded from.
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    // The largest size the picture may be drawn at (0: its own size).
    int32_t m_MaxSize = 0;
    std::string m_File;
    int32_t m_X = 0;
    int32_t m_Y = 0;
};

class SpriteTable {
public:
    // Reads the table file (six columns: name, texture file, x, y, width,
    // height), replacing what the table held. Bad rows are logged with their
    // line and skipped; false, with the table left empty, when the file does
    // not read.
    static bool Load(const char* path = "GUI/SpriteTable.csv");
    // Adds or replaces the entry of that name (names compare without case).
    static void AddSprite(const SpriteEntry& entry);
    // The entry of that name, or null. A name defined more than once is
    // logged at every lookup and its first definition used.
    static const SpriteEntry* Find(const std::string& name);
    // As Find; a missing name is logged and gives a shared empty entry.
    static const SpriteEntry& Get(const std::string& name);
    static bool HasSprite(const std::string& name) { return Find(name) != nullptr; }
    // Drops every entry; pointers handed out become invalid.
    static void Clear();

private:
    static std::vector<std::unique_ptr<SpriteEntry>>& Entries();
};
