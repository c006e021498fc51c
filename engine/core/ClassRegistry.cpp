/*
 * Keeps one linked list of class descriptors, filled at first with plain declarations from the
 * table below. A descriptor's constructor registers it, which unlinks the declaration of the same
 * name, and its destructor brings that declaration back. Registration stores base classes as names
 * only; RelinkHierarchy turns them into pointers, and IsA follows those, so it has to run after
 * the last registration and before IsA is asked about bases. The list is shared by all the static
 * members and needs no registry object.
 */
#include "engine/core/ClassRegistry.h"

#include "engine/core/Log.h"

#include <strings.h>

#include <memory>
#include <vector>

namespace {

// One row of the tree; an empty superName marks a root. Rows may stand in any order for linking,
// because bases are looked up by name over the whole list.
struct ClassDeclaration {
    const char* name;
    const char* superName;
};

// The entity class tree. The engine's own classes come first; the battle's
// classes are declared here so that the tree is complete before their code exists.
constexpr ClassDeclaration kEntityClassTree[] = {
    {"EntityBase", ""},
    {"InfoEntity", "EntityBase"},
    {"PhysicalEntity", "EntityBase"},

    {"AreaDamage", "InfoEntity"},
    {"ArrivalManager", "InfoEntity"},
    {"AsteroidField", "InfoEntity"},
    {"Beam", "InfoEntity"},
    {"ChainLightning", "InfoEntity"},
    {"CombatEncounterBase", "InfoEntity"},
    {"CombatEnv", "InfoEntity"},
    {"EndCondition", "InfoEntity"},
    {"Grapple", "InfoEntity"},
    {"GravityWell", "InfoEntity"},
    {"NodeCannonEffect", "InfoEntity"},
    {"Orbit", "InfoEntity"},
    {"PlayerOpt", "InfoEntity"},
    {"Reserves", "InfoEntity"},
    {"Speaker", "InfoEntity"},

    {"TargetableEntity", "PhysicalEntity"},
    {"Actor", "TargetableEntity"},

    {"Asteroid", "Actor"},
    {"Debris", "Actor"},
    {"Meteor", "Actor"},
    {"MissileBase", "Actor"},
    {"Moon", "Actor"},
    {"NodePoint", "Actor"},
    {"Planet", "Actor"},
    {"ShipBase", "Actor"},
    {"SiegeMass", "Actor"},

    {"Mine", "MissileBase"},
    {"Missile", "MissileBase"},
    {"Torpedo", "MissileBase"},

    {"Crow", "ShipBase"},
    {"DefencePlatform", "ShipBase"},
    {"GasCloud", "ShipBase"},
    {"Monitor", "ShipBase"},
    {"RiderBase", "ShipBase"},
    {"Ship", "ShipBase"},
    {"SystemKiller", "ShipBase"},
    {"VonNeumannChild", "ShipBase"},
    {"VonNeumannMom", "ShipBase"},

    {"AssaultShuttle", "RiderBase"},
    {"Biomissile", "RiderBase"},
    {"BoardingPod", "RiderBase"},
    {"NodeMissile", "RiderBase"},

    {"BasicSwarmer", "Ship"},
    {"Carrier", "Ship"},
    {"Locust", "Ship"},
    {"PuppetMaster", "Ship"},
    {"SwarmLarva", "Ship"},
    {"VNDisc", "Ship"},
    {"VNPyramid", "Ship"},
    {"Wraith", "Ship"},

    {"Drone", "BasicSwarmer"},
    {"Swarmer", "BasicSwarmer"},

    {"Berserker", "Carrier"},
    {"LocustNest", "Carrier"},
    {"SwarmHive", "Carrier"},
    {"SwarmQueen", "Carrier"},

    {"VNAbsorber", "VNDisc"},
    {"VNCloaker", "VNDisc"},
    {"VNDisintegrator", "VNDisc"},
    {"VNEMPulsar", "VNDisc"},
    {"VNEmitter", "VNDisc"},
    {"VNOppressor", "VNDisc"},
    {"VNPossessor", "VNDisc"},
    {"VNScreamer", "VNDisc"},
    {"VNShield", "VNDisc"},
    {"VNTank", "VNDisc"},

    {"BerserkerEncounter", "CombatEncounterBase"},
    {"CrowDefendersEncounter", "CombatEncounterBase"},
    {"CrowsNestEncounter", "CombatEncounterBase"},
    {"DerelictEncounter", "CombatEncounterBase"},
    {"GasCloudEncounter", "CombatEncounterBase"},
    {"GravTrapEncounter", "CombatEncounterBase"},
    {"LocustEncounter", "CombatEncounterBase"},
    {"MeteorEncounter", "CombatEncounterBase"},
    {"MonitorEncounter", "CombatEncounterBase"},
    {"PirateEncounter", "CombatEncounterBase"},
    {"PuppetMasterEncounter", "CombatEncounterBase"},
    {"SlaversRefuelEncounter", "CombatEncounterBase"},
    {"SwarmEncounter", "CombatEncounterBase"},
    {"SwarmQueenEncounter", "CombatEncounterBase"},
    {"SystemKillerEncounter", "CombatEncounterBase"},
    {"VonNeumannEncounter", "CombatEncounterBase"},
};

// Serves Get alone; the registry's static members work through GetList.
EntityClassRegistry* g_pEntityClassRegistry = nullptr;

// Neither name may be null. The constructors never store a null name, and FindByName tests its
// argument first.
bool SameName(const char* a, const char* b)
{
    return strcasecmp(a, b) == 0;
}

} // namespace

// The list and the declarations behind it, created by the first use whichever
// file's static object that is.
struct ClassList {
    // Links run through descriptors owned elsewhere as well as the declarations below, so the list
    // itself deletes nothing.
    ClassDesc* m_pHead = nullptr;
    // Owns every declaration for the whole run, including those a descriptor has replaced, so that
    // Unregister can put them back.
    std::vector<std::unique_ptr<ClassDesc>> m_Declarations;
};

ClassDesc::ClassDesc(const char* name, const char* superName, const EntityFactory* factory)
    : m_Name(name ? name : ""), m_SuperName(superName ? superName : ""), m_pFactory(factory)
{
    // Comes after the members are set, because Register compares the name at once. The first such
    // call also builds the list, so the list is complete before this static descriptor is and is
    // destroyed after it.
    EntityClassRegistry::Register(this);
}

// Does not register: GetList makes these objects while its static is still being initialised, and
// Register would enter GetList again.
ClassDesc::ClassDesc(DeclarationTag, const char* name, const char* superName)
    : m_Name(name), m_SuperName(superName), m_pFactory(nullptr), m_bDeclaration(true)
{
}

ClassDesc::~ClassDesc()
{
    // Declarations die together with the list that owns them, so they must not reach back into it.
    if (!m_bDeclaration)
        EntityClassRegistry::Unregister(this);
}

bool ClassDesc::IsA(const ClassDesc* other) const
{
    if (!other)
        return false;
    // Compares addresses, not names, so two descriptors sharing a name are different classes. The
    // walk ends because RelinkHierarchy cuts loops.
    for (const ClassDesc* desc = this; desc; desc = desc->m_pSuper) {
        if (desc == other)
            return true;
    }
    return false;
}

ClassList& EntityClassRegistry::GetList()
{
    static ClassList list = [] {
        ClassList made;
        // Prepending in reverse keeps the list in the tree's order.
        for (size_t i = std::size(kEntityClassTree); i-- > 0;) {
            auto declaration = std::unique_ptr<ClassDesc>(new ClassDesc(
                ClassDesc::DeclarationTag{}, kEntityClassTree[i].name, kEntityClassTree[i].superName));
            // The nodes live on the heap, so these raw links stay valid when the vector grows or
            // the list is returned.
            declaration->m_pNext = made.m_pHead;
            made.m_pHead = declaration.get();
            made.m_Declarations.push_back(std::move(declaration));
        }
        return made;
    }();
    return list;
}

// Unlinks desc from the list; false when it was not in it.
bool EntityClassRegistry::Unlink(ClassList& list, ClassDesc* desc)
{
    // Walking the links rather than the nodes lets the head be removed in the same way as a later
    // node.
    for (ClassDesc** link = &list.m_pHead; *link; link = &(*link)->m_pNext) {
        if (*link == desc) {
            *link = desc->m_pNext;
            desc->m_pNext = nullptr;
            return true;
        }
    }
    return false;
}

EntityClassRegistry::EntityClassRegistry()
{
    g_pEntityClassRegistry = this;
}

EntityClassRegistry::~EntityClassRegistry()
{
    if (g_pEntityClassRegistry == this)
        g_pEntityClassRegistry = nullptr;
}

EntityClassRegistry* EntityClassRegistry::Get()
{
    return g_pEntityClassRegistry;
}

void EntityClassRegistry::Register(ClassDesc* desc)
{
    if (!desc)
        return;
    ClassList& list = GetList();
    for (auto& declaration : list.m_Declarations) {
        // Unlink fails when an earlier descriptor already took the declaration's place; the new
        // one then simply goes in front, and FindByName returns the latest.
        if (SameName(declaration->m_Name, desc->m_Name) && Unlink(list, declaration.get()))
            break;
    }
    // No base links are set here: a class registered after RelinkHierarchy has no base until it
    // runs again.
    desc->m_pNext = list.m_pHead;
    list.m_pHead = desc;
}

void EntityClassRegistry::Unregister(ClassDesc* desc)
{
    ClassList& list = GetList();
    if (!desc || !Unlink(list, desc))
        return;
    // Derived classes would otherwise keep a pointer to a descriptor that is going away. Their
    // chains end here until the next RelinkHierarchy.
    for (ClassDesc* other = list.m_pHead; other; other = other->m_pNext) {
        if (other->m_pSuper == desc)
            other->m_pSuper = nullptr;
    }
    // The declaration comes back when no other descriptor carries the name.
    if (FindByName(desc->m_Name))
        return;
    for (auto& declaration : list.m_Declarations) {
        if (SameName(declaration->m_Name, desc->m_Name)) {
            declaration->m_pNext = list.m_pHead;
            list.m_pHead = declaration.get();
            break;
        }
    }
}

const ClassDesc* EntityClassRegistry::FindByName(const char* name)
{
    if (!name)
        return nullptr;
    for (const ClassDesc* desc = GetList().m_pHead; desc; desc = desc->m_pNext) {
        if (SameName(desc->m_Name, name))
            return desc;
    }
    return nullptr;
}

const ClassDesc* EntityClassRegistry::GetFirst()
{
    return GetList().m_pHead;
}

EntityBase* EntityClassRegistry::Create(const ClassDesc* desc)
{
    if (!desc)
        return nullptr;
    if (!desc->m_pFactory) {
        LogWarning("EntityClassRegistry::Create: class \"%s\" has no factory\n", desc->m_Name);
        return nullptr;
    }
    // The new entity belongs to the caller, and Destroy is its counterpart.
    return desc->m_pFactory->Create();
}

void EntityClassRegistry::RelinkHierarchy()
{
    LogPrint(3, "Relinking entity class hierarchy...\n");
    ClassList& list = GetList();
    size_t count = 0;
    for (ClassDesc* desc = list.m_pHead; desc; desc = desc->m_pNext) {
        ++count;
        // Cleared first, so that a repeated run drops old links and a base that is no longer found
        // leaves null.
        desc->m_pSuper = nullptr;
        if (desc->m_SuperName[0] == '\0') {
            LogPrint(3, " %s : %s\n", desc->m_Name, desc->m_SuperName);
            continue;
        }
        // Takes the first match from the head, so a registered descriptor serves as the base in
        // place of its declaration, which is not in the list.
        for (ClassDesc* super = list.m_pHead; super; super = super->m_pNext) {
            if (SameName(super->m_Name, desc->m_SuperName)) {
                desc->m_pSuper = super;
                break;
            }
        }
        if (desc->m_pSuper)
            LogPrint(3, " %s : %s\n", desc->m_Name, desc->m_SuperName);
        else
            LogWarning("Can't find entity super class \"%s\" for \"%s\"\n", desc->m_SuperName, desc->m_Name);
    }
    // A class that names itself or a descendant as its base would make IsA loop.
    for (ClassDesc* desc = list.m_pHead; desc; desc = desc->m_pNext) {
        // With count classes, a chain without a loop has fewer than count bases, so a walk that is
        // still going after more than count steps must be circling. From Drone the declared tree
        // takes 7 steps, up to EntityBase, and then reaches null.
        size_t steps = 0;
        const ClassDesc* walk = desc->m_pSuper;
        for (; walk && steps <= count; walk = walk->m_pSuper)
            ++steps;
        if (walk) {
            LogWarning("EntityClassRegistry::RelinkHierarchy: loop in the bases of \"%s\"\n", desc->m_Name);
            // Cutting one link opens the loop: if A and B name each other, A loses its base and
            // the chain from B then ends at A.
            desc->m_pSuper = nullptr;
        }
    }
}
