/*
 * Runs one phase, then frees a finished agenda, nulling the caller's pointer.
 */
#include "game/strategy/model/AIAgenda.h"

void AdvanceAgenda(std::unique_ptr<AIAgenda>& agenda, int32_t phase)
{
    if (!agenda)
        return;
    agenda->Advance(phase);
    if (agenda->IsFinished())
        agenda.reset();
}
