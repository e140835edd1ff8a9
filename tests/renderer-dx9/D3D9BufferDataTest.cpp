/*
 * Checks the Direct3D 9 side of vertex buffers, index buffers, constant buffers and vertex layouts
 * against a live device. Tests drive the engine objects, then reach through GetData to the
 * plug-in's companion object and compare its Direct3D resource, or the device state, with expected
 * values. Static buffers have to be bound before their bytes can be read back, so Contents binds
 * first, while dynamic ones are checked through their descriptions and ring offsets. Store and
 * Load pass a buffer through a memory stream to test its serialized form. The device is shared
 * state, so the tests empty the buffer and declaration slots they used.
 */
#include "Lumivex9Fixture.h"

#include "D3D9BufferData.h"
#include "D3D9VertexLayoutData.h"

#include "io/MemoryStream.h"
#include "io/Serializer.h"
#include "video/ConstantBuffer.h"
#include "video/IndexBuffer.h"
#include "video/VertexBuffer.h"
#include "video/VertexLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

using Lumivex9Test::GetDirect3DDevice;

namespace
{
    // The cast is unchecked: a type other than VertexBuffer is taken to be an index buffer, so a
    // third buffer type would need its own branch here.
    template <typename Buffer>
    auto Companion(const Buffer& buffer)
    {
        // The two branches return different pointer types. With if constexpr the branch not taken
        // is discarded for the given Buffer, so auto deduces a single type; a plain if would not
        // compile.
        if constexpr (std::is_same_v<Buffer, Video::VertexBuffer>)
            return static_cast<Video::D3D9VertexBufferData*>(buffer.GetData());
        else
            return static_cast<Video::D3D9IndexBufferData*>(buffer.GetData());
    }

    // A bind makes a static buffer that waits for its first use; the device's slot is emptied again.
    void Bind(const Video::VertexBuffer& buffer)
    {
        Companion(buffer)->Bind(0, 0, 16);
        // The device holds a reference to a bound buffer, so emptying the slot keeps the buffer
        // from living on there after its owner is gone.
        GetDirect3DDevice()->SetStreamSource(0, nullptr, 0, 0);
    }
    void Bind(const Video::IndexBuffer& buffer)
    {
        Companion(buffer)->Bind();
        GetDirect3DDevice()->SetIndices(nullptr);
    }

    // Reads a buffer back through Direct3D. The result has the buffer's size in every case; if
    // there is no Direct3D buffer or the lock fails, it stays all zeros, so a comparison with
    // nonzero data fails instead of crashing. The callers pass static buffers, as the dynamic ones
    // are write-only.
    template <typename Buffer>
    std::vector<uint8_t> Contents(const Buffer& buffer)
    {
        std::vector<uint8_t> bytes(static_cast<size_t>(buffer.GetSize()));
        Bind(buffer);
        auto* direct3D = Companion(buffer)->GetBuffer();
        void* memory = nullptr;
        // Offset 0 with size 0 locks the whole buffer.
        if (direct3D != nullptr && SUCCEEDED(direct3D->Lock(0, 0, &memory, D3DLOCK_READONLY)))
        {
            std::memcpy(bytes.data(), memory, bytes.size());
            direct3D->Unlock();
        }
        return bytes;
    }

    struct Reservation
    {
        int32_t bytes;
        int32_t offset;     // -1: refused
        int32_t ringAfter;  // where the next reservation starts
    };

    // Runs the steps on one buffer, so each expected offset depends on the steps before it. An
    // ASSERT that fails here leaves this helper but not the calling test, which goes on with its
    // next call.
    template <typename Buffer>
    void CheckReservations(int32_t size, std::initializer_list<Reservation> steps)
    {
        Buffer buffer;
        ASSERT_TRUE(buffer.Create(size, true, nullptr));
        int32_t step = 0;
        for (const Reservation& reservation : steps)
        {
            SCOPED_TRACE(testing::Message() << "reservation " << step++ << " of " << reservation.bytes << " bytes");
            int32_t offset = -1;
            void* memory = buffer.Lock(reservation.bytes, offset);
            if (reservation.offset < 0)
            {
                EXPECT_EQ(memory, nullptr);
            }
            else
            {
                ASSERT_NE(memory, nullptr);
                EXPECT_EQ(offset, reservation.offset);
                // Filling the reservation to its last byte shows that the returned memory is
                // writable over the requested length, not just non-null.
                std::memset(memory, 0x5A, static_cast<size_t>(reservation.bytes));
                buffer.Unlock();
            }
            // Checked after a refusal too, since a refused request also moves the ring: the steps
            // below expect it back at 0.
            EXPECT_EQ(Companion(buffer)->GetRingOffset(), reservation.ringAfter);
        }
    }

    // Returns the bytes written so far, not the 4096 bytes of the stream; a buffer whose stored
    // form is larger needs a larger stream here.
    template <typename Buffer>
    std::vector<uint8_t> Store(Buffer& buffer)
    {
        IO::MemoryStream stream;
        EXPECT_TRUE(stream.Create(4096));
        {
            // The inner scope ends the serializer before the position is read, so anything it does
            // on destruction is already part of the result.
            IO::Serializer serializer(stream, 0);
            buffer.Serialize(serializer);
            EXPECT_FALSE(serializer.HasFailed());
        }
        return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    }

    // Uses the same Serialize call as Store; the difference is that the stream is opened over
    // existing bytes. The vector is taken by value because Open gets a non-const pointer, and the
    // copy outlives the stream. A false result leaves the buffer for the caller to inspect.
    template <typename Buffer>
    bool Load(Buffer& buffer, std::vector<uint8_t> bytes)
    {
        IO::MemoryStream stream;
        EXPECT_TRUE(stream.Open(bytes.data(), static_cast<int32_t>(bytes.size())));
        IO::Serializer serializer(stream, 0);
        buffer.Serialize(serializer);
        return !serializer.HasFailed();
    }
}

// Reservations advance rounded to 16 bytes in vertex buffers and 2 in index buffers; one that does not fit behind
// the others starts over at 0, one that ends exactly at the end still fits, and one larger than the buffer is
// refused.
TEST(D3D9BufferDataTest, DynamicBuffersReserveRingWise)
{
    // 40 bytes round up to 48, so the second reservation starts at 48 and takes the ring to 96.
    // The 10 bytes then have no room left and start over at 0, which moves the ring to 16.
    CheckReservations<Video::VertexBuffer>(96, {{40, 0, 48}, {40, 48, 96}, {10, 0, 16}});
    // 48 + 48 ends exactly at 96 and is accepted. The 97 bytes exceed the whole buffer, and the
    // ring goes from 16 back to 0.
    CheckReservations<Video::VertexBuffer>(96, {{48, 0, 48}, {48, 48, 96}, {16, 0, 16}, {97, -1, 0}});
    // 3 bytes round up to 4, so the ring goes from 6 to 10. At 12, another 24 bytes would end at
    // 36, beyond 32, so they start at 0; 40 bytes can never fit.
    CheckReservations<Video::IndexBuffer>(32, {{6, 0, 6}, {3, 6, 10}, {2, 10, 12}, {24, 0, 24}, {40, -1, 0}});
}

TEST(D3D9BufferDataTest, StaticBuffersAreManagedAndDynamicOnesWriteOnlyInTheDefaultPool)
{
    Video::VertexBuffer fixedVertices;
    Video::VertexBuffer dynamicVertices;
    Video::IndexBuffer fixedIndices;
    Video::IndexBuffer dynamicIndices;
    uint8_t data[64];
    for (int i = 0; i < 64; ++i)
        data[i] = static_cast<uint8_t>(i * 3);
    ASSERT_TRUE(fixedVertices.Create(64, false, data));
    ASSERT_TRUE(dynamicVertices.Create(64, true, nullptr));
    ASSERT_TRUE(fixedIndices.Create(64, false, data));
    ASSERT_TRUE(dynamicIndices.Create(64, true, nullptr));
    // The static ones are made on their first use, the dynamic ones at once.
    EXPECT_EQ(Companion(fixedVertices)->GetBuffer(), nullptr);
    EXPECT_EQ(Companion(fixedIndices)->GetBuffer(), nullptr);
    EXPECT_NE(Companion(dynamicVertices)->GetBuffer(), nullptr);
    EXPECT_NE(Companion(dynamicIndices)->GetBuffer(), nullptr);
    // Needed before GetBuffer is dereferenced below, as it returns null for a static buffer until
    // then.
    Bind(fixedVertices);
    Bind(fixedIndices);
    ASSERT_NE(Companion(fixedVertices)->GetBuffer(), nullptr);
    ASSERT_NE(Companion(fixedIndices)->GetBuffer(), nullptr);

    D3DVERTEXBUFFER_DESC vertexDesc = {};
    Companion(fixedVertices)->GetBuffer()->GetDesc(&vertexDesc);
    EXPECT_EQ(vertexDesc.Pool, D3DPOOL_MANAGED);
    EXPECT_EQ(vertexDesc.Usage, 0u);
    EXPECT_EQ(vertexDesc.Size, 64u);
    EXPECT_EQ(Contents(fixedVertices), std::vector<uint8_t>(data, data + 64));
    Companion(dynamicVertices)->GetBuffer()->GetDesc(&vertexDesc);
    EXPECT_EQ(vertexDesc.Pool, D3DPOOL_DEFAULT);
    EXPECT_EQ(vertexDesc.Usage, static_cast<DWORD>(D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY));
    EXPECT_TRUE(dynamicVertices.IsDynamic());

    D3DINDEXBUFFER_DESC indexDesc = {};
    Companion(fixedIndices)->GetBuffer()->GetDesc(&indexDesc);
    EXPECT_EQ(indexDesc.Pool, D3DPOOL_MANAGED);
    EXPECT_EQ(indexDesc.Format, D3DFMT_INDEX16);
    EXPECT_EQ(Contents(fixedIndices), std::vector<uint8_t>(data, data + 64));
    Companion(dynamicIndices)->GetBuffer()->GetDesc(&indexDesc);
    EXPECT_EQ(indexDesc.Pool, D3DPOOL_DEFAULT);
    EXPECT_EQ(indexDesc.Usage, static_cast<DWORD>(D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY));
    EXPECT_EQ(indexDesc.Format, D3DFMT_INDEX16);

    // Set writes at the byte offset.
    const uint8_t patch[4] = {1, 2, 3, 4};
    // The arguments are byte count, byte offset and source. Bytes 8 to 11 held 24, 27, 30 and 33,
    // so checking the first and last of them shows both ends of the write.
    ASSERT_TRUE(fixedVertices.Set(4, 8, const_cast<uint8_t*>(patch)));
    EXPECT_EQ(Contents(fixedVertices)[8], 1);
    EXPECT_EQ(Contents(fixedVertices)[11], 4);
}

// A static buffer's contents wait in memory until its first bind: Set writes there (within the size), a store
// writes them without making the buffer, and the bind makes it with the contents and binds it.
TEST(D3D9BufferDataTest, StaticBuffersAreMadeOnTheirFirstBind)
{
    uint8_t data[32];
    for (int i = 0; i < 32; ++i)
        data[i] = static_cast<uint8_t>(0x40 + i);
    Video::VertexBuffer vertices;
    Video::IndexBuffer indices;
    ASSERT_TRUE(vertices.Create(32, false, data));
    ASSERT_TRUE(indices.Create(32, false, nullptr));
    const uint8_t patch[4] = {9, 8, 7, 6};
    // 28 + 4 ends exactly at the size of 32 and is accepted, while 29 + 4 would end at 33 and is
    // refused.
    EXPECT_TRUE(vertices.Set(4, 28, const_cast<uint8_t*>(patch)));
    EXPECT_FALSE(vertices.Set(4, 29, const_cast<uint8_t*>(patch)));
    EXPECT_TRUE(indices.Set(4, 0, const_cast<uint8_t*>(patch)));
    Video::VertexBuffer copy;
    // The round trip happens before any bind, so the stored bytes, patch included, have to come
    // from the contents waiting in memory.
    ASSERT_TRUE(Load(copy, Store(vertices)));
    EXPECT_EQ(Companion(vertices)->GetBuffer(), nullptr);
    EXPECT_EQ(Companion(copy)->GetBuffer(), nullptr);
    ASSERT_FALSE(copy.IsDynamic());

    // The companions are bound directly because the Bind helper would empty the slots that are
    // queried next.
    Companion(vertices)->Bind(0, 0, 16);
    Companion(indices)->Bind();
    IDirect3DVertexBuffer9* bound = nullptr;
    UINT offset = 0;
    UINT stride = 0;
    ASSERT_TRUE(SUCCEEDED(GetDirect3DDevice()->GetStreamSource(0, &bound, &offset, &stride)));
    EXPECT_EQ(bound, Companion(vertices)->GetBuffer());
    // GetStreamSource adds a reference to the buffer it returns, which has to be given back;
    // GetIndices does the same.
    if (bound != nullptr)
        bound->Release();
    IDirect3DIndexBuffer9* boundIndices = nullptr;
    ASSERT_TRUE(SUCCEEDED(GetDirect3DDevice()->GetIndices(&boundIndices)));
    EXPECT_EQ(boundIndices, Companion(indices)->GetBuffer());
    if (boundIndices != nullptr)
        boundIndices->Release();
    GetDirect3DDevice()->SetStreamSource(0, nullptr, 0, 0);
    GetDirect3DDevice()->SetIndices(nullptr);

    // Bytes 0 to 27 keep their pattern and 28 to 31 become 9, 8, 7, 6. A trace of the refused
    // write at 29 would show up here as a wrong byte.
    std::vector<uint8_t> expected(data, data + 32);
    std::copy(patch, patch + 4, expected.begin() + 28);
    ASSERT_NE(Companion(vertices)->GetBuffer(), nullptr);
    EXPECT_EQ(Contents(vertices), expected);
    // This is the first bind of the copy, so its Direct3D buffer is made here from the loaded
    // contents.
    EXPECT_EQ(Contents(copy), expected);
    const std::vector<uint8_t> indexBytes = Contents(indices);
    // The index buffer was created without data, so the zeros after the four patched bytes show
    // that its contents start out cleared.
    EXPECT_EQ(std::vector<uint8_t>(indexBytes.begin(), indexBytes.begin() + 6), std::vector<uint8_t>({9, 8, 7, 6, 0, 0}));
    // Once made, Set writes into the buffer.
    EXPECT_TRUE(vertices.Set(4, 0, const_cast<uint8_t*>(patch)));
    EXPECT_EQ(Contents(vertices)[3], 6);
}

// No buffer is made for 0 bytes; a buffer that cannot be made is reported and leaves nothing to bind.
TEST(D3D9BufferDataTest, EmptyAndFailedCreations)
{
    Video::VertexBuffer empty;
    EXPECT_TRUE(empty.Create(0, true, nullptr));
    EXPECT_EQ(Companion(empty)->GetBuffer(), nullptr);
    EXPECT_EQ(empty.GetSize(), 0);
    uint8_t data[16] = {};
    // Writing 0 bytes at offset 0 stays within a size of 0 and succeeds without a Direct3D buffer;
    // 16 bytes do not fit and are refused.
    EXPECT_TRUE(empty.Set(0, 0, data));
    EXPECT_FALSE(empty.Set(16, 0, data));
    int32_t offset = -1;
    EXPECT_EQ(empty.Lock(16, offset), nullptr);

    Video::IndexBuffer refused;
    EXPECT_FALSE(refused.Create(-16, false, data));
    EXPECT_EQ(Companion(refused)->GetBuffer(), nullptr);
}

// The stored form is the flag, the size and the contents; reading makes the buffer with the stored flag first.
TEST(D3D9BufferDataTest, SerializedBuffersReadBackWithTheirFlagAndContents)
{
    uint8_t data[32];
    for (int i = 0; i < 32; ++i)
        data[i] = static_cast<uint8_t>(0xA0 + i);
    Video::VertexBuffer original;
    ASSERT_TRUE(original.Create(32, false, data));
    Video::VertexBuffer copy;
    ASSERT_TRUE(Load(copy, Store(original)));
    EXPECT_EQ(copy.GetSize(), 32);
    EXPECT_FALSE(copy.IsDynamic());
    EXPECT_EQ(Contents(copy), std::vector<uint8_t>(data, data + 32));

    Video::IndexBuffer dynamic;
    ASSERT_TRUE(dynamic.Create(16, true, nullptr));
    Video::IndexBuffer dynamicCopy;
    ASSERT_TRUE(Load(dynamicCopy, Store(dynamic)));
    EXPECT_TRUE(dynamicCopy.IsDynamic());
    D3DINDEXBUFFER_DESC desc = {};
    // No bind comes before this: a dynamic buffer has its Direct3D buffer as soon as it is loaded.
    Companion(dynamicCopy)->GetBuffer()->GetDesc(&desc);
    EXPECT_EQ(desc.Pool, D3DPOOL_DEFAULT);

    // A buffer of 0 bytes stores the flag and the size alone: block head, a bool, an int32, block end.
    Video::VertexBuffer empty;
    ASSERT_TRUE(empty.Create(0, false, nullptr));
    const std::vector<uint8_t> stored = Store(empty);
    EXPECT_EQ(stored.size(), 12u + 1u + 4u + 4u);
    Video::VertexBuffer emptyCopy;
    ASSERT_TRUE(Load(emptyCopy, stored));
    EXPECT_EQ(emptyCopy.GetSize(), 0);
    EXPECT_EQ(Companion(emptyCopy)->GetBuffer(), nullptr);

    // A stored size beyond what the block holds fails the read and makes no buffer.
    IO::MemoryStream stream;
    ASSERT_TRUE(stream.Create(64));
    {
        // Writes the fields by hand in the order a buffer stores them: flag, size, contents. The
        // size claims 1000 bytes but 8 follow.
        IO::Serializer serializer(stream, 0);
        bool dynamicFlag = false;
        int32_t size = 1000;
        uint8_t few[8] = {};
        serializer.Serialize(dynamicFlag);
        serializer.Serialize(size);
        serializer.SerializeBytes(8, few);
    }
    Video::VertexBuffer damaged;
    EXPECT_FALSE(Load(damaged, std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetCurrentPos())));
    EXPECT_EQ(Companion(damaged)->GetBuffer(), nullptr);
}

// Constants are numbered from the upload index on; an upload lands at upload index + byte offset / 16.
TEST(D3D9BufferDataTest, ConstantBuffersUploadIntoTheirRegisters)
{
    Video::Device* device = Video::Device::Get();
    Video::ConstantBuffer buffer(device);
    // The first flag is true here and false for the pixel buffer below; it decides which shader
    // stage's registers Bind writes.
    buffer.BeginConstants(System::String(L"tc_"), 10, true, false, 0);
    buffer.AddConstant(System::String(L"float4x4"), System::String(L"a"), 4);
    buffer.AddConstant(System::String(L"float4"), System::String(L"b"), 1);
    buffer.AddConstant(System::String(L"float4x2"), System::String(L"c"), 2);
    // The size in bytes matches the registers added: 4 + 1 + 2 = 7, at 16 bytes each.
    buffer.EndConstants(7 * 16);
    ASSERT_EQ(buffer.GetConstantCount(), 3);
    // Each constant starts where the one before it ends: 10, then 10 + 4 = 14, then 14 + 1 = 15.
    // The next free index is 15 + 2 = 17.
    EXPECT_EQ(buffer.GetConstant(0).registerOffset, 10);
    EXPECT_EQ(buffer.GetConstant(1).registerOffset, 14);
    EXPECT_EQ(buffer.GetConstant(2).registerOffset, 15);
    EXPECT_EQ(buffer.GetNextUploadIndex(), 17);

    IDirect3DDevice9* direct3D = GetDirect3DDevice();
    float values[48];
    for (int i = 0; i < 48; ++i)
        values[i] = static_cast<float>(i + 1);
    std::vector<float> zeros(4 * 16, 0.0f);
    // Clears registers 10 to 25 so that those the upload leaves alone have a known value. The
    // source values start at 1, so a zero cannot be mistaken for uploaded data.
    direct3D->SetVertexShaderConstantF(10, zeros.data(), 16);
    // Byte offset 64 is 4 registers, so the upload starts at 10 + 4 = 14, and 128 bytes fill 8
    // registers. The offset moves the destination alone: register 14 gets values[0]. The length is
    // not cut to the declared constants, which end at register 16.
    buffer.Bind(values, 64, 128);
    float registers[4 * 16] = {};
    ASSERT_TRUE(SUCCEEDED(direct3D->GetVertexShaderConstantF(10, registers, 16)));
    for (int r = 0; r < 16; ++r)
    {
        // The 8 registers of data land in registers 14 to 21; the rest is untouched.
        const bool written = r >= 4 && r < 12;
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(registers[r * 4 + c], written ? values[(r - 4) * 4 + c] : 0.0f) << "register " << 10 + r;
    }

    // A buffer of pixel programs uploads into the pixel-shader registers.
    Video::ConstantBuffer pixel(device);
    pixel.BeginConstants(System::String(L"pc_"), 2, false, false, 0);
    pixel.AddConstant(System::String(L"float4"), System::String(L"p"), 1);
    pixel.EndConstants(16);
    // Register 2 is cleared in both stages, so an upload that went to the vertex stage would be
    // seen as well as one missing from the pixel stage.
    direct3D->SetPixelShaderConstantF(2, zeros.data(), 1);
    direct3D->SetVertexShaderConstantF(2, zeros.data(), 1);
    pixel.Bind(values, 0, 16);
    float pixelRegister[4] = {};
    float vertexRegister[4] = {};
    direct3D->GetPixelShaderConstantF(2, pixelRegister, 1);
    direct3D->GetVertexShaderConstantF(2, vertexRegister, 1);
    EXPECT_EQ(pixelRegister[3], 4.0f);
    EXPECT_EQ(vertexRegister[3], 0.0f);
}

// Builds a layout from two elements on different streams and compares the Direct3D declaration
// made from it entry by entry, then checks that binding the layout sets that same declaration on
// the device.
TEST(D3D9BufferDataTest, LayoutOfTwoElementsMakesThreeDeclarationEntries)
{
    Video::VertexLayout* layout = new Video::VertexLayout();
    layout->BeginAdd();
    layout->Add(0, 0, Video::VertexLayout::UsagePosition, 0, Video::VertexLayout::FormatFloat3);
    // The arguments are stream, byte offset, usage, usage index and format, as the checks of the
    // second entry show.
    layout->Add(1, 12, Video::VertexLayout::UsageColor, 2, Video::VertexLayout::FormatUByte4Unit);
    layout->EndAdd();

    IDirect3DVertexDeclaration9* declaration =
        static_cast<Video::D3D9VertexLayoutData*>(layout->GetData())->GetDeclaration();
    ASSERT_NE(declaration, nullptr);
    UINT count = 0;
    // With a null array GetDeclaration reports just the number of entries, which includes the end
    // marker: 2 + 1 = 3.
    ASSERT_TRUE(SUCCEEDED(declaration->GetDeclaration(nullptr, &count)));
    // Has to stop the test on a mismatch, because the next call fills an array with room for
    // exactly three entries.
    ASSERT_EQ(count, 3u);
    D3DVERTEXELEMENT9 entries[3] = {};
    declaration->GetDeclaration(entries, &count);
    EXPECT_EQ(entries[0].Stream, 0);
    EXPECT_EQ(entries[0].Offset, 0);
    EXPECT_EQ(entries[0].Type, D3DDECLTYPE_FLOAT3);
    EXPECT_EQ(entries[0].Usage, D3DDECLUSAGE_POSITION);
    EXPECT_EQ(entries[1].Stream, 1);
    EXPECT_EQ(entries[1].Offset, 12);
    EXPECT_EQ(entries[1].Type, D3DDECLTYPE_UBYTE4N);
    EXPECT_EQ(entries[1].Method, D3DDECLMETHOD_DEFAULT);
    EXPECT_EQ(entries[1].Usage, D3DDECLUSAGE_COLOR);
    EXPECT_EQ(entries[1].UsageIndex, 2);
    // The last entry is the end marker of Direct3D declarations, with stream 0xFF and an unused
    // type.
    EXPECT_EQ(entries[2].Stream, 0xFF);
    EXPECT_EQ(entries[2].Type, D3DDECLTYPE_UNUSED);

    layout->Bind();
    IDirect3DVertexDeclaration9* bound = nullptr;
    ASSERT_TRUE(SUCCEEDED(GetDirect3DDevice()->GetVertexDeclaration(&bound)));
    EXPECT_EQ(bound, declaration);
    if (bound != nullptr)
        bound->Release();
    // The declaration is taken off the device before the layout it came from is deleted.
    GetDirect3DDevice()->SetVertexDeclaration(nullptr);
    delete layout;
}
