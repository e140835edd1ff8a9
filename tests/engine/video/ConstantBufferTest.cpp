#include "video/ConstantBuffer.h"

#include <gtest/gtest.h>

// Without a device the buffer has no companion and numbers its constants itself.
TEST(ConstantBufferTest, WithoutCompanionNumbersFromZero)
{
    Video::ConstantBuffer buffer(nullptr);
    EXPECT_EQ(-1, buffer.GetUploadIndex());
    EXPECT_EQ(nullptr, buffer.GetData());

    buffer.BeginConstants(L"lc_", 15, true, false, 0);
    buffer.AddConstant(L"float3", L"color", 1);
    buffer.AddConstant(L"float4x4", L"textureProjection", 4);
    buffer.AddConstant(L"float4", L"radius", 1);
    buffer.EndConstants(96);

    ASSERT_EQ(3, buffer.GetConstantCount());
    EXPECT_EQ(0, buffer.GetConstant(0).registerOffset);
    EXPECT_EQ(1, buffer.GetConstant(1).registerOffset);
    EXPECT_EQ(5, buffer.GetConstant(2).registerOffset);
    EXPECT_TRUE(buffer.GetConstant(1).type == System::String(L"float4x4"));
    EXPECT_TRUE(buffer.GetConstant(1).name == System::String(L"textureProjection"));
    EXPECT_TRUE(buffer.GetPrefix() == System::String(L"lc_"));
    EXPECT_TRUE(buffer.IsVertex());
    EXPECT_EQ(6, buffer._totalRegisterCount);
    EXPECT_EQ(16, buffer.GetNextUploadIndex());

    // A new description empties the list but the register total carries on.
    buffer.BeginConstants(L"tc_", 41, true, true, 64);
    EXPECT_EQ(0, buffer.GetConstantCount());
    EXPECT_EQ(6, buffer._totalRegisterCount);
    EXPECT_TRUE(buffer.IsPerElement());
    EXPECT_EQ(64, buffer.GetElementSize());
    buffer.Bind(nullptr, 0, 16);  // no companion: nothing to upload through
}
