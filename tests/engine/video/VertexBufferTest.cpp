// Vertex and index buffers behave alike; each test runs for both.
#include "engine/io/StoredFormBytes.h"
#include "engine/video/VideoTestAccess.h"
#include "plugin/RecordingPlugin.h"
#include "system/MemoryAllocator.h"
#include "video/Device.h"
#include "video/IndexBuffer.h"
#include "video/VertexBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
    using StoredForm::Bytes;

    // What differs between the two buffer types: the companion's name in the recorded log, the
    // head of the ring, the rounding of locks and one sample Bind. The primary template is only
    // declared, so a type without a specialization does not compile in this suite.
    template <typename T>
    struct Kind;

    template <>
    struct Kind<Video::VertexBuffer>
    {
        static constexpr const wchar_t* Name = L"VertexBufferData";
        static Video::VertexBuffer* First() { return Video::VideoTestAccess::FirstVertexBuffer(); }
        // Locks are rounded up to this many bytes: 19 takes 32 here, but 20 with the index
        // buffer's alignment of 2.
        static constexpr int32_t LockAlignment = 16;
        static void Bind(Video::VertexBuffer& buffer) { buffer.Bind(1, 8, 24); }
        // Must spell the arguments of Bind above exactly as the log shows them; change both
        // together.
        static constexpr const wchar_t* BindText = L"Bind(1, 8, 24)";
    };

    template <>
    struct Kind<Video::IndexBuffer>
    {
        static constexpr const wchar_t* Name = L"IndexBufferData";
        static Video::IndexBuffer* First() { return Video::VideoTestAccess::FirstIndexBuffer(); }
        static constexpr int32_t LockAlignment = 2;
        static void Bind(Video::IndexBuffer& buffer) { buffer.Bind(); }
        static constexpr const wchar_t* BindText = L"Bind()";
    };

    template <typename T>
    class BufferTest : public testing::Test
    {
    protected:
        // A buffer left over from an earlier test is caught here, and the fatal failure keeps the
        // test body from running on a ring that already has members.
        void SetUp() override
        {
            Recording::Reset();
            ASSERT_EQ(nullptr, Kind<T>::First());  // every test leaves the ring empty
        }
        // Runs after the body's local buffers are gone. A result forced with SetResult must not
        // reach the next test, which needs its creations to succeed.
        void TearDown() override { Recording::Reset(); }

        // "<Name>::<text>\n", as the plug-in records it.
        static std::wstring Call(const wchar_t* text) { return std::wstring(Kind<T>::Name) + L"::" + text + L"\n"; }
        // The device makes the companion, so this line stands under DeviceData, as in
        // "DeviceData::CreateVertexBufferData()", while later calls stand under the companion's
        // own name.
        static std::wstring Made() { return std::wstring(L"DeviceData::Create") + Kind<T>::Name + L"()\n"; }
        static std::wstring Deleted() { return Call((std::wstring(L"~") + Kind<T>::Name + L"()").c_str()); }

        // Walks from First() until it comes round to First() again, checking at each step that the
        // next buffer points back. An empty ring has no first buffer and counts 0; a single buffer
        // is its own neighbour and counts 1.
        static int32_t RingCount()
        {
            int32_t count = 0;
            if (T* buffer = Kind<T>::First())
            {
                do
                {
                    ++count;
                    EXPECT_EQ(buffer, buffer->GetNext()->GetPrevious());
                    buffer = buffer->GetNext();
                } while (buffer != Kind<T>::First());
            }
            return count;
        }

        // The recorder's memory carries no length, so GetSize() supplies it. Without recorded
        // memory the result is empty.
        static Bytes Contents(const T& buffer)
        {
            const uint8_t* memory = Recording::Buffer(&buffer);
            return memory != nullptr ? Bytes(memory, memory + buffer.GetSize()) : Bytes();
        }
    };

    using BufferTypes = testing::Types<Video::VertexBuffer, Video::IndexBuffer>;
    // Test bodies become templates over a dependent base class, which is why they reach the
    // fixture's helpers through this->.
    TYPED_TEST_SUITE(BufferTest, BufferTypes);
}

TYPED_TEST(BufferTest, ForwardsToItsCompanion)
{
    // Keeps the address as a key for the log, which is read after the buffer's destructor has
    // added its last line. It is never dereferenced.
    const void* owner = nullptr;
    {
        TypeParam buffer;
        owner = &buffer;
        ASSERT_NE(nullptr, buffer.GetData());
        // Made inside the plug-in, on the engine heap.
        const System::MemoryAllocator* heap = System::MemoryAllocator::Get();
        const uint8_t* companion = reinterpret_cast<const uint8_t*>(buffer.GetData());
        EXPECT_TRUE(companion >= heap->GetRegionBase() && companion < heap->GetRegionEnd());
        EXPECT_EQ(0, buffer.GetSize());
        EXPECT_FALSE(buffer.IsDynamic());

        uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        EXPECT_TRUE(buffer.Create(8, false, data));
        EXPECT_EQ(8, buffer.GetSize());
        uint8_t patch[2] = {9, 9};
        // Size comes first, then offset: two bytes at 6 replace the 7 and 8 and leave the first
        // six alone.
        EXPECT_TRUE(buffer.Set(2, 6, patch));
        EXPECT_EQ(Bytes({1, 2, 3, 4, 5, 6, 9, 9}), this->Contents(buffer));

        // Starts at -1 so that a 0 afterwards can only have come from Lock.
        int32_t offset = -1;
        uint8_t* write = static_cast<uint8_t*>(buffer.Lock(4, offset));
        ASSERT_NE(nullptr, write);
        EXPECT_EQ(0, offset);
        write[0] = 42;
        buffer.Unlock();
        Kind<TypeParam>::Bind(buffer);
        EXPECT_EQ(42, this->Contents(buffer)[0]);

        // Forces the companion's Create to report failure. The call is still logged, so it appears
        // in the expected text below.
        Recording::SetResult((std::wstring(Kind<TypeParam>::Name) + L"::Create").c_str(), 0);
        EXPECT_FALSE(buffer.Create(16, true, nullptr));
    }
    EXPECT_EQ(this->Made() + this->Call(L"Create(8, false, data)") + this->Call(L"Set(2, 6, data)") +
                  this->Call(L"Lock(4)") + this->Call(L"Unlock()") + this->Call(Kind<TypeParam>::BindText) +
                  this->Call(L"Create(16, true, null)") + this->Deleted(),
              Recording::Log(owner));
}

// Each lock takes the next part of the buffer, rounded up; one that does not fit behind the others restarts at 0.
TYPED_TEST(BufferTest, LocksReserveTheBufferAsARing)
{
    TypeParam buffer;
    ASSERT_TRUE(buffer.Create(64, true, nullptr));
    int32_t offset = -1;
    // Where the second lock must start: 19 rounded up to the alignment. With 16 that is 35 / 16 *
    // 16 = 32, with 2 it is 21 / 2 * 2 = 20. Starting from 20 gives the same result as 19 for both
    // alignments.
    int32_t second = (20 + Kind<TypeParam>::LockAlignment - 1) / Kind<TypeParam>::LockAlignment *
                     Kind<TypeParam>::LockAlignment;
    ASSERT_NE(nullptr, buffer.Lock(19, offset));
    EXPECT_EQ(0, offset);
    ASSERT_NE(nullptr, buffer.Lock(64 - second, offset));  // exactly the rest: no restart
    EXPECT_EQ(second, offset);
    // The ring is used up to byte 64, so even one byte has to start again at 0.
    ASSERT_NE(nullptr, buffer.Lock(1, offset));
    EXPECT_EQ(0, offset);
    // More than the whole buffer cannot fit even after a restart, so the lock fails.
    EXPECT_EQ(nullptr, buffer.Lock(65, offset));
}

TYPED_TEST(BufferTest, RingLinksEveryLiveBuffer)
{
    // Made with new so that the test picks the order of destruction: first the head, then the
    // tail, then the last one left.
    auto* a = new TypeParam();
    EXPECT_EQ(a, Kind<TypeParam>::First());
    EXPECT_EQ(a, a->GetNext());
    auto* b = new TypeParam();
    auto* c = new TypeParam();
    // New buffers join at the end, just before the head, so the oldest one stays first.
    EXPECT_EQ(a, Kind<TypeParam>::First());
    EXPECT_EQ(b, a->GetNext());
    EXPECT_EQ(c, b->GetNext());
    EXPECT_EQ(a, c->GetNext());
    EXPECT_EQ(3, this->RingCount());

    delete a;
    // Deleting the head moves First() on to the next oldest buffer.
    EXPECT_EQ(b, Kind<TypeParam>::First());
    EXPECT_EQ(2, this->RingCount());
    delete c;
    EXPECT_EQ(b, b->GetNext());
    delete b;
    EXPECT_EQ(nullptr, Kind<TypeParam>::First());
}

// Stored form: bool dynamic, int size, the bytes.
TYPED_TEST(BufferTest, StoredForm)
{
    TypeParam buffer;
    uint8_t data[6] = {10, 11, 12, 13, 14, 15};
    ASSERT_TRUE(buffer.Create(6, false, data));
    Bytes stored = StoredForm::Write([&](IO::Serializer& s) { buffer.Serialize(s); });
    EXPECT_EQ(StoredForm::Block(StoredForm::Concat({{0}, StoredForm::I32(6), Bytes(data, data + 6)})), stored);

    TypeParam read;
    // Drops the lines from the constructor, so the log below holds only what reading causes.
    Recording::Clear();
    EXPECT_TRUE(StoredForm::Read(stored, [&](IO::Serializer& s) { read.Serialize(s); }));
    EXPECT_EQ(6, read.GetSize());
    EXPECT_FALSE(read.IsDynamic());
    EXPECT_EQ(Bytes(data, data + 6), this->Contents(read));
    // The companion takes the bytes straight from the stream; no separate Create call is logged.
    EXPECT_EQ(this->Call(L"Serialize(read)"), Recording::Log(&read));

    // A dynamic empty buffer: no bytes after the size, nothing created when read.
    TypeParam empty;
    ASSERT_TRUE(empty.Create(0, true, nullptr));
    stored = StoredForm::Write([&](IO::Serializer& s) { empty.Serialize(s); });
    EXPECT_EQ(StoredForm::Block(StoredForm::Concat({{1}, StoredForm::I32(0)})), stored);
    TypeParam readEmpty;
    EXPECT_TRUE(StoredForm::Read(stored, [&](IO::Serializer& s) { readEmpty.Serialize(s); }));
    EXPECT_EQ(0, readEmpty.GetSize());
    EXPECT_EQ(nullptr, Recording::Buffer(&readEmpty));

    // A size the block cannot hold fails the read.
    Bytes damaged = StoredForm::Block(StoredForm::Concat({{0}, StoredForm::I32(1 << 30), {1, 2}}));
    TypeParam readDamaged;
    EXPECT_FALSE(StoredForm::Read(damaged, [&](IO::Serializer& s) { readDamaged.Serialize(s); }));
    // The failed read must not leave the claimed size of 1 << 30 behind.
    EXPECT_EQ(0, readDamaged.GetSize());
}

// Without a companion nothing can be created or locked, and a stored buffer is read past.
TYPED_TEST(BufferTest, WithoutACompanion)
{
    // Makes the device's factory call yield no companion, so this has to come before the buffer is
    // constructed.
    Recording::SetResult((std::wstring(L"DeviceData::Create") + Kind<TypeParam>::Name).c_str(), 0);
    TypeParam buffer;
    EXPECT_EQ(nullptr, buffer.GetData());
    EXPECT_FALSE(buffer.Create(16, false, nullptr));
    int32_t offset = -1;
    EXPECT_EQ(nullptr, buffer.Lock(4, offset));
    // Unlock and Bind return nothing to check; the test only needs to get past them without a
    // companion.
    buffer.Unlock();
    Kind<TypeParam>::Bind(buffer);

    // The 77 behind the three bytes shows that exactly the stored size was passed over: one byte
    // more or less and another number would be read.
    Bytes stored = StoredForm::Block(StoredForm::Concat({{0}, StoredForm::I32(3), {7, 8, 9}, StoredForm::I32(77)}));
    int32_t after = 0;
    EXPECT_TRUE(StoredForm::Read(stored, [&](IO::Serializer& s) {
        buffer.Serialize(s);
        s.Serialize(after);
    }));
    EXPECT_EQ(77, after);
    // The size of 3 that was read past is not kept, so the buffer saves as an empty one.
    EXPECT_EQ(StoredForm::Block(StoredForm::Concat({{0}, StoredForm::I32(0)})),
              StoredForm::Write([&](IO::Serializer& s) { buffer.Serialize(s); }));
}

// Around a reset only dynamic buffers lose their companion and get a new, empty one of the same size.
TYPED_TEST(BufferTest, ReleaseAndRecreateDynamic)
{
    TypeParam fixed;
    TypeParam dynamic;
    uint8_t data[4] = {1, 2, 3, 4};
    ASSERT_TRUE(fixed.Create(4, false, data));
    ASSERT_TRUE(dynamic.Create(32, true, nullptr));
    auto* fixedData = fixed.GetData();

    Recording::Clear();
    Video::Device::ReleaseDynamic();
    EXPECT_EQ(nullptr, dynamic.GetData());
    // The size outlives the companion because RecreateDynamic needs it for the new Create(32,
    // true, null).
    EXPECT_EQ(32, dynamic.GetSize());
    EXPECT_EQ(this->Deleted(), Recording::Log(&dynamic));

    Video::Device::RecreateDynamic();
    EXPECT_NE(nullptr, dynamic.GetData());
    EXPECT_EQ(32, dynamic.GetSize());
    EXPECT_TRUE(dynamic.IsDynamic());
    // The log has run on since the Clear above, so the deletion from the release still stands
    // first.
    EXPECT_EQ(this->Deleted() + this->Made() + this->Call(L"Create(32, true, null)"), Recording::Log(&dynamic));

    EXPECT_EQ(fixedData, fixed.GetData());
    EXPECT_EQ(L"", Recording::Log(&fixed));
    EXPECT_EQ(Bytes(data, data + 4), this->Contents(fixed));
}

// A copy owns a companion of its own: destroying either leaves the other whole.
TYPED_TEST(BufferTest, CopiesOwnTheirCompanion)
{
    TypeParam source;
    uint8_t data[4] = {5, 6, 7, 8};
    ASSERT_TRUE(source.Create(4, false, data));
    {
        TypeParam copy(source);
        EXPECT_NE(source.GetData(), copy.GetData());
        EXPECT_EQ(4, copy.GetSize());
        EXPECT_FALSE(copy.IsDynamic());
        EXPECT_EQ(Bytes(data, data + 4), this->Contents(copy));
        EXPECT_EQ(2, this->RingCount());

        // Starts out dynamic with 16 bytes, so the assignment has to replace the size, the kind
        // and the companion.
        TypeParam assigned;
        ASSERT_TRUE(assigned.Create(16, true, nullptr));
        Recording::Clear();
        assigned = source;
        // The old companion goes before the new one is made, and the contents arrive through the
        // same reading path as a stored buffer.
        EXPECT_EQ(this->Deleted() + this->Made() + this->Call(L"Serialize(read)"), Recording::Log(&assigned));
        EXPECT_NE(source.GetData(), assigned.GetData());
        EXPECT_EQ(Bytes(data, data + 4), this->Contents(assigned));
        EXPECT_EQ(3, this->RingCount());
    }
    EXPECT_EQ(1, this->RingCount());
    EXPECT_EQ(source.GetSize(), 4);
    EXPECT_EQ(Bytes(data, data + 4), this->Contents(source));

    // A dynamic buffer's contents last only until the next write: the copy gets an empty one of the same size.
    TypeParam dynamic;
    ASSERT_TRUE(dynamic.Create(32, true, nullptr));
    Recording::Clear();
    TypeParam dynamicCopy(dynamic);
    // No Serialize line: the contents are not carried over, only the size and the dynamic flag.
    EXPECT_EQ(this->Made() + this->Call(L"Create(32, true, null)"), Recording::Log(&dynamicCopy));
    EXPECT_EQ(32, dynamicCopy.GetSize());
    EXPECT_TRUE(dynamicCopy.IsDynamic());
}
