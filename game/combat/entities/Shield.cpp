#include "game/combat/entities/Shield.h"

void Shield::Update()
{
}

void Shield::Collapse()
{
}

void Shield::OnDamage(const DamageInfo& info)
{
    (void)info;
}

uint32_t Shield::SyncLogState()
{
    return 0;
}
