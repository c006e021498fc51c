#include "engine/core/CachedCast.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct Base {
    virtual ~Base() = default;
    int m_Base = 0;
};
struct Other {
    virtual ~Other() = default;
    int m_Other = 0;
};
// Derived has Base at offset 0; Both has it behind Other, so the cast moves
// the pointer.
struct Derived : Base {
    int m_Derived = 1;
};
struct Both : Other, Derived {
    int m_Both = 2;
};
struct Unrelated : Base {};

// A class that asks for its own cast while it is being destroyed: the
// dynamic type then is the base's, and the cast fails as dynamic_cast does.
struct Asker;
Asker* g_SeenInDestructor = nullptr;
struct AskerBase : Base {
    ~AskerBase() override;
};
struct Asker : AskerBase {};
AskerBase::~AskerBase()
{
    g_SeenInDestructor = CachedCast<Asker>(static_cast<Base*>(this));
}

TEST(CachedCast, GivesDynamicCastsAnswerForEveryTypeAgainAndAgain)
{
    std::vector<std::unique_ptr<Base>> objects;
    for (int i = 0; i < 12; ++i) {
        objects.push_back(std::make_unique<Derived>());
        objects.push_back(std::make_unique<Both>());
        objects.push_back(std::make_unique<Unrelated>());
        objects.push_back(std::make_unique<Base>());
    }
    for (int round = 0; round < 3; ++round) {
        for (const auto& object : objects) {
            Base* base = object.get();
            EXPECT_EQ(CachedCast<Derived>(base), dynamic_cast<Derived*>(base));
            EXPECT_EQ(CachedCast<Both>(base), dynamic_cast<Both*>(base));
            EXPECT_EQ(CachedCast<const Derived>(static_cast<const Base*>(base)),
                      dynamic_cast<const Derived*>(base));
        }
    }
    EXPECT_EQ(CachedCast<Derived>(static_cast<Base*>(nullptr)), nullptr);
}

TEST(CachedCast, FollowsTheDynamicTypeDuringDestruction)
{
    for (int i = 0; i < 2; ++i) {
        auto asker = std::make_unique<Asker>();
        EXPECT_EQ(CachedCast<Asker>(static_cast<Base*>(asker.get())), asker.get());
        g_SeenInDestructor = asker.get();
        asker.reset();
        EXPECT_EQ(g_SeenInDestructor, nullptr);
    }
}

} // namespace
