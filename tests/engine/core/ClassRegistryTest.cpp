/*
 * Checks the registry of entity class descriptors: name lookup, base linking, instance creation
 * and the registry object itself. A ClassDesc built inside a test joins the registry in its
 * constructor and leaves it when its scope ends, so the tests share one global list with the
 * declared classes. Base names become links in RelinkHierarchy, which is why the tests go through
 * Relink before they ask IsA or Super, and Relink also hands back the log text to be searched.
 * CountingFactory stands in for real entity creation.
 */
#include "engine/core/ClassRegistry.h"

#include "engine/core/Log.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// EntityBase is built with the simulation world; this factory hands out a marker
// address instead of an instance and counts the calls.
class CountingFactory : public EntityFactory {
public:
    EntityBase* Create() const override
    {
        // Create is const in the factory interface, hence the mutable counter.
        ++m_Calls;
        // The result serves only as an address to compare with; it does not point to an entity and
        // must not be dereferenced.
        return reinterpret_cast<EntityBase*>(const_cast<int*>(&m_Calls));
    }
    mutable int m_Calls = 0;
};

// Relinks with verbosity 3 and returns what went to stdout and stderr.
std::string Relink()
{
    // The verbosity is global, so it is put back before returning, or later tests would print the
    // relink log too.
    unsigned saved = GetConsoleVerbosity();
    qvtest::CaptureFd out(1);
    qvtest::CaptureFd err(2);
    SetConsoleVerbosity(3);
    EntityClassRegistry::RelinkHierarchy();
    SetConsoleVerbosity(saved);
    return out.Text() + err.Text();
}

const ClassDesc* Find(const char* name)
{
    return EntityClassRegistry::FindByName(name);
}

TEST(ClassRegistry, DeclaredTreeLinksAndAnswersIsA)
{
    // The links must exist before the IsA table below is walked.
    std::string log = Relink();
    EXPECT_NE(log.find("Relinking entity class hierarchy...\n"), std::string::npos);
    // A class without a base is logged with nothing after the colon.
    EXPECT_NE(log.find(" EntityBase : \n"), std::string::npos);
    EXPECT_NE(log.find(" Missile : MissileBase\n"), std::string::npos);
    EXPECT_EQ(log.find("Can't find"), std::string::npos) << log;

    struct Case {
        const char* derived;
        const char* base;
        bool expected;
    };
    const Case cases[] = {
        {"Missile", "PhysicalEntity", true},
        {"InfoEntity", "PhysicalEntity", false},
        {"VNTank", "Ship", true},
        {"Drone", "Actor", true},
        {"SwarmQueen", "Carrier", true},
        {"NodeMissile", "ShipBase", true},
        {"SwarmQueenEncounter", "InfoEntity", true},
        {"Beam", "PhysicalEntity", false},
        {"Ship", "Ship", true},
        {"Actor", "Missile", false},
    };
    for (const Case& c : cases) {
        // ASSERT stops here on a missing class, before the next line would call IsA through a null
        // pointer.
        ASSERT_NE(Find(c.derived), nullptr) << c.derived;
        EXPECT_EQ(Find(c.derived)->IsA(Find(c.base)), c.expected) << c.derived << " : " << c.base;
    }
    EXPECT_FALSE(Find("Missile")->IsA(nullptr));

    // Every declared class reaches the root: a misspelt base would stop short.
    const ClassDesc* root = Find("EntityBase");
    // The root passes its own check because IsA counts a class as its own base, as the Ship row
    // above shows.
    for (const ClassDesc* desc = EntityClassRegistry::GetFirst(); desc; desc = desc->Next())
        EXPECT_TRUE(desc->IsA(root)) << desc->Name();
}

TEST(ClassRegistry, LookupsIgnoreCaseAndRejectUnknownNames)
{
    ASSERT_NE(Find("physicalentity"), nullptr);
    EXPECT_STREQ(Find("physicalentity")->Name(), "PhysicalEntity");
    EXPECT_EQ(Find(nullptr), nullptr);
    EXPECT_EQ(Find("NoSuchEntity"), nullptr);
    EXPECT_EQ(Find(""), nullptr);
}

TEST(ClassRegistry, LinkedClassReplacesItsDeclarationAndCreatesInstances)
{
    // This is the entry from the declared tree. It has no factory, so Create reports the class by
    // name and returns null.
    const ClassDesc* declared = Find("Torpedo");
    ASSERT_NE(declared, nullptr);
    {
        qvtest::CaptureFd err(2);
        EXPECT_EQ(EntityClassRegistry::Create(declared), nullptr);
        EXPECT_NE(err.Text().find("class \"Torpedo\" has no factory"), std::string::npos);
    }
    {
        // The factory is declared before the descriptors that point to it, so it is destroyed
        // after them.
        CountingFactory factory;
        ClassDesc torpedo("Torpedo", "MissileBase", &factory);
        EXPECT_EQ(Find("torpedo"), &torpedo);
        // The fresh descriptor has only the name of its base so far; relinking ties it to
        // MissileBase and through that to PhysicalEntity.
        Relink();
        EXPECT_TRUE(torpedo.IsA(Find("PhysicalEntity")));
        EXPECT_EQ(EntityClassRegistry::Create(&torpedo), reinterpret_cast<EntityBase*>(&factory.m_Calls));
        // The one call comes from the Create above; Create(nullptr) below has no descriptor to
        // take a factory from and gives null.
        EXPECT_EQ(factory.m_Calls, 1);
        EXPECT_EQ(EntityClassRegistry::Create(nullptr), nullptr);

        // Of two descriptors with one name the later registered wins.
        ClassDesc later("Torpedo", "MissileBase", &factory);
        EXPECT_EQ(Find("Torpedo"), &later);
    }
    // Gone descriptors leave the declaration behind, not dangling links.
    EXPECT_EQ(Find("Torpedo"), declared);
    // Links are rebuilt once the local descriptors are gone, so the declaration is again tied to
    // its base.
    Relink();
    EXPECT_TRUE(declared->IsA(Find("MissileBase")));
}

TEST(ClassRegistry, MissingOrLoopingBasesAreLoggedAndCut)
{
    ClassDesc orphan("TestOrphan", "NoSuchBase", nullptr);
    ClassDesc root("TestRoot", nullptr, nullptr);
    // Each names the other as its base. Following the links without a cut would run A, B, A, B and
    // not end.
    ClassDesc loopA("TestLoopA", "TestLoopB", nullptr);
    ClassDesc loopB("TestLoopB", "TestLoopA", nullptr);
    std::string log = Relink();
    EXPECT_NE(log.find("Warning: Can't find entity super class \"NoSuchBase\" for \"TestOrphan\"\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(" TestRoot : \n"), std::string::npos);
    // An unknown base leaves the class standing as a root of its own, just like TestRoot, which
    // names none; only the former is warned about.
    EXPECT_EQ(orphan.Super(), nullptr);
    EXPECT_EQ(root.Super(), nullptr);
    EXPECT_NE(log.find("loop in the bases of"), std::string::npos);
    // IsA terminates for both members of the loop.
    EXPECT_FALSE(loopA.IsA(&orphan));
    EXPECT_FALSE(loopB.IsA(&orphan));
}

TEST(ClassRegistry, RegistryObjectPublishesItself)
{
    // The static lookups in the other tests work without a registry object; Get reports one only
    // while it is alive.
    EXPECT_EQ(EntityClassRegistry::Get(), nullptr);
    {
        EntityClassRegistry registry;
        EXPECT_EQ(EntityClassRegistry::Get(), &registry);
    }
    EXPECT_EQ(EntityClassRegistry::Get(), nullptr);
}

} // namespace
