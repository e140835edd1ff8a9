#include "data-builder/SkyDome.h"

#include <cmath>
#include <cstring>

namespace DataBuilder
{
    namespace
    {
        // The direction of column j of segments around the horizon: the point on the square of half side 1 at that
        // share of its perimeter, made unit (no angle functions: the same bits on every build).
        void SkyDomeAround(int32_t j, int32_t segments, float& x, float& y)
        {
            const int32_t perSide = segments / 4;
            const int32_t side = (j / perSide) % 4;
            const float along = 2.0f * static_cast<float>(j % perSide) / static_cast<float>(perSide) - 1.0f;
            const float corners[4][4] = {{1, -1, 0, 1}, {1, 1, -1, 0}, {-1, 1, 0, -1}, {-1, -1, 1, 0}};
            const float* c = corners[side];
            // From corner (c0, c1) the side runs along (c2, c3); "along" goes from -1 to 1 over the side.
            const float px = c[0] + c[2] * (along + 1.0f);
            const float py = c[1] + c[3] * (along + 1.0f);
            const float length = std::sqrt(px * px + py * py);
            x = px / length;
            y = py / length;
        }

        int16_t SkyDomeUnits(float value, float units)
        {
            const float scaled = value * units;
            return static_cast<int16_t>(scaled < 0.0f ? scaled - 0.5f : scaled + 0.5f);
        }
    }

    void MakeSkyDome(float radius, int32_t rings, int32_t segments, Collection::Array<uint8_t>& vertices,
                     Collection::Array<uint16_t>& indices)
    {
        const int32_t first = vertices.GetCount() / static_cast<int32_t>(sizeof(SkyDomeVertex));
        const int32_t columns = segments + 1;
        // Ring 0 is the skirt; ring k >= 1 lies at the elevation whose horizontal and vertical parts are
        // (1 - e, e) made unit, e = (k - 1) / rings.
        for (int32_t k = 0; k <= rings + 1; ++k)
        {
            float horizontal = 1.0f;
            float vertical = -0.25f;
            if (k > 0)
            {
                const float e = static_cast<float>(k - 1) / static_cast<float>(rings);
                const float length = std::sqrt((1.0f - e) * (1.0f - e) + e * e);
                horizontal = (1.0f - e) / length;
                vertical = e / length;
            }
            for (int32_t j = 0; j < columns; ++j)
            {
                float x = 0.0f;
                float y = 0.0f;
                SkyDomeAround(j % segments, segments, x, y);
                SkyDomeVertex vertex;
                std::memset(&vertex, 0, sizeof(vertex));
                vertex.position[0] = SkyDomeUnits(x * horizontal * radius, SkyDomePositionUnits);
                vertex.position[1] = SkyDomeUnits(y * horizontal * radius, SkyDomePositionUnits);
                vertex.position[2] = SkyDomeUnits(vertical * radius, SkyDomePositionUnits);
                vertex.position[3] = SkyDomeUnits(1.0f, SkyDomePositionUnits);
                vertex.gradient[0] = SkyDomeUnits(vertical > 0.0f ? vertical : 0.0f, SkyDomeGradientUnits);
                const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&vertex);
                for (size_t b = 0; b < sizeof(vertex); ++b)
                    vertices.Add(bytes[b]);
            }
        }
        for (int32_t k = 0; k <= rings; ++k)
        {
            for (int32_t j = 0; j < segments; ++j)
            {
                const int32_t a = first + k * columns + j;
                const int32_t b = a + columns;
                const uint16_t quad[6] = {static_cast<uint16_t>(a), static_cast<uint16_t>(b),
                                          static_cast<uint16_t>(a + 1), static_cast<uint16_t>(a + 1),
                                          static_cast<uint16_t>(b), static_cast<uint16_t>(b + 1)};
                for (uint16_t index : quad)
                    indices.Add(index);
            }
        }
    }
}
