// The dynamic triangle batch on an offscreen device: its strict limits, the
// room it reports, empty draws, device resets, and a triangle on screen.
#include "engine/fx/DynamicMeshBuilder.h"
#include "HiddenWindow.h"
#include "LoggedCall.h"
#include "TestSupport.h"
#include "engine/render/DrawDeviceGL.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Gives each test its own hidden 64 x 64 window and device, and a builder if the test asks for one
// through Attached().
class DynamicMeshBuilderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Window = qvtest::CreateHiddenWindow("dynamic mesh test", 64, 64);
        // A failed assertion here skips the test body but TearDown still runs, which is why the
        // raw pointers below start out null.
        ASSERT_NE(m_Window, nullptr);
        m_Device = DrawDevice::Create(m_Window.get(), 64, 64, 0, 0, true, true);
        ASSERT_NE(m_Device, nullptr);
    }
    void TearDown() override
    {
        // Released in reverse order of creation: the builder is attached to the device, and the
        // device was created on the window.
        SafeRelease(m_pBuilder);
        SafeRelease(m_Device);
        m_Window.reset();
    }
    // The fixture keeps the pointer and releases it in TearDown, so tests must not. Call it once
    // per test, since a second call would overwrite the first builder. The check is an EXPECT
    // because a fatal assertion cannot be used in a function that returns a value.
    DynamicMeshBuilder* Attached()
    {
        m_pBuilder = new DynamicMeshBuilder;
        EXPECT_TRUE(m_pBuilder->Attach(m_Device));
        return m_pBuilder;
    }

    qvtest::ScopedTempDir m_Dir;
    std::unique_ptr<platform::Window> m_Window;
    DrawDevice* m_Device = nullptr;
    DynamicMeshBuilder* m_pBuilder = nullptr;
};

TEST_F(DynamicMeshBuilderTest, CommitsStayStrictlyBelowBothCapacities)
{
    DynamicMeshBuilder* builder = Attached();
    EXPECT_EQ(DynamicMeshBuilderMaxVertices(), 3200u);
    EXPECT_EQ(DynamicMeshBuilderMaxIndices(), 7000u);
    builder->Lock();
    uint32_t verticesLeft = 0, indicesLeft = 0;
    // Null may be passed for each output the caller does not want. The room reported is one less
    // than the capacity, because a commit has to stay below it.
    builder->GetWritePointers(nullptr, nullptr, nullptr, nullptr, &verticesLeft, &indicesLeft);
    EXPECT_EQ(verticesLeft, 3199u);
    EXPECT_EQ(indicesLeft, 6999u);

    EXPECT_TRUE(builder->Commit(0, 0)) << "an empty piece always fits";
    EXPECT_EQ(builder->GetVertexCount(), 0u);
    struct Case {
        uint32_t vertices, triangles;
        // Order matters, as the commits add up. 3200 vertices reach the limit and 2334 triangles
        // need 7002 indices, so both are refused. 3199 vertices and 2333 triangles (6999 indices)
        // fill the batch, after which one more of either is refused.
        bool fits;
    } cases[] = {{3200, 1, false}, {1, 2334, false}, {3199, 2333, true}, {1, 0, false}, {0, 1, false}};
    for (const Case& c : cases) {
        // A refusal must be logged and a commit that fits must not be, so the log is compared with
        // the result both ways.
        const std::string log =
            qvtest::Logged([&] { EXPECT_EQ(builder->Commit(c.vertices, c.triangles), c.fits); });
        EXPECT_EQ(log.find("Too many vertices or indices") != std::string::npos, !c.fits) << c.vertices;
    }
    // The refused commits left the counts alone; these are the totals of the one that fitted.
    EXPECT_EQ(builder->GetVertexCount(), 3199u);
    EXPECT_EQ(builder->GetTriangleCount(), 2333u);

    DynamicMeshVertex* vertices = nullptr;
    uint16_t* indices = nullptr;
    uint32_t firstVertex = 0, firstTriangle = 0;
    builder->GetWritePointers(&vertices, &firstVertex, &indices, &firstTriangle, &verticesLeft, &indicesLeft);
    // The next piece would start right after the committed data, so the first free positions equal
    // the counts.
    EXPECT_EQ(firstVertex, 3199u);
    EXPECT_EQ(firstTriangle, 2333u);
    EXPECT_EQ(verticesLeft, 0u);
    EXPECT_EQ(indicesLeft, 0u);
    builder->Unlock();
    builder->GetWritePointers(&vertices, nullptr, &indices, nullptr, &verticesLeft, nullptr);
    EXPECT_EQ(vertices, nullptr) << "no room while unlocked";
    EXPECT_EQ(indices, nullptr);
    EXPECT_EQ(verticesLeft, 0u);
}

TEST_F(DynamicMeshBuilderTest, DrawsCommittedTrianglesAndNothingWhenEmpty)
{
    DynamicMeshBuilder* builder = Attached();
    // Counted from here, so draw calls made during set-up do not matter.
    const uint64_t before = m_Device->GetDrawCallCount();
    builder->Lock();
    builder->Flush();
    builder->Unlock();
    builder->Draw();
    EXPECT_EQ(m_Device->GetDrawCallCount(), before) << "nothing committed, nothing drawn";

    ASSERT_TRUE(m_Device->BeginScene());
    builder->Lock();
    DynamicMeshVertex* vertices = nullptr;
    uint16_t* indices = nullptr;
    uint32_t first = 0;
    for (int piece = 0; piece < 2; ++piece) {
        // Asked for again for each piece, since Commit moves the write position on.
        builder->GetWritePointers(&vertices, &first, &indices, nullptr);
        ASSERT_NE(vertices, nullptr);
        for (int i = 0; i < 3; ++i) {
            vertices[i] = DynamicMeshVertex{float(i), 0, 0, 0, 0, 1, 0xFFFFFFFFu, 0, 0};
            // Indices count from the start of the batch, not of the piece: first is 0 and then 3,
            // so the second piece writes 3, 4, 5.
            indices[i] = uint16_t(first + i);
        }
        ASSERT_TRUE(builder->Commit(3, 1));
    }
    EXPECT_EQ(indices[0], 3u) << "the second piece's indices count from its first vertex";
    builder->Flush();
    EXPECT_TRUE(builder->IsLocked()) << "a flush leaves the batch open";
    EXPECT_EQ(builder->GetVertexCount(), 0u);
    // Both pieces go out in a single draw call.
    EXPECT_EQ(m_Device->GetDrawCallCount(), before + 1);
    builder->Unlock();
    m_Device->EndScene();
}

TEST_F(DynamicMeshBuilderTest, AResetEmptiesTheBatchAndLeavesItUnlocked)
{
    DynamicMeshBuilder* builder = Attached();
    builder->Lock();
    // No vertex data is written, since this batch is dropped by the reset and never drawn.
    ASSERT_TRUE(builder->Commit(3, 1));
    // The test tells the builder nothing: being attached is enough for it to follow the reset. A
    // caller has to lock it again before writing more.
    ASSERT_TRUE(m_Device->SetDisplayMode(48, 48, 0, true));
    EXPECT_TRUE(builder->IsCreated());
    EXPECT_FALSE(builder->IsLocked());
    EXPECT_EQ(builder->GetVertexCount(), 0u);
    EXPECT_EQ(builder->GetTriangleCount(), 0u);

    DynamicMeshBuilder unattached;
    EXPECT_FALSE(unattached.Attach(nullptr));
    EXPECT_FALSE(unattached.IsCreated());
}

} // namespace
