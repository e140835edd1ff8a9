#include "utility/QuadtreeCells.h"

#include <cstring>

namespace Utility
{
    namespace
    {
        // What a half size is widened by before the level is taken: an item exactly as wide as a cell goes one up.
        constexpr float LevelMargin = 0.001f;

        uint32_t SpreadBits(uint32_t value)
        {
            value &= 0x0000FFFFu;
            value = (value | (value << 8)) & 0x00FF00FFu;
            value = (value | (value << 4)) & 0x0F0F0F0Fu;
            value = (value | (value << 2)) & 0x33333333u;
            value = (value | (value << 1)) & 0x55555555u;
            return value;
        }
    }

    QuadtreeCells::QuadtreeCells(float size, int32_t levels)
        : worldSize(size), halfWorld(size / 2.0f, size / 2.0f, 0.0f), levelCount(levels)
    {
        levelOffsets.SetCount(levelCount);
        int32_t offset = 0;
        for (int32_t level = 0; level < levelCount; ++level)
        {
            levelOffsets[level] = offset;
            offset += 1 << (2 * level);
        }
        heads.SetCount(offset, NoItem);
        counts.SetCount(offset, 0);
    }

    void QuadtreeCells::Clear()
    {
        heads.Clear();
        counts.Clear();
        levelOffsets.Clear();
    }

    int32_t QuadtreeCells::GetLevel(float halfSize) const
    {
        const float quotient = worldSize / (halfSize + LevelMargin);
        uint32_t bits;
        std::memcpy(&bits, &quotient, sizeof(bits));
        // The sign bit is read with the exponent: a negative quotient (an empty box) lands beyond the last level.
        const int32_t level = static_cast<int32_t>(bits >> 23) - 127;
        if (level >= levelCount - 1)
            return levelCount - 1;
        // As wide as the world or wider: the root is the nearest cell there is.
        return level < 0 ? 0 : level;
    }

    int32_t QuadtreeCells::GetCell(int32_t level, const Math::Vector3& point) const
    {
        const int32_t cellsPerSide = 1 << level;
        const float inverseSide = 1.0f / (worldSize / static_cast<float>(cellsPerSide));
        const Math::Vector3 scaled = (point + halfWorld) * Math::Scalar(inverseSide);
        // Clamped before the conversion (a NaN goes to 0): the same as truncating first, for every finite value.
        const float last = static_cast<float>(cellsPerSide - 1);
        uint32_t index[2];
        for (int32_t i = 0; i < 2; ++i)
        {
            float value = scaled.AsFloat3()[i];
            if (!(value >= 0.0f))
                value = 0.0f;
            if (value > last)
                value = last;
            index[i] = static_cast<uint32_t>(value);
        }
        return levelOffsets[level] + static_cast<int32_t>(Morton(index[0], index[1]));
    }

    uint32_t QuadtreeCells::Morton(uint32_t column, uint32_t row)
    {
        return SpreadBits(column) | (SpreadBits(row) << 1);
    }

    void QuadtreeCells::CountUp(int32_t cell, int32_t change)
    {
        for (int32_t c = cell;; c = (c - 1) / 4)
        {
            counts[c] += change;
            if (c == 0)
                break;
        }
    }
}
