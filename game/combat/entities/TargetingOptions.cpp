/*
 * Fills the per-class timing options from a script file. Load checks that the file exists and
 * hands a small handler to LoadScript; the handler passes the block on to ReadBlock, which writes
 * straight into the members. Keys that are absent therefore keep the value they had.
 */
#include "game/combat/entities/TargetingOptions.h"

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/ScriptReader.h"
#include "game/defs/GameEnums.h"

#include <strings.h>

#include <cstdlib>

namespace {

class TargetingHandler : public ScriptHandler {
public:
    explicit TargetingHandler(TargetingOptions& options) : m_Options(options) {}
    int Handle(ScriptReader& reader) override { return m_Options.ReadBlock(reader); }

private:
    // Held by reference, so the options must outlive the handler; Load keeps the handler on its
    // own stack.
    TargetingOptions& m_Options;
};

// The index found here is also the index into m_Classes; case is ignored, and -1 means no class
// has that name.
int ClassIndexOf(const char* name)
{
    for (int c = 0; c < TargetingOptions::kClassCount; ++c) {
        if (strcasecmp(name, ShipClassName(c)) == 0)
            return c;
    }
    return -1;
}

} // namespace

bool TargetingOptions::Load(const std::string& path)
{
    FileSystem* files = FileSystem::Get();
    if (!files || !files->Exists(path)) {
        LogWarning("Failed to open \"%s\" for reading, defaults will be used.\n", path.c_str());
        return false;
    }
    TargetingHandler handler(*this);
    bool found = false;
    if (LoadScript(handler, path.c_str(), "shipai_targeting", &found) != SCRIPT_OK) {
        LogWarning("Failed to open \"%s\" for reading, defaults will be used.\n", path.c_str());
        return false;
    }
    return true;
}

int TargetingOptions::ReadBlock(ScriptReader& reader)
{
    ScriptEntry entry;
    for (;;) {
        int status = reader.ReadEntry(entry);
        if (status != SCRIPT_OK)
            return status;
        if (entry.m_Kind == SCRIPT_ENTRY_BLOCK_CLOSE)
            return SCRIPT_OK;
        if (entry.m_Kind == SCRIPT_ENTRY_BLOCK_OPEN) {
            const int shipClass = ClassIndexOf(entry.m_Key);
            if (shipClass < 0) {
                // An unknown class is skipped as a whole, so that its keys and closing brace are
                // not taken for those of the outer block.
                status = reader.SkipBlock(1);
                if (status != SCRIPT_OK)
                    return status;
                continue;
            }
            ClassOptions& options = m_Classes[shipClass];
            // A block "Destroyer { timeout 30 }" changes that one field and leaves the follow
            // period at 2 and the attacker limit at 3. Text that is not a number reads as 0
            // through atof and atoi.
            status = ForEachScriptValue(reader, [&](const ScriptEntry& value) {
                if (strcasecmp(value.m_Key, "follow_period") == 0)
                    options.m_FollowPeriod = static_cast<float>(atof(value.m_Value));
                else if (strcasecmp(value.m_Key, "attacker_limit") == 0)
                    options.m_AttackerLimit = atoi(value.m_Value);
                else if (strcasecmp(value.m_Key, "timeout") == 0)
                    options.m_Timeout = static_cast<float>(atof(value.m_Value));
                else if (strcasecmp(value.m_Key, "pdtimeout") == 0)
                    options.m_PDTimeout = static_cast<float>(atof(value.m_Value));
            });
            if (status != SCRIPT_OK)
                return status;
            continue;
        }
        if (strcasecmp(entry.m_Key, "update_period") == 0)
            m_UpdatePeriod = static_cast<float>(atof(entry.m_Value));
    }
}
