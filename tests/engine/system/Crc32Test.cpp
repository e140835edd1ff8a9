#include "system/Crc32.h"

#include <gtest/gtest.h>

#include <cstdint>

using System::CRC;

TEST(Crc32Test, StandardChecksumOfBytes)
{
    EXPECT_EQ(0xCBF43926u, CRC::Compute("123456789", 9, 0xFFFFFFFFu));
    // One byte exercises table entry 1 (0x77073096) directly: ~(0x77073096 ^ 0x00FFFFFF).
    const uint8_t one = 0xFE;
    EXPECT_EQ(~(0x77073096u ^ 0x00FFFFFFu), CRC::Compute(&one, 1, 0xFFFFFFFFu));
    // A running checksum continues from the complement of the previous result.
    uint32_t head = CRC::Compute("12345", 5, 0xFFFFFFFFu);
    EXPECT_EQ(0xCBF43926u, CRC::Compute("6789", 4, ~head));
}

TEST(Crc32Test, EmptyInputGivesComplementOfStart)
{
    EXPECT_EQ(0u, CRC::Compute("x", 0, 0xFFFFFFFFu));
    EXPECT_EQ(~0x1234u, CRC::Compute("x", -5, 0x1234u));
    EXPECT_EQ(0u, CRC::Compute(L"", 0xFFFFFFFFu));
    EXPECT_EQ(~0x1234u, CRC::Compute(static_cast<const wchar_t*>(nullptr), 0x1234u));
}

TEST(Crc32Test, WideTextIsHashedAsLittleEndianUnits)
{
    // The type ids of class names.
    EXPECT_EQ(0xAC325696u, CRC::Compute(L"Base", 0xFFFFFFFFu));
    EXPECT_EQ(0xE771F47Fu, CRC::Compute(L"External", 0xFFFFFFFFu));
    EXPECT_EQ(0xDE23506Du, CRC::Compute(L"Internal", 0xFFFFFFFFu));
    // Units above 0xFF contribute their high byte.
    const uint8_t bytes[] = {0xC4, 0x00, 0xAC, 0x20};
    EXPECT_EQ(CRC::Compute(bytes, 4, 0xFFFFFFFFu), CRC::Compute(L"\u00C4\u20AC", 0xFFFFFFFFu));
    EXPECT_EQ(0xE1B77560u, CRC::Compute(L"\u00C4\u20AC", 0xFFFFFFFFu));
}
