#include "game/combat/entities/Moon.h"

namespace {

const EntityFactoryOf<Moon> s_MoonFactory;

} // namespace

ClassDesc Moon::s_ClassDesc("Moon", "Actor", &s_MoonFactory);

const ClassDesc& Moon::GetClassDesc() const
{
    return s_ClassDesc;
}
