#pragma once
// The saved-game file: under "SavedGames/", in order the game summary
// ("Summary"), the whole simulation ("Sim") and, when the writer was given
// entries, the table of their ids ("CDT") and one private data object per id
// ("CD"). A file that begins with "TXT" is the text stream, any other the
// gzip-compressed one.
//
// Files are untrusted: a name never leaves the saved-games folder, and a load
// that meets a damaged or cut object fails with a log line.
#include "engine/net/GZFileStream.h"
#include "game/strategy/model/AICustomDataTable.h"

#include <string>
#include <vector>

class GameInfo;
class GameSetupParams;
class IStrategySim;

// What LoadFromFile fills: the object of the entry with that id.
struct CustomDataTarget {
    std::string m_Id;
    ISerializable* m_pObject = nullptr;
};

class SaveGame {
public:
    // The longest path a saved game may have.
    static constexpr size_t kMaxPath = 259;

    // "SavedGames/" + stem + ".sav": the stem is the name's file name part,
    // without a ".sav" extension (any other stays). With unique set and that
    // file present, a two-digit number from 2 up goes before ".sav". False
    // for an empty stem or a path longer than kMaxPath.
    static bool MakeFileName(std::string& out, const char* name, bool unique);
    // The file of a saved game to load: the name's file name part (".sav"
    // added) in "Temp/" when the name's folder is "Temp" (the host's copy of
    // a loaded game), else in "SavedGames/". False as MakeFileName.
    static bool MakeLoadPath(std::string& out, const char* name);
    // Writes the summary, the simulation and the entries that have an object.
    // The file takes the old one's place only when every write, the flush and
    // the close succeeded; otherwise the old file stays and the result is false.
    static bool Write(IStrategySim* sim, const char* fileName, bool binary,
                      const std::vector<CustomDataEntry>& entries);
    // Writes the same into memory, uncompressed as the compressed file holds
    // it (GZFileStream::WriteContentFile makes the file of it); sizeHint
    // reserves room for the written bytes, and the room of what out holds
    // (an earlier content) is used again. False with a log line when no game
    // was given or a write failed.
    static bool WriteContent(IStrategySim* sim, GZFileStream::Content& out,
                             const std::vector<CustomDataEntry>& entries, size_t sizeHint = 0);
    // Resumes the saved game the launch settings name (MakeLoadPath) into the simulation and
    // gives the players back their slots. False when the file does not open or
    // its summary or simulation is damaged.
    static bool LoadOnServer(IStrategySim* sim, const GameSetupParams& launch);
    // Reads the object of the entry with the target's id; true only when the
    // id was in the table and its object read whole.
    static bool LoadFromFile(CustomDataTarget& target, const char* fileName);
    // Resets the summary and reads the file's "Summary" into it, naming it
    // after the file. False for no summary, a file that does not open or a
    // file without a readable "Summary".
    static bool ReadSummary(GameInfo* summary, const char* fileName);
};
