/*
 * Ties the class name to its parent's name and a file-local factory.
 */
#include "game/combat/entities/TargetableEntity.h"

namespace {

const EntityFactoryOf<TargetableEntity> s_TargetableEntityFactory;

} // namespace

ClassDesc TargetableEntity::s_ClassDesc("TargetableEntity", "PhysicalEntity", &s_TargetableEntityFactory);
