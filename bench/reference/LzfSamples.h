/*
 * Builds repeatable byte buffers for measuring a compressor on different kinds of content. Make
 * picks the generator for a Kind, while AllKinds and Name let a caller loop over the kinds and
 * label the results. Each generator seeds its own std::mt19937 with a fixed number, so a result
 * depends on the kind and size alone and not on earlier calls. Text, MeshVertices and SaveRecords
 * append whole items until the size is reached and cut the surplus. Draws are reduced with the
 * remainder operator because the C++ standard fixes the engine's sequence but not the results of
 * its distributions.
 */
#pragma once

// The data the engine's LZF codec is measured and compared on: the kinds of bytes the game compresses. Each sample is
// made from integers and exact float operations only, so both architectures make the same bytes.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace LzfSamples
{
    using Bytes = std::vector<uint8_t>;

    // A new kind needs an entry in AllKinds and a case in both Name and Make. Without the cases it
    // falls to their defaults and is measured and labelled as random bytes.
    enum class Kind
    {
        Text,          // a generated English text corpus, like the game's text files
        MeshVertices,  // vertex arrays: position, normal and texture coordinates as floats
        SaveRecords,   // a save-like array of fixed-size records
        Random,        // random bytes: nothing to find
    };

    constexpr Kind AllKinds[] = {Kind::Text, Kind::MeshVertices, Kind::SaveRecords, Kind::Random};

    inline const char* Name(Kind kind)
    {
        switch (kind)
        {
        case Kind::Text: return "text";
        case Kind::MeshVertices: return "mesh vertices";
        case Kind::SaveRecords: return "save records";
        default: return "random bytes";
        }
    }

    namespace Detail
    {
        // Appends the value's memory image, so the bytes follow the machine's byte order. T must
        // be trivially copyable for memcpy, and a struct with padding would bring undetermined
        // bytes into the sample.
        template <typename T>
        void Append(Bytes& out, const T& value)
        {
            uint8_t bytes[sizeof(T)];
            memcpy(bytes, &value, sizeof(T));
            out.insert(out.end(), bytes, bytes + sizeof(T));
        }

        // Common words first: a word's index is the smaller of two draws, so early words come up more often.
        inline Bytes Text(size_t size)
        {
            static const char* const words[] = {
                "the", "of", "and", "to", "a", "in", "is", "for", "on", "with", "town", "citizens", "winter", "food",
                "stored", "houses", "needs", "more", "firewood", "market", "granary", "workers", "road", "field",
                "harvest", "wheat", "barley", "families", "children", "school", "church", "doctor", "health", "fire",
                "well", "stone", "quarry", "iron", "mine", "blacksmith", "tools", "coat", "leather", "hunter", "deer",
                "fisher", "dock", "trading", "post", "merchant", "arrives", "spring", "summer", "autumn", "storm",
                "tornado", "disease", "spreads", "build", "place", "assign", "their", "every", "year", "month",
                "before", "after", "cannot", "without", "enough", "population", "grows", "happiness", "falls"};
            constexpr uint32_t wordCount = sizeof(words) / sizeof(words[0]);
            std::mt19937 random(101);
            Bytes out;
            // The loop can pass size by less than 15 bytes: a ten-letter word, a space, three
            // digits and a space. The spare 64 bytes therefore spare a reallocation.
            out.reserve(size + 64);
            bool capital = true;
            while (out.size() < size)
            {
                const uint32_t a = random() % wordCount;
                const uint32_t b = random() % wordCount;
                // Of the 74 * 74 = 5476 pairs of draws, 147 hold a 0 and give the first word,
                // while only the pair 73, 73 gives the last.
                const char* word = words[a < b ? a : b];
                const size_t start = out.size();
                out.insert(out.end(), word, word + strlen(word));
                // The arithmetic needs a lowercase ASCII first letter, which every word in the
                // table has.
                if (capital)
                    out[start] = static_cast<uint8_t>(out[start] - 'a' + 'A');
                capital = false;
                // Of the 16 outcomes one ends the sentence, one adds a comma, one a number and the
                // other 13 a plain space. Each branch ends in a space or a newline, so words never
                // run together.
                const uint32_t end = random() % 16;
                if (end == 0)
                {
                    out.push_back('.');
                    out.push_back(random() % 4 == 0 ? '\n' : ' ');
                    capital = true;
                }
                else if (end == 1)
                {
                    out.push_back(',');
                    out.push_back(' ');
                }
                else if (end == 2)
                {
                    const uint32_t number = random() % 1000;
                    const std::string text = " " + std::to_string(number) + " ";
                    out.insert(out.end(), text.begin(), text.end());
                }
                else
                {
                    out.push_back(' ');
                }
            }
            out.resize(size);
            return out;
        }

        // Buildings as boxes of quads on a quarter-unit grid with face normals, and terrain patches on a half-unit
        // grid with heights in 64ths and normals from the slopes. 32 bytes a vertex.
        inline Bytes MeshVertices(size_t size)
        {
            std::mt19937 random(202);
            Bytes out;
            out.reserve(size + 1024);
            // The argument order is the stored layout: eight floats for position, normal and
            // texture coordinates.
            auto vertex = [&out](float x, float y, float z, float nx, float ny, float nz, float u, float v) {
                for (float value : {x, y, z, nx, ny, nz, u, v})
                    Append(out, value);
            };
            while (out.size() < size)
            {
                if (random() % 2 == 0)
                {
                    const float x0 = static_cast<float>(random() % 4096) * 0.5f;
                    const float y0 = static_cast<float>(random() % 4096) * 0.5f;
                    const int width = 4 + static_cast<int>(random() % 24);
                    const int height = 4 + static_cast<int>(random() % 16);
                    // The size is tested again before each face because one face can take 27 * 19
                    // * 32 = 16416 bytes. Stopping early changes nothing below size, as the outer
                    // loop then ends too.
                    for (int face = 0; face < 4 && out.size() < size; ++face)
                    {
                        const float nx = face == 0 ? 1.0f : face == 1 ? -1.0f : 0.0f;
                        const float ny = face == 2 ? 1.0f : face == 3 ? -1.0f : 0.0f;
                        for (int row = 0; row < height; ++row)
                            for (int column = 0; column < width; ++column)
                            {
                                const float along = static_cast<float>(column) * 0.25f;
                                const float up = static_cast<float>(row) * 0.25f;
                                // Faces 0 and 1 have their normal on x, so their columns run along
                                // y; faces 2 and 3 are the reverse. Column 4 of row 2 lies 1.0
                                // along and 0.5 up, with texture coordinates 0.125 and 0.0625.
                                vertex(x0 + (ny != 0.0f ? along : 0.0f), y0 + (nx != 0.0f ? along : 0.0f), up, nx, ny,
                                       0.0f, along * 0.125f, up * 0.125f);
                            }
                    }
                }
                else
                {
                    const int side = 16;
                    const float x0 = static_cast<float>(random() % 2048);
                    const float y0 = static_cast<float>(random() % 2048);
                    // One row and one column more than the 16 by 16 vertices, 17 * 17 = 289
                    // heights, because each vertex reads its neighbours at column + 1 and row + 1.
                    std::vector<float> heights((side + 1) * (side + 1));
                    for (float& h : heights)
                        h = static_cast<float>(random() % 256) / 64.0f;
                    for (int row = 0; row < side; ++row)
                        for (int column = 0; column < side; ++column)
                        {
                            const float h = heights[row * (side + 1) + column];
                            const float dx = heights[row * (side + 1) + column + 1] - h;
                            const float dy = heights[(row + 1) * (side + 1) + column] - h;
                            // Scales (-dx, -dy, 0.5) to unit length, 0.5 being the grid spacing
                            // and 0.25 its square. That 0.25 also keeps the divisor from reaching
                            // zero: on flat ground the root is 0.5, inverse is 2 and the normal's
                            // z is 1.
                            const float inverse = 1.0f / std::sqrt(dx * dx + dy * dy + 0.25f);
                            vertex(x0 + static_cast<float>(column) * 0.5f, y0 + static_cast<float>(row) * 0.5f, h,
                                   -dx * inverse, -dy * inverse, 0.5f * inverse, static_cast<float>(column) / side,
                                   static_cast<float>(row) / side);
                        }
                }
            }
            out.resize(size);
            return out;
        }

        // Citizens as a save holds them: 48-byte records of ids, small counters, positions in eighths and names.
        inline Bytes SaveRecords(size_t size)
        {
            static const char* const names[] = {"Aldric", "Brenna", "Cedric", "Dagny", "Edwin", "Freya", "Godwin",
                                                "Hilda", "Ivo", "Jorunn", "Kestrel", "Linnea", "Merek", "Nessa"};
            constexpr uint32_t nameCount = sizeof(names) / sizeof(names[0]);
            std::mt19937 random(303);
            Bytes out;
            out.reserve(size + 64);
            for (uint32_t id = 1; out.size() < size; ++id)
            {
                // Fields are appended one by one, so no compiler padding gets in: 28 bytes up to
                // and including the coins, then 16 of name. Adding, resizing or reordering a
                // field, or a draw, changes the sample and makes earlier measurements
                // incomparable.
                Append(out, id);
                Append(out, static_cast<uint16_t>(random() % 6));                       // profession
                Append(out, static_cast<uint16_t>(random() % 8 == 0 ? 1 : 0));           // flags
                Append(out, static_cast<float>(random() % 8192) * 0.125f);               // x
                Append(out, static_cast<float>(random() % 8192) * 0.125f);               // y
                // The range widens with the id: ids 1 to 3 get home 1, id 8 gets a home from 1 to
                // 3.
                Append(out, static_cast<uint32_t>(1 + random() % (id / 4 + 1)));         // home
                Append(out, static_cast<uint8_t>(random() % 70));                       // age
                Append(out, static_cast<uint8_t>(random() % 10 == 0 ? 40 + random() % 60 : 100));  // health
                Append(out, static_cast<uint8_t>(50 + random() % 51));                  // happiness
                // Fills the group of single bytes up to four, so the coins start at offset 24.
                Append(out, static_cast<uint8_t>(0));
                Append(out, static_cast<int32_t>(random() % 4 == 0 ? random() % 500 : 0));  // coins
                char name[16] = {};
                // The buffer starts zeroed and at most 15 characters are copied, so the name
                // always ends in a zero. Hilda leaves 11 zero bytes.
                strncpy(name, names[random() % nameCount], sizeof(name) - 1);
                out.insert(out.end(), name, name + sizeof(name));
            }
            out.resize(size);
            return out;
        }

        inline Bytes Random(size_t size)
        {
            std::mt19937 random(404);
            Bytes out(size);
            // Each byte takes a draw of its own and keeps the top 8 of its 32 bits: 0xAB123456
            // gives 0xAB.
            for (uint8_t& b : out)
                b = static_cast<uint8_t>(random() >> 24);
            return out;
        }
    }

    // The first size bytes of the kind's sample; a longer sample of the same kind starts with the same bytes.
    inline Bytes Make(Kind kind, size_t size)
    {
        // The size decides only when a generator stops, never what it draws, which is what keeps
        // shorter samples prefixes of longer ones. The cut may fall inside a word, vertex or
        // record, and size 0 gives an empty buffer.
        switch (kind)
        {
        case Kind::Text: return Detail::Text(size);
        case Kind::MeshVertices: return Detail::MeshVertices(size);
        case Kind::SaveRecords: return Detail::SaveRecords(size);
        default: return Detail::Random(size);
        }
    }
}
