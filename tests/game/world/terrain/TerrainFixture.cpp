/*
 * Builds terrain blocks in memory, stores them field by field in a chosen format version, and
 * feeds the bytes to Terrain::Persist, so tests need no stored map. A block's values pass through
 * WriteOn into a memory stream, come out as plain bytes, and are read back from a second stream of
 * exactly that size. The test class adds materials written to a scratch file system and a video
 * context kept for the whole test. DrawItems runs a terrain through the renderer and turns the
 * recorded context calls into short strings, so a test can compare a frame as a list.
 */
#include "TerrainFixture.h"

#include "io/MemoryStream.h"
#include "math/Transform3.h"
#include "plugin/RecordingPlugin.h"
#include "resource-writer/MaterialResourceWriter.h"
#include "resource-writer/VideoResourceWriter.h"
#include "video/Device.h"
#include "video/VertexLayout.h"
#include "volume/Frustum.h"

#include <cstring>
#include <cwchar>
#include <random>

namespace TerrainFixture
{
    namespace
    {
        // A resource reference in the path form: present, then the path.
        void WriteReference(IO::Serializer& serializer, const std::wstring& path)
        {
            // An empty path stores just the false flag, with no string after it. That is how a
            // block or overlay without a material is written.
            bool present = !path.empty();
            serializer.Serialize(present);
            if (!present)
                return;
            System::String text(path.c_str());
            serializer.Serialize(text);
        }

        void WriteWaterVertex(IO::Serializer& serializer, TerrainVertex vertex)
        {
            // Stored as six shorts and then four bytes, 16 bytes in all. The order must match the
            // fields of TerrainVertex, whose memory the tests compare directly.
            int16_t shorts[6] = {vertex.x, vertex.y, vertex.height, vertex.alpha, vertex.u, vertex.v};
            uint8_t bytes[4] = {vertex.nx, vertex.ny, vertex.nz, vertex.pad};
            serializer.Serialize(6, shorts);
            serializer.Serialize(4, bytes);
        }

        // The array form for versions up to 2: a flag, the size in bytes rather than in elements,
        // then the memory as it is. Eight water vertices store 128 as their size. The const_cast
        // is needed because the serializer takes a mutable pointer for both reading and writing.
        template <typename T>
        void WriteRaw(IO::Serializer& serializer, const std::vector<T>& elements)
        {
            bool stored = true;
            serializer.Serialize(stored);
            int32_t bytes = static_cast<int32_t>(elements.size() * sizeof(T));
            serializer.Serialize(bytes);
            serializer.SerializeBytes(bytes, const_cast<T*>(elements.data()));
        }

        void WriteParts(IO::Serializer& serializer, const std::vector<WaterPart>& parts)
        {
            int32_t count = static_cast<int32_t>(parts.size());
            serializer.Serialize(count);
            // Each part is copied because Serialize takes its values by mutable reference. The
            // stored order is start index first and base vertex second: {6, 4, 4, 6} draws 6
            // indices from index 6 with vertex numbers counted from vertex 4.
            for (WaterPart part : parts)
            {
                serializer.Serialize(part.startIndex);
                serializer.Serialize(part.baseVertex);
                serializer.Serialize(part.vertexCount);
                serializer.Serialize(part.indexCount);
            }
        }

        // Copies up to the current position, not the whole room the stream was created with. The
        // stream must therefore still stand where the last write ended.
        Bytes Written(IO::MemoryStream& stream)
        {
            return Bytes(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
        }

        bool ReadWith(const Bytes& bytes, const std::function<bool(IO::Stream&)>& read)
        {
            IO::MemoryStream stream;
            stream.Open(static_cast<int32_t>(bytes.size()));
            // The data pointer of an empty vector may be null, which memcpy does not accept even
            // for zero bytes. An empty input still reaches the read function, as an empty stream.
            if (!bytes.empty())
                std::memcpy(stream.GetData(), bytes.data(), bytes.size());
            return read(stream);
        }

        // Room for a terrain's stored form: heights, colours, water and overlays with a margin.
        int32_t StoredRoom(const Terrain& terrain)
        {
            // The fixed 65,536 bytes cover the header, paths, parts and river lines. The sum is
            // kept in 64 bits and narrowed once at the end.
            int64_t room = 1 << 16;
            room += static_cast<int64_t>(terrain.GetHeights().GetCount()) * 2;
            room += static_cast<int64_t>(terrain.GetColorPixels().GetCount()) * 4;
            room += static_cast<int64_t>(terrain.GetWaterVertices().GetCount()) * 16;
            room += static_cast<int64_t>(terrain.GetWaterIndices().GetCount()) * 2;
            for (const Collection::Array<TerrainOverlay>* table : {&terrain.GetDecals(), &terrain.GetRoadMeshes()})
            {
                // An overlay vertex is stored as eight shorts and four bytes, hence 20 bytes each.
                // The 256 covers the record's fixed fields and its material path.
                for (int32_t i = 0; i < table->GetCount(); ++i)
                    room += 256 + (*table)[i].vertices.GetCount() * 20 + (*table)[i].indices.GetCount() * 2;
            }
            return static_cast<int32_t>(room);
        }
    }

    // Writes one decal or road record in the layout of the given version. Version 0 ends after the
    // active flag, version 1 adds the geometry, and version 2 adds the top layer flag. That flag
    // comes before the geometry although it is the later addition, so the two version checks must
    // keep this order.
    void OverlayRecord::Write(IO::Serializer& serializer, int32_t version) const
    {
        WriteReference(serializer, material);
        int32_t ints[5] = {slot, x0, y0, x1, y1};
        serializer.Serialize(5, ints);
        uint8_t alphaByte = alpha;
        serializer.Serialize(alphaByte);
        int32_t yawValue = yaw;
        serializer.Serialize(yawValue);
        bool flag = autotile;
        serializer.Serialize(flag);
        float floats[5] = {scale, uMin, vMin, uMax, vMax};
        serializer.Serialize(5, floats);
        flag = active;
        serializer.Serialize(flag);
        if (version > 1)
        {
            flag = topLayer;
            serializer.Serialize(flag);
        }
        if (version > 0)
        {
            // A set vertexCount replaces the stored number but not the vertices that follow, so a
            // test can store a count that disagrees with its data.
            int32_t count = vertexCount.value_or(static_cast<int32_t>(vertices.size()));
            serializer.Serialize(count);
            for (OverlayVertex vertex : vertices)
            {
                int16_t shorts[8] = {vertex.x, vertex.y, vertex.height, vertex.alpha, vertex.u, vertex.v, vertex.s, vertex.t};
                uint8_t bytes[4] = {vertex.nx, vertex.ny, vertex.nz, vertex.pad};
                serializer.Serialize(8, shorts);
                serializer.Serialize(4, bytes);
            }
            count = static_cast<int32_t>(indices.size());
            serializer.Serialize(count);
            serializer.Serialize(count, const_cast<uint16_t*>(indices.data()));
        }
    }

    // The derived sizes must agree with each other: a map size of 16 gives an extent of 32 cells,
    // 33 grid points a side, 1,089 heights and 1,024 colours. Heights lie on the grid's corners
    // and colours on its cells, hence the one extra row and column.
    TerrainBlock TerrainBlock::Flat(int32_t mapSize, uint32_t color)
    {
        TerrainBlock block;
        block.mapSize = mapSize;
        block.extent = 2 * mapSize;
        block.gridSize = block.extent + 1;
        block.heights.assign(static_cast<size_t>(block.gridSize) * block.gridSize, 0);
        block.colors.assign(static_cast<size_t>(block.extent) * block.extent, color);
        return block;
    }

    TerrainBlock TerrainBlock::Full(const std::wstring& ground, const std::wstring& river, const std::wstring& lake,
                                    const std::wstring& road)
    {
        TerrainBlock block = Flat(16);
        block.Bump(23);
        block.material = ground;
        // Vertex i lies at x = i and y = -i / 2 once divided by 48. Vertices 0 to 3 thus span x
        // from 0 to 3 and vertices 4 to 7 span x from 4 to 7, which the culling tests rely on. The
        // integer division i / 4 puts the second four one height unit lower, at -193.
        for (int16_t i = 0; i < 8; ++i)
            block.waterVertices.push_back(TerrainVertex{static_cast<int16_t>(i * 48), static_cast<int16_t>(-i * 24),
                                                        static_cast<int16_t>(-192 - i / 4), 0, i,
                                                        static_cast<int16_t>(2 * i), 127, 127, 255, 0});
        // Both halves use the numbers 0 to 3. The second river part reaches vertices 4 to 7
        // through its base vertex of 4, while the lake part shares the range of river part 0.
        block.waterIndices = {0, 1, 2, 0, 2, 3, 0, 1, 2, 0, 2, 3};
        block.riverMaterial = river;
        block.lakeMaterial = lake;
        block.riverParts = {{0, 0, 4, 6}, {6, 4, 4, 6}};
        block.lakeParts = {{0, 0, 4, 6}};
        block.riverLines = {{Math::Vector2(1.5f, -2.0f), Math::Vector2(0.25f, 3.0f), Math::Vector2(-4.0f, 7.5f)},
                            {Math::Vector2(9.0f, 9.0f)}};
        OverlayRecord paved;
        paved.material = road;
        paved.alpha = 255;
        for (int16_t c = 0; c < 4; ++c)
            paved.vertices.push_back(OverlayVertex{static_cast<int16_t>(c % 2), static_cast<int16_t>(c / 2), 12, 255,
                                                   c, 0, 128, 128, 127, 127, 255, 0});
        paved.indices = {0, 2, 1, 0, 3, 2};
        // The second road has neither material nor geometry, so it exercises the false reference
        // flag and zero counts. Its tile count is 0 to match.
        OverlayRecord planned;
        planned.alpha = 128;
        block.roads = {paved, planned};
        block.roadTileCounts = {1, 0};
        return block;
    }

    // Fills the block with repeatable noise. The raw mt19937 output is used because the standard
    // fixes its sequence for a seed, while the results of its distributions may differ between
    // libraries. Heights draw from the sequence before colours, so swapping the loops or changing
    // the block's size changes the colours for the same seed.
    void TerrainBlock::Bump(uint32_t seed)
    {
        std::mt19937 random(seed);
        // The remainder runs from 0 to 1,200, so heights run from -600 to 600. The cast to a
        // signed type comes before the subtraction, which would otherwise wrap below zero.
        for (int16_t& height : heights)
            height = static_cast<int16_t>(static_cast<int32_t>(random() % 1201) - 600);
        for (uint32_t& color : colors)
            color = 0xFF000000u | (random() & 0xFFFFFFu);
    }

    // Stores the whole block in the order Persist reads it, so a new field needs its exact place
    // and a version check. The optional counts change just the number stored in front of an array;
    // the elements written are still those the block holds.
    void TerrainBlock::WriteOn(IO::Stream& stream) const
    {
        IO::Serializer serializer(stream, version);
        int32_t header[6] = {extent, mapSize, chunkCells, chunkVerts, gridSize, chunkVertexCount};
        serializer.Serialize(6, header);
        int32_t count = heightCount.value_or(static_cast<int32_t>(heights.size()));
        serializer.Serialize(count);
        serializer.Serialize(static_cast<int32_t>(heights.size()), const_cast<int16_t*>(heights.data()));
        WriteReference(serializer, material);
        // No count precedes the colours. Their number follows from the extent in the header, so
        // the colour array must hold extent x extent elements for the later fields to line up.
        serializer.SerializeBytes(static_cast<int32_t>(colors.size() * 4), const_cast<uint32_t*>(colors.data()));
        // From version 3 the water arrays carry element counts and are stored value by value.
        // Earlier versions use the raw form, whose size is in bytes.
        if (version > 2)
        {
            count = waterVertexCount.value_or(static_cast<int32_t>(waterVertices.size()));
            serializer.Serialize(count);
            for (const TerrainVertex& vertex : waterVertices)
                WriteWaterVertex(serializer, vertex);
            count = static_cast<int32_t>(waterIndices.size());
            int32_t storedCount = waterIndexCount.value_or(count);
            serializer.Serialize(storedCount);
            serializer.Serialize(count, const_cast<uint16_t*>(waterIndices.data()));
        }
        else
        {
            WriteRaw(serializer, waterVertices);
            WriteRaw(serializer, waterIndices);
        }
        WriteReference(serializer, riverMaterial);
        WriteReference(serializer, lakeMaterial);
        WriteParts(serializer, riverParts);
        WriteParts(serializer, lakeParts);
        count = static_cast<int32_t>(riverLines.size());
        serializer.Serialize(count);
        for (const std::vector<Math::Vector2>& line : riverLines)
        {
            count = static_cast<int32_t>(line.size());
            serializer.Serialize(count);
            for (Math::Vector2 point : line)
                point.Serialize(serializer);
        }
        count = static_cast<int32_t>(roads.size());
        serializer.Serialize(count);
        for (const OverlayRecord& road : roads)
            road.Write(serializer, version);
        if (version > 3)
        {
            count = static_cast<int32_t>(roadTileCounts.size());
            int32_t storedCount = roadTileCountCount.value_or(count);
            serializer.Serialize(storedCount);
            serializer.Serialize(count, const_cast<int32_t*>(roadTileCounts.data()));
        }
        EXPECT_FALSE(serializer.HasFailed());
    }

    Bytes TerrainBlock::Write() const
    {
        // The 65,536 spare bytes must also hold the paths, parts, river lines and road records,
        // which are not counted here. A flat 512 map needs 65,536 + 2,101,250 + 4,194,304 =
        // 6,361,090 bytes. A block with large road meshes needs a bigger margin, or the check at
        // the end of WriteOn fails.
        const int64_t room = (1 << 16) + static_cast<int64_t>(heights.size()) * 2 +
                             static_cast<int64_t>(colors.size()) * 4 + static_cast<int64_t>(waterVertices.size()) * 16 +
                             static_cast<int64_t>(waterIndices.size()) * 2;
        IO::MemoryStream stream;
        stream.Create(static_cast<int32_t>(room));
        WriteOn(stream);
        return Written(stream);
    }

    // Lets a test write fields of its own under a chosen version. The room must be large enough
    // for all of them, since a failed serializer fails the test. The inner scope ends the
    // serializer before the bytes are copied out.
    Bytes WriteBlock(int32_t version, const std::function<void(IO::Serializer&)>& fields, int32_t room)
    {
        IO::MemoryStream stream;
        stream.Create(room);
        {
            IO::Serializer serializer(stream, version);
            fields(serializer);
            EXPECT_FALSE(serializer.HasFailed());
        }
        return Written(stream);
    }

    // The callback runs to its end before the failure state is checked, so a failed field shows in
    // the result and not at the point where it happened.
    bool ReadBlock(const Bytes& bytes, const std::function<void(IO::Serializer&)>& fields)
    {
        return ReadWith(bytes, [&](IO::Stream& stream) {
            IO::Serializer serializer(stream, 0);
            fields(serializer);
            return !serializer.HasFailed();
        });
    }

    // Persist works in both directions: on a stream made with Create it writes, on one made with
    // Open, as in Read, it reads. A failure marks the test as failed but still returns the bytes
    // written so far.
    Bytes Save(Terrain& terrain)
    {
        IO::MemoryStream stream;
        stream.Create(StoredRoom(terrain));
        EXPECT_TRUE(terrain.Persist(stream));
        return Written(stream);
    }

    Bytes SaveOverlays(Terrain& terrain)
    {
        IO::MemoryStream stream;
        stream.Create(StoredRoom(terrain));
        EXPECT_TRUE(terrain.PersistOverlays(stream));
        return Written(stream);
    }

    // The result is returned unchecked, so a test can also expect a block to be refused. Load is
    // the variant that expects success.
    bool Read(Terrain& terrain, const Bytes& bytes)
    {
        return ReadWith(bytes, [&](IO::Stream& stream) { return terrain.Persist(stream); });
    }

    bool ReadOverlays(Terrain& terrain, const Bytes& bytes)
    {
        return ReadWith(bytes, [&](IO::Stream& stream) { return terrain.PersistOverlays(stream); });
    }

    // Returns the index of the quad's first vertex, not the quad's number: a match in the third
    // quad gives 8. A quad is recognised by the u and v of its first vertex, compared with the
    // tile's x and y. The loop bound skips an incomplete group of fewer than four vertices, and -1
    // means that no quad matched.
    int32_t FindRoadQuad(const TerrainOverlay& mesh, int32_t x, int32_t y)
    {
        for (int32_t i = 0; i + 3 < mesh.vertices.GetCount(); i += 4)
        {
            if (mesh.vertices[i].u == x && mesh.vertices[i].v == y)
                return i;
        }
        return -1;
    }

    void TerrainTest::SetUp()
    {
        FileSystemFixture::ScratchFileSystem::SetUp();
        cache = Object::ExternalFactory::Get();
        ASSERT_NE(nullptr, cache);
        Recording::Reset();
    }

    void TerrainTest::TearDown()
    {
        // The context goes before the recording is reset, so calls made by its destruction do not
        // reach the next test's log. The load bit is -1 just while the cache is cleaned and
        // returns to 0 afterwards. The scratch file system is taken down last.
        context.reset();
        Recording::Reset();
        cache->SetLoadBit(-1);
        cache->Clean();
        cache->SetLoadBit(0);
        FileSystemFixture::ScratchFileSystem::TearDown();
    }

    // Writes a material and an instance of it as compiled files, then loads the instance by its
    // path. For "Ground" these are GroundMaterial and Ground, beside the shared GroundLayout. A
    // name must therefore not make any two of these equal once the extension is dropped. The
    // returned pointer carries no reference, as the ExternalPtr that loaded it is a temporary.
    const Graphics::MaterialInstance* TerrainTest::Material(const wchar_t* name, uint32_t type)
    {
        auto compiled = [&](const std::wstring& path) {
            return Object::ExternalFactory::GetCompiledPath(
                cache->ExpandRelativePath(System::Filename(path.c_str()), true));
        };
        // Compiled files are named without the extension: each resource needs a name of its own.
        const std::wstring layout = L"Terrain\\GroundLayout.vl";
        // The layout is shared by all materials of a test, so it is written once, before the first
        // material that refers to it.
        if (!layoutWritten)
        {
            Video::VertexLayout groundLayout;
            groundLayout.Add(0, 0, Video::VertexLayout::UsagePosition, 0, Video::VertexLayout::FormatShort4);
            EXPECT_TRUE(ResourceWriter::WriteVertexLayout(compiled(layout), groundLayout));
            layoutWritten = true;
        }
        ResourceWriter::MaterialDescription material;
        material.type = type;
        for (int32_t pass = 0; pass < 2; ++pass)
        {
            ResourceWriter::MaterialPassDescription description;
            description.vertexLayout = System::Filename(layout.c_str());
            material.passes.Add(description);
        }
        const std::wstring materialPath = std::wstring(L"Terrain\\") + name + L"Material.mat";
        const std::wstring instancePath = std::wstring(L"Terrain\\") + name + L".mi";
        EXPECT_TRUE(ResourceWriter::WriteMaterial(compiled(materialPath), material));
        ResourceWriter::MaterialInstanceDescription instance;
        instance.material = System::Filename(materialPath.c_str());
        EXPECT_TRUE(ResourceWriter::WriteMaterialInstance(compiled(instancePath), instance));
        const Graphics::MaterialInstance* loaded =
            Object::ExternalPtr<Graphics::MaterialInstance>(System::Filename(instancePath.c_str())).Get();
        EXPECT_NE(nullptr, loaded);
        return loaded;
    }

    std::wstring TerrainTest::PathOf(const Graphics::MaterialInstance* instance)
    {
        return std::wstring(static_cast<const wchar_t*>(instance->GetPath()));
    }

    std::unique_ptr<Terrain> TerrainTest::Load(const TerrainBlock& block)
    {
        std::unique_ptr<Terrain> terrain(new Terrain());
        EXPECT_TRUE(Read(*terrain, block.Write()));
        return terrain;
    }

    // Made on first use and kept until TearDown. Tests and DrawItems therefore share one context,
    // and its address identifies its calls in the recording.
    Video::Context& TerrainTest::GetContext()
    {
        if (!context)
            context.reset(new Video::Context(Video::Device::Get(), 0x100000, 0x40000, 0, nullptr, nullptr));
        return *context;
    }

    // Collects the terrain's items into a fresh draw group, draws the sorted list and returns the
    // context's draw calls in order. The recording is cleared after the items are gathered, so it
    // holds just the drawing itself; anything a test recorded earlier is lost and must be read
    // before this call.
    std::vector<std::string> TerrainTest::DrawItems(const Terrain& terrain, const Graphics::Camera& camera,
                                                    int32_t shader)
    {
        Video::Context& drawContext = GetContext();
        renderer.Reset();
        const int32_t previous =
            renderer.BeginDrawGroup(nullptr, nullptr, camera, camera, shader, Graphics::Renderer::MainViewMask);
        terrain.AddDrawItems(scene, renderer);
        renderer.EndDrawGroup(previous);
        Recording::Clear();
        renderer.DrawItemList(drawContext, 0, 0, shader == Terrain::ShadowShader ? 1 : 0);

        std::vector<std::string> draws;
        const Recording::State& state = Recording::GetState();
        for (int32_t i = 0; i < state.calls.GetCount(); ++i)
        {
            // Buffers and textures record into the same log, so calls of other owners are skipped.
            if (state.calls[i].owner != &drawContext)
                continue;
            const std::wstring line(static_cast<const wchar_t*>(state.calls[i].text));
            int values[6] = {};
            // The first and last arguments are parsed but left out: "DrawIndexed(0, 3267, 1089, 0,
            // 6144, 1)" becomes "DrawIndexed(3267, 1089, 0, 6144)". Immediate geometry is listed
            // by its Begin call, which is recorded even when the context refuses it. Lines that
            // fit neither pattern are ignored.
            if (swscanf(line.c_str(), L"ContextData::DrawIndexed(%d, %d, %d, %d, %d, %d)", &values[0], &values[1],
                        &values[2], &values[3], &values[4], &values[5]) == 6)
                draws.push_back("DrawIndexed(" + std::to_string(values[1]) + ", " + std::to_string(values[2]) + ", " +
                                std::to_string(values[3]) + ", " + std::to_string(values[4]) + ")");
            else if (swscanf(line.c_str(), L"ContextData::BeginIndexedVertices(%d, %d, %d)", &values[0], &values[1],
                             &values[2]) == 3)
                draws.push_back("Immediate(" + std::to_string(values[0]) + ", " + std::to_string(values[1]) + ", " +
                                std::to_string(values[2]) + ")");
        }
        return draws;
    }

    // The view is a box, not a cone, so the height does not widen it: at x = -6 with a half size
    // of 6 the camera sees x from -12 to 0. From a height of 50 the depth of 1,000 reaches far
    // below the terrain, so culling depends on x and y alone as long as the camera stands above
    // the chunk boxes.
    Graphics::Camera DownCamera(float x, float y, float height, float halfSize)
    {
        const Volume::Frustum frustum(true, Math::Scalar(0.1f), Math::Scalar(1000.0f), Math::Scalar(-halfSize),
                                      Math::Scalar(halfSize), Math::Scalar(halfSize), Math::Scalar(-halfSize));
        const Math::Transform3 view =
            Math::Transform3::FromLookAt(Math::Vector3(x, y, height), Math::Vector3(x, y, 0.0f));
        return Graphics::Camera(frustum, view, true);
    }
}
