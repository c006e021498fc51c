/*
 * Limits how closely combat commands may follow each other, measuring the gap from the last
 * admitted command.
 */
#include "game/app/CombatCommandThrottle.h"

#include "engine/core/Log.h"

bool CombatCommandThrottle::Admit(const char* name, double now, bool bypass)
{
    const char* commandName = name ? name : "";
    if (!bypass && m_LastTime != 0.0 && m_LastTime != now) {
        const double elapsed = now - m_LastTime;
        if (elapsed >= m_BurstWindow) {
            // With a limit of 2, the count reaches 3 after three close commands, and the fourth
            // finds 3 > 2.
            m_BurstCount = 0;
        } else if (m_BurstCount > m_BurstLimit) {
            LogDebug("Throttling combat commands.  Dropping %s, %f seconds since last command (%s).\n",
                     commandName, elapsed, m_LastName.c_str());
            return false;
        }
    }
    m_LastTime = now;
    m_LastName = commandName;
    ++m_BurstCount;
    return true;
}
