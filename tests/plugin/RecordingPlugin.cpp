// The recording renderer plug-in of the engine tests: implements every companion interface, records every call in
// the test program's log and follows the behaviours the tests choose there (see RecordingPlugin.h).
#include "plugin/RecordingPlugin.h"

#include "io/Serializer.h"
#include "system/Error.h"
#include "video/Configuration.h"
#include "video/ConstantBuffer.h"
#include "video/Context.h"
#include "video/Device.h"
#include "video/IndexBuffer.h"
#include "video/VertexBuffer.h"
#include "video/VideoData.h"

#include <cstdlib>
#include <cstring>
#include <windows.h>

namespace
{
    using System::String;

    // The test program's state; null when the program keeps none (the plug-in then records nothing). The program's
    // export is looked up once: the program outlives every load of the plug-in.
    Recording::State* GetState()
    {
        using StateFunc = Recording::State* (*)();
        // The static is set on the first call and then kept, also when the lookup gave null.
        // GetModuleHandleW(nullptr) names the executable of the process, not this plug-in, so the
        // export has to come from the test program itself.
        static const StateFunc function = reinterpret_cast<StateFunc>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(nullptr), "RecordingPluginState")));
        // Only the function's address is cached. The function runs on each call, so the program
        // may hand out another state, or none, between two calls, and callers have to check the
        // pointer each time.
        return function != nullptr ? function() : nullptr;
    }

    // Whether the calling thread holds the device lock.
    bool CallerHoldsDeviceLock()
    {
        // A positive depth alone would also be true while another thread holds the lock, so the
        // owner is compared with the calling thread's id. Without a device the answer is false.
        const Video::Device* device = Video::Device::Get();
        return device != nullptr && device->GetLockDepth() > 0 &&
               device->GetLockOwner() == static_cast<int32_t>(GetCurrentThreadId());
    }

    // The state whose log takes the calls, or null when there is none or the program has stopped logging.
    Recording::State* LoggingState()
    {
        Recording::State* state = GetState();
        // Switching logCalls off silences the log only. Result, BufferMemory and KeepVertexBytes
        // ask GetState directly, so chosen results, buffer entries and kept draws go on working.
        return state != nullptr && state->logCalls ? state : nullptr;
    }

    void Record(const void* owner, const String& text)
    {
        if (Recording::State* state = LoggingState())
            state->calls.Add(Recording::Call{text, owner, CallerHoldsDeviceLock()});
    }

    // A literal matches this overload without a conversion, so its String is made only once there
    // is a log to add it to. The lock flag is taken at the moment of the call, which lets a test
    // tell calls made under the device lock from others. The owner may be null, as for
    // GetDeviceName.
    void Record(const void* owner, const wchar_t* text)
    {
        if (Recording::State* state = LoggingState())
            state->calls.Add(Recording::Call{String(text), owner, CallerHoldsDeviceLock()});
    }

    // Record with the line formatted only when it is logged.
    template <typename... Arguments>
    void RecordFormat(const void* owner, const wchar_t* format, Arguments... arguments)
    {
        // The caller has already evaluated the arguments by now; only the formatting is saved when
        // nothing is logged. The arguments must fit the format's placeholders, which is why Text
        // and Direction give wide strings and Clear widens its depth to double.
        if (Recording::State* state = LoggingState())
            state->calls.Add(Recording::Call{String::Format(format, arguments...), owner, CallerHoldsDeviceLock()});
    }

    // The result the tests chose for the operation, else the default.
    int32_t Result(const wchar_t* operation, int32_t fallback)
    {
        if (Recording::State* state = GetState())
        {
            // The first entry with the operation's name decides, so a later duplicate has no
            // effect. Without a state or a matching entry the fallback stands.
            for (int32_t i = 0; i < state->results.GetCount(); ++i)
            {
                if (state->results[i].operation == operation)
                    return state->results[i].value;
            }
        }
        return fallback;
    }

    // An operation nobody chose a result for succeeds, as the fallback is 1. Only a chosen 0 makes
    // it fail; any other value, even -1, counts as success.
    bool Succeeds(const wchar_t* operation)
    {
        return Result(operation, 1) != 0;
    }

    const wchar_t* Text(bool value)
    {
        return value ? L"true" : L"false";
    }

    // Pointers are logged as present or absent rather than as addresses, which keeps the lines
    // equal from run to run. A void pointer argument picks this overload and not the bool one,
    // because a conversion from pointer to bool ranks lower.
    const wchar_t* Text(const void* pointer)
    {
        return pointer != nullptr ? L"data" : L"null";
    }

    const wchar_t* Direction(const IO::Serializer& serializer)
    {
        return serializer.GetDirection() == IO::Stream::DirectionRead ? L"read" : L"write";
    }

    // The real memory behind a vertex or index buffer companion, used as a ring by Lock.
    class BufferMemory
    {
    public:
        // Nothing is allocated or registered yet; the first Make does both. The owner serves only
        // as the key of the entry in the state's buffers and is not dereferenced here. The
        // alignment must be above 0, since Lock divides by it.
        BufferMemory(const void* owner, int32_t lockAlignment) : _owner(owner), _ring(0), _lockAlignment(lockAlignment)
        {
        }
        // The body runs before the members are destroyed, so Unregister can still compare the
        // entry with the address of the block.
        ~BufferMemory() { Unregister(); }
        // The state keeps one entry per owner, and a copy would carry the same owner, so two
        // blocks would compete for that entry.
        BufferMemory(const BufferMemory&) = delete;
        BufferMemory& operator=(const BufferMemory&) = delete;

        // A zeroed block of bytes (none for 0), filled from data when given; the ring restarts.
        void Make(int32_t bytes, const void* data)
        {
            // Emptying the array first leaves no bytes of an earlier block behind when the count
            // is set again.
            _memory.Clear();
            _ring = 0;
            if (bytes > 0)
            {
                _memory.SetCount(bytes, 0);
                if (data != nullptr)
                    std::memcpy(_memory.GetData(), data, static_cast<size_t>(bytes));
            }
            // The block's address and size may have changed, so the state's entry is renewed after
            // every Make, also when the block is now empty.
            Register();
        }

        bool Set(int32_t bytes, int32_t offset, const void* data)
        {
            // Nothing to copy is a success whatever the offset and data are, so this test has to
            // come before the range checks.
            if (bytes == 0)
                return true;
            // Comparing with the count minus the offset avoids the sum of bytes and offset, which
            // could overflow. In a block of 64 bytes at offset 48, 16 bytes pass and 17 are
            // refused. A refused call changes nothing.
            if (bytes < 0 || offset < 0 || data == nullptr || bytes > _memory.GetCount() - offset)
                return false;
            std::memcpy(_memory.GetData() + offset, data, static_cast<size_t>(bytes));
            return true;
        }

        // Hands out the next part of the ring and sets offset to its first byte. With a block of
        // 100 bytes and alignment 16, Lock(20) gives offset 0 and moves the ring to 32; Lock(70)
        // no longer fits in the remaining 68 bytes, so it gives offset 0 again and moves the ring
        // to 80.
        void* Lock(int32_t bytes, int32_t& offset)
        {
            int32_t size = _memory.GetCount();
            // A request larger than the whole block can't be met even by wrapping. On failure
            // neither offset nor the ring changes.
            if (size == 0 || bytes < 0 || bytes > size)
                return nullptr;
            // A part is never split across the end: when the rest is too short, the ring starts
            // over at byte 0, over the bytes of earlier locks.
            if (bytes > size - _ring)
                _ring = 0;
            offset = _ring;
            // Rounds up to a multiple of the alignment, so 20 becomes 32 for 16, and 5 becomes 6
            // for 2. The sum is made in 64 bits because a size near the int32_t limit would
            // overflow when the alignment is added.
            int64_t advance = (static_cast<int64_t>(bytes) + _lockAlignment - 1) / _lockAlignment * _lockAlignment;
            // The rounded step can pass the end although the bytes themselves fit: at 80 of 100
            // with 20 bytes the step is 32, so the ring stops at 100. The next lock of at least
            // one byte then wraps to 0.
            _ring = static_cast<int32_t>(advance > size - _ring ? size : _ring + advance);
            return _memory.GetData() + offset;
        }

        // The stored form's bytes, after the owner's flag and size; reading makes the block first.
        void Serialize(IO::Serializer& serializer, bool& dynamic, int32_t& size)
        {
            // The flag, the size and the bytes follow each other in this order in both directions,
            // so a change of order here makes data stored earlier unreadable.
            serializer.Serialize(dynamic);
            if (!serializer.SerializeCount(size, 1, 1) || size <= 0)
                return;
            // Reading replaces the block, which also restarts the ring and renews the state's
            // entry, so addresses from earlier locks no longer hold.
            if (serializer.GetDirection() == IO::Stream::DirectionRead)
                Make(size, nullptr);
            // When writing, the owner's size can exceed the block: a Create that the tests made
            // fail has stored the size without making memory. The serializer is marked as failed
            // then, instead of reading past the block's end.
            if (_memory.GetCount() < size)
            {
                serializer.SetFailed();
                return;
            }
            serializer.SerializeBytes(size, _memory.GetData());
        }

    private:
        void Register()
        {
            Recording::State* state = GetState();
            if (state == nullptr)
                return;
            for (int32_t i = 0; i < state->buffers.GetCount(); ++i)
            {
                // The owner alone is compared here, so a second companion made for the same owner
                // takes the entry over and no duplicate appears.
                if (state->buffers[i].owner == _owner)
                {
                    state->buffers[i].data = _memory.GetData();
                    state->buffers[i].size = _memory.GetCount();
                    return;
                }
            }
            state->buffers.Add(Recording::Memory{_owner, _memory.GetData(), _memory.GetCount()});
        }

        void Unregister()
        {
            Recording::State* state = GetState();
            if (state == nullptr)
                return;
            for (int32_t i = 0; i < state->buffers.GetCount(); ++i)
            {
                // The address is compared too: if a newer companion of the same owner has taken
                // the entry over, it points to another block and must survive the end of this one.
                if (state->buffers[i].owner == _owner && state->buffers[i].data == _memory.GetData())
                {
                    state->buffers.RemoveAt(i);
                    return;
                }
            }
        }

        const void* _owner;
        Collection::Array<uint8_t> _memory;
        // Byte offset at which the next Lock begins, from 0 up to and including the block's size.
        int32_t _ring;
        int32_t _lockAlignment;
    };

    // A vertex or index buffer companion: everything but Bind, recorded under the interface's name.
    template <typename DataBase, typename Owner>
    class RecordingBuffer : public DataBase
    {
    public:
        // The name is kept as a pointer, not copied, so it has to outlive the companion; the
        // derived classes pass literals. It is both the prefix of the log lines and that of the
        // operation names in the chosen results.
        RecordingBuffer(Owner* owner, const wchar_t* name, int32_t lockAlignment)
            : DataBase(owner), _name(name), _memory(owner, lockAlignment)
        {
        }
        // The line is logged before _memory is destroyed, so the state still lists the buffer at
        // that moment.
        ~RecordingBuffer() override { RecordFormat(this->_owner, L"%s::~%s()", _name, _name); }

        bool Create(int32_t bytes, bool dynamic, void* data) override
        {
            RecordFormat(this->_owner, L"%s::Create(%d, %s, %s)", _name, bytes, Text(dynamic), Text(data));
            // Size and flag go to the owner before the chosen result is looked at, so a refused
            // Create leaves the requested size there while the block stays as it was.
            this->_owner->_size = bytes;
            this->_owner->_dynamic = dynamic;
            if (!OperationSucceeds(L"Create"))
                return false;
            _memory.Make(bytes, data);
            return true;
        }
        bool Set(int32_t bytes, int32_t byteOffset, void* data) override
        {
            RecordFormat(this->_owner, L"%s::Set(%d, %d, %s)", _name, bytes, byteOffset, Text(data));
            // Both conditions must hold: a chosen success can't make a write outside the block
            // succeed, and a chosen failure leaves the block untouched.
            return OperationSucceeds(L"Set") && _memory.Set(bytes, byteOffset, data);
        }
        void* Lock(int32_t bytes, int32_t& byteOffset) override
        {
            RecordFormat(this->_owner, L"%s::Lock(%d)", _name, bytes);
            // A refused Lock returns null without setting byteOffset or moving the ring.
            return OperationSucceeds(L"Lock") ? _memory.Lock(bytes, byteOffset) : nullptr;
        }
        // Nothing is left to do here, since callers write straight into the block and Lock has
        // already moved the ring on.
        void Unlock() override { RecordFormat(this->_owner, L"%s::Unlock()", _name); }
        void Serialize(IO::Serializer& serializer) override
        {
            RecordFormat(this->_owner, L"%s::Serialize(%s)", _name, Direction(serializer));
            // The block works on local copies, so a failed read does not leave the owner with a
            // half-read flag or size.
            bool dynamic = this->_owner->_dynamic;
            int32_t size = this->_owner->_size;
            _memory.Serialize(serializer, dynamic, size);
            // The owner takes the values over only after a complete read of a block that is not
            // empty. A stored size of 0 therefore leaves its earlier flag and size in place.
            if (serializer.GetDirection() == IO::Stream::DirectionRead && size > 0 && !serializer.HasFailed())
            {
                this->_owner->_dynamic = dynamic;
                this->_owner->_size = size;
            }
        }

    protected:
        // Succeeds for the buffer's operation, its name made only when the tests chose results.
        bool OperationSucceeds(const wchar_t* operation) const
        {
            const Recording::State* state = GetState();
            // The name looked up is the interface's and the operation's joined, such as
            // VertexBufferData::Lock.
            return state == nullptr || state->results.GetCount() == 0 ||
                   Succeeds(String::Format(L"%s::%s", _name, operation).Get());
        }

        const wchar_t* _name;

    private:
        BufferMemory _memory;
    };

    class RecordingVertexBuffer : public RecordingBuffer<Video::VertexBufferData, Video::VertexBuffer>
    {
    public:
        // Locks of at least one byte start at multiples of 16 whatever the stride is, so a start
        // need not be a whole number of vertices. The draws therefore pass it on as a byte offset.
        explicit RecordingVertexBuffer(Video::VertexBuffer* owner) : RecordingBuffer(owner, L"VertexBufferData", 16) {}
        void Bind(int32_t stream, uint32_t byteOffset, uint32_t stride) override
        {
            RecordFormat(_owner, L"VertexBufferData::Bind(%d, %u, %u)", stream, byteOffset, stride);
        }
    };

    class RecordingIndexBuffer : public RecordingBuffer<Video::IndexBufferData, Video::IndexBuffer>
    {
    public:
        // The alignment of 2 is the size of the 16-bit indices that Reserve hands out, so each
        // lock starts at a whole index.
        explicit RecordingIndexBuffer(Video::IndexBuffer* owner) : RecordingBuffer(owner, L"IndexBufferData", 2) {}
        void Bind() override { Record(_owner, L"IndexBufferData::Bind()"); }
    };

    // The context's companion records every call and does to the context what a real plug-in does: a frame's start
    // zeroes the submission counters and binds the default buffers, a clear applies a pending target, viewport and
    // scissor, the transforms go up into the transform block, and every draw binds the marked state and counts.
    // The dynamic draws reserve their room in the context's dynamic buffers, so that callers write real memory.
    class RecordingContext : public Video::ContextData
    {
    public:
        explicit RecordingContext(Video::Context* owner) : ContextData(owner) {}
        ~RecordingContext() override { Record(_owner, L"ContextData::~ContextData()"); }

        bool BeginCommands() override
        {
            Record(_owner, L"ContextData::BeginCommands()");
            Video::Context& context = *_owner;
            context._trianglesSubmitted = 0;
            context._verticesSubmitted = 0;
            context._drawsSubmitted = 0;
            context._objectsSubmitted = 0;
            // A refused frame already has its counters at zero but keeps the render target it had.
            if (!Succeeds(L"ContextData::BeginCommands"))
                return false;
            context.SetRenderTarget(context.GetDefaultColorBuffer(), context.GetDefaultDepthBuffer());
            return true;
        }
        void EndCommands() override { Record(_owner, L"ContextData::EndCommands()"); }
        void Finish() override { Record(_owner, L"ContextData::Finish()"); }
        void Clear(uint32_t flags, uint32_t color, float depth, int32_t stencil) override
        {
            RecordFormat(_owner, L"ContextData::Clear(0x%08X, 0x%08X, %g, %d)", flags, color,
                                          static_cast<double>(depth), stencil);
            Video::Context& context = *_owner;
            // The marked state is bound after the Clear line was logged, so the log shows Clear
            // first, then target, viewport and scissor in this order.
            if (context._dirtyFlags & Video::Context::DirtyRenderTarget)
                BindRenderTarget();
            if (context._dirtyFlags & Video::Context::DirtyViewport)
                BindViewport();
            if (context._dirtyFlags & Video::Context::DirtyScissor)
                BindScissor();
            // Only these three marks are removed. Others, such as the one for the transforms, stay
            // for a later draw.
            context._dirtyFlags &=
                ~(Video::Context::DirtyRenderTarget | Video::Context::DirtyViewport | Video::Context::DirtyScissor);
        }
        void BindRenderTarget() override { Record(_owner, L"ContextData::BindRenderTarget()"); }
        void BindViewport() override { Record(_owner, L"ContextData::BindViewport()"); }
        void BindScissor() override { Record(_owner, L"ContextData::BindScissor()"); }
        // The bones at byte 0 of the transform block, the transforms (when marked) right after them.
        void BindTransforms() override
        {
            Record(_owner, L"ContextData::BindTransforms()");
            Video::Context& context = *_owner;
            Video::ConstantBuffer* block = context.GetTransformConstantBuffer();
            if (block == nullptr)
                return;
            // A bone count of 0 or less gives 0 bytes, so the transforms then start at byte 0.
            // With 2 bones they start at byte 128.
            const int32_t boneBytes = context._boneCount > 0 ? context._boneCount * MatrixBytes : 0;
            if (boneBytes > 0)
                block->Bind(context._bones, 0, boneBytes);
            // The bones go up on every call, the transforms only when marked. The mark is read
            // here, not removed.
            if ((context._dirtyFlags & Video::Context::DirtyTransforms) && context._transformCount > 0)
                block->Bind(context._transforms, boneBytes, context._transformCount * MatrixBytes);
        }
        void BindTextureNone(int32_t sampler) override
        {
            RecordFormat(_owner, L"ContextData::BindTextureNone(%d)", sampler);
        }
        void BindIndexNone() override { Record(_owner, L"ContextData::BindIndexNone()"); }
        void BindVertexNone(int32_t stream) override
        {
            RecordFormat(_owner, L"ContextData::BindVertexNone(%d)", stream);
        }
        void DrawIndexed(Video::PrimitiveType type, int32_t baseVertex, int32_t vertexCount, int32_t startIndex,
                         int32_t indexCount, int32_t instanceCount) override
        {
            RecordFormat(_owner, L"ContextData::DrawIndexed(%d, %d, %d, %d, %d, %d)", static_cast<int>(type),
                                          baseVertex, vertexCount, startIndex, indexCount, instanceCount);
            _owner->BindResources();
            // Everything is counted per instance except the draw itself: 24 vertices and 36
            // indices drawn 5 times add 60 triangles, 120 vertices, 5 objects and 1 draw.
            Count(instanceCount * (indexCount / 3), vertexCount * instanceCount, instanceCount);
        }
        int32_t GetMaxDynamicInstances(int32_t vertexCount, int32_t vertexStride, int32_t indexCount) override
        {
            RecordFormat(_owner, L"ContextData::GetMaxDynamicInstances(%d, %d, %d)", vertexCount,
                                          vertexStride, indexCount);
            // The sizes are only logged. Unless a test chose another number the answer is 1, which
            // doesn't depend on the room in the dynamic buffers.
            return Result(L"ContextData::GetMaxDynamicInstances", 1);
        }
        bool BeginVertices(int32_t vertexCount, int32_t vertexStride) override
        {
            RecordFormat(_owner, L"ContextData::BeginVertices(%d, %d)", vertexCount, vertexStride);
            if (!Succeeds(L"ContextData::BeginVertices"))
                return false;
            Video::Context& context = *_owner;
            Video::VertexBuffer* vertices = context._dynamicVertexBuffer;
            // The product is made in 64 bits so that a huge request is compared at its true size.
            // Once it has passed the test below, the cast to int32_t in the Lock call loses
            // nothing.
            const int64_t bytes = static_cast<int64_t>(vertexCount) * vertexStride;
            // The request must be smaller than the buffer: of 1024 bytes, 1008 can be reserved but
            // not all 1024.
            if (vertices == nullptr || vertexCount <= 0 || vertexStride <= 0 || bytes >= vertices->GetSize())
                return false;
            uint8_t* start =
                static_cast<uint8_t*>(vertices->Lock(static_cast<int32_t>(bytes), context._dynamicVertexOffset));
            if (start == nullptr)
                return false;
            // The context's description of the batch changes only after the lock succeeded. Start
            // and cursor begin at the same byte; the start is kept because KeepVertexBytes reads
            // the finished vertices from there.
            context._vertexStride = vertexStride;
            context._vertexCount = vertexCount;
            context._vertexCursor = start;
            context._vertexStart = start;
            return true;
        }
        void EndVertices(Video::PrimitiveType type) override
        {
            RecordFormat(_owner, L"ContextData::EndVertices(%d)", static_cast<int>(type));
            Video::Context& context = *_owner;
            // The bytes are copied while the buffer is still locked; after Unlock a later lock may
            // reuse them.
            KeepVertexBytes(type);
            context._vertexCursor = nullptr;
            context._dynamicVertexBuffer->Unlock();
            // The offset that BeginVertices got from Lock makes the draw read this batch and not
            // the buffer's start. The buffer has to be set before BindResources, or the draw would
            // bind what was set earlier.
            context.SetVertexBuffer(context._dynamicVertexBuffer, 0, context._dynamicVertexOffset,
                                    context._vertexStride);
            context.BindResources();
            const int32_t count = context._vertexCount;
            Count(Triangles(type, count), count, 1);
        }
        bool BeginIndexedVertices(int32_t vertexCount, int32_t vertexStride, int32_t indexCount) override
        {
            RecordFormat(_owner, L"ContextData::BeginIndexedVertices(%d, %d, %d)", vertexCount, vertexStride,
                                          indexCount);
            // The chosen result is tested first, so a refused call locks nothing. The single
            // instance makes the copying loop in Draw run zero times.
            return Succeeds(L"ContextData::BeginIndexedVertices") && Reserve(vertexCount, vertexStride, indexCount, 1);
        }
        void EndIndexedVertices(Video::PrimitiveType type) override
        {
            RecordFormat(_owner, L"ContextData::EndIndexedVertices(%d)", static_cast<int>(type));
            KeepVertexBytes(type);
            Draw(type);
        }
        bool BeginInstancedIndexedVertices(int32_t vertexCount, int32_t vertexStride, int32_t indexCount,
                                           int32_t instanceCount) override
        {
            RecordFormat(_owner, L"ContextData::BeginInstancedIndexedVertices(%d, %d, %d, %d)", vertexCount,
                                          vertexStride, indexCount, instanceCount);
            return Succeeds(L"ContextData::BeginInstancedIndexedVertices") &&
                   Reserve(vertexCount, vertexStride, indexCount, instanceCount);
        }
        void EndInstancedIndexedVertices(Video::PrimitiveType type) override
        {
            RecordFormat(_owner, L"ContextData::EndInstancedIndexedVertices(%d)", static_cast<int>(type));
            // Unlike EndIndexedVertices, this keeps no vertex bytes, even when the tests ask for
            // them.
            Draw(type);
        }

    private:
        static constexpr int32_t MatrixBytes = 64;
        // The float of a replicated vertex that holds its instance number.
        static constexpr int32_t InstanceFloatOffset = 12;

        // Triangles drawn from count vertices or indices: a list's thirds, a fan's count - 2, none for lines.
        static int32_t Triangles(Video::PrimitiveType type, int32_t count)
        {
            if (type == Video::PrimitiveTriangleList)
                return count / 3;
            // A fan's first triangle takes three vertices and each further vertex adds one: 5
            // vertices give 3 triangles, and fewer than 3 give none.
            if (type == Video::PrimitiveTriangleFan)
                return count > 2 ? count - 2 : 0;
            return 0;
        }

        // Called once per draw, after the binding. The sums run until BeginCommands sets them back
        // to zero.
        void Count(int32_t triangles, int32_t vertices, int32_t objects)
        {
            _owner->_trianglesSubmitted += triangles;
            _owner->_verticesSubmitted += vertices;
            _owner->_drawsSubmitted += 1;
            _owner->_objectsSubmitted += objects;
        }

        // The bytes of the draw's vertices, when the tests keep them.
        void KeepVertexBytes(Video::PrimitiveType type)
        {
            Recording::State* state = GetState();
            const Video::Context& context = *_owner;
            // Without a successful begin call the context may have no vertex start, and there is
            // nothing to copy then.
            if (state == nullptr || !state->keepVertices || context._vertexStart == nullptr)
                return;
            Recording::VertexDraw draw;
            draw.owner = _owner;
            draw.type = static_cast<int32_t>(type);
            draw.stride = context._vertexStride;
            draw.scissor = context._scissor;
            // The product fits in int32_t because BeginVertices and Reserve accept only batches
            // smaller than the vertex buffer.
            const int32_t bytes = context._vertexCount * context._vertexStride;
            draw.vertices.SetCount(bytes);
            std::memcpy(draw.vertices.GetData(), context._vertexStart, static_cast<size_t>(bytes));
            using KeepFunc = void (*)(const Recording::VertexDraw*);
            auto keep = reinterpret_cast<KeepFunc>(
                reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(nullptr), "RecordingPluginKeepDraw")));
            // The draw is a local object, so the program's function has to copy what it wants to
            // keep before it returns. A program without this export simply keeps no draws.
            if (keep != nullptr)
                keep(&draw);
        }

        // Room for every instance in the dynamic vertex and index buffers; the caller writes the first one.
        bool Reserve(int32_t vertexCount, int32_t vertexStride, int32_t indexCount, int32_t instanceCount)
        {
            Video::Context& context = *_owner;
            Video::VertexBuffer* vertices = context._dynamicVertexBuffer;
            Video::IndexBuffer* indices = context._dynamicIndexBuffer;
            // Both sizes cover all instances, in 64 bits: 4 vertices of 32 bytes and 6 indices, 10
            // times, need 1280 and 120 bytes. As in BeginVertices, each must be smaller than its
            // buffer.
            const int64_t vertexBytes = static_cast<int64_t>(vertexCount) * vertexStride * instanceCount;
            const int64_t indexBytes = static_cast<int64_t>(indexCount) * instanceCount * 2;
            if (vertices == nullptr || indices == nullptr || vertexCount <= 0 || vertexStride <= 0 || indexCount <= 0 ||
                instanceCount <= 0 || vertexBytes >= vertices->GetSize() || indexBytes >= indices->GetSize())
                return false;
            uint8_t* vertexStart =
                static_cast<uint8_t*>(vertices->Lock(static_cast<int32_t>(vertexBytes), context._dynamicVertexOffset));
            if (vertexStart == nullptr)
                return false;
            uint16_t* indexStart =
                static_cast<uint16_t*>(indices->Lock(static_cast<int32_t>(indexBytes), context._dynamicIndexOffset));
            if (indexStart == nullptr)
            {
                // The vertex lock was already taken, so it is given back here; otherwise the
                // failed call would leave that buffer locked with no end call to follow.
                vertices->Unlock();
                return false;
            }
            // Set only once both locks succeeded. Draw takes the counts and both starts from these
            // fields, so they must stay unchanged between the begin and end calls.
            context._vertexStride = vertexStride;
            context._vertexCount = vertexCount;
            context._instanceCount = instanceCount;
            context._indexCount = indexCount;
            context._vertexCursor = vertexStart;
            context._vertexStart = vertexStart;
            context._indexCursor = indexStart;
            context._indexStart = indexStart;
            return true;
        }

        // Copies the first instance for the others (indices moved on by the vertex count, the instance number in
        // the float at byte 12 of each copied vertex), binds both buffers and the marked state, and counts.
        void Draw(Video::PrimitiveType type)
        {
            Video::Context& context = *_owner;
            const int32_t instances = context._instanceCount;
            const int32_t vertexCount = context._vertexCount;
            const int32_t indexCount = context._indexCount;
            const int32_t stride = context._vertexStride;
            const size_t instanceBytes = static_cast<size_t>(vertexCount) * static_cast<size_t>(stride);
            // Starts at 1 because the caller wrote instance 0. That instance's float at byte 12 is
            // left as the caller set it.
            for (int32_t instance = 1; instance < instances; ++instance)
            {
                uint16_t* indices = context._indexStart + static_cast<size_t>(instance) * indexCount;
                // With 4 vertices per instance, index 3 of the first instance becomes 11 in
                // instance 2. The result is cut to 16 bits, so the copies name their own vertices
                // only while vertices times instances stay within 65536.
                for (int32_t i = 0; i < indexCount; ++i)
                    indices[i] = static_cast<uint16_t>(context._indexStart[i] + vertexCount * instance);
                uint8_t* copy = context._vertexStart + instanceBytes * static_cast<size_t>(instance);
                // The whole instance is copied before the number is written, as the copy would
                // overwrite it.
                std::memcpy(copy, context._vertexStart, instanceBytes);
                const float number = static_cast<float>(instance);
                // The float takes bytes 12 to 15, so strides below 16 have no room for it and
                // their copies stay equal to the first instance.
                for (int32_t v = 0; stride >= InstanceFloatOffset + 4 && v < vertexCount; ++v)
                    std::memcpy(copy + static_cast<size_t>(v) * stride + InstanceFloatOffset, &number, sizeof(number));
            }
            context._vertexCursor = nullptr;
            context._indexCursor = nullptr;
            // Both buffers stay locked until the copies are complete, because the loop above still
            // writes into them.
            context._dynamicVertexBuffer->Unlock();
            context._dynamicIndexBuffer->Unlock();
            context.SetVertexBuffer(context._dynamicVertexBuffer, 0, context._dynamicVertexOffset, stride);
            context.SetIndexBuffer(context._dynamicIndexBuffer, context._dynamicIndexOffset);
            context.BindResources();
            // Triangles are worked out for one instance and then multiplied: a list of 6 indices
            // and 4 vertices with 10 instances adds 20 triangles, 40 vertices and 10 objects.
            Count(Triangles(type, indexCount) * instances, vertexCount * instances, instances);
        }
    };

    // Holds no pixels. Its operations log their arguments and return the chosen result, so by
    // default both copies report success without reading or writing the caller's pixels.
    class RecordingImageBuffer : public Video::ImageBufferData
    {
    public:
        explicit RecordingImageBuffer(Video::ImageBuffer* owner) : ImageBufferData(owner) {}
        ~RecordingImageBuffer() override { Record(_owner, L"ImageBufferData::~ImageBufferData()"); }

        void AliasDefaultColorBuffer() override { Record(_owner, L"ImageBufferData::AliasDefaultColorBuffer()"); }
        void AliasDefaultDepthBuffer() override { Record(_owner, L"ImageBufferData::AliasDefaultDepthBuffer()"); }
        bool Create(Video::ImageLevels* levels) override
        {
            // A null list gets its own line, since its count can't be asked for.
            if (levels != nullptr)
                RecordFormat(_owner, L"ImageBufferData::Create(%d)", levels->GetCount());
            else
                Record(_owner, L"ImageBufferData::Create(null)");
            return Succeeds(L"ImageBufferData::Create");
        }
        void Bind(int32_t sampler) override { RecordFormat(_owner, L"ImageBufferData::Bind(%d)", sampler); }
        bool Resolve(const Video::ImageBuffer* source) override
        {
            RecordFormat(_owner, L"ImageBufferData::Resolve(%s)", source != nullptr ? L"image" : L"null");
            return Succeeds(L"ImageBufferData::Resolve");
        }
        bool CopyToTexture(void* pixels, int32_t width, int32_t height) override
        {
            RecordFormat(_owner, L"ImageBufferData::CopyToTexture(%s, %d, %d)", Text(pixels), width, height);
            return Succeeds(L"ImageBufferData::CopyToTexture");
        }
        bool CopyFromTexture(void* pixels, int32_t width, int32_t height) override
        {
            RecordFormat(_owner, L"ImageBufferData::CopyFromTexture(%s, %d, %d)", Text(pixels), width, height);
            return Succeeds(L"ImageBufferData::CopyFromTexture");
        }
    };

    class RecordingConstantBuffer : public Video::ConstantBufferData
    {
    public:
        explicit RecordingConstantBuffer(Video::ConstantBuffer* owner) : ConstantBufferData(owner) {}
        ~RecordingConstantBuffer() override { Record(_owner, L"ConstantBufferData::~ConstantBufferData()"); }

        bool Create() override
        {
            Record(_owner, L"ConstantBufferData::Create()");
            // Registers as a real plug-in numbers them: the upload index plus the registers before each constant.
            int32_t offset = _owner->_uploadIndex;
            // With an upload index of 4 and constants of 2, 1 and 3 registers the offsets are 4, 6
            // and 7. They are assigned before the chosen result is read, so a refused Create has
            // set them too.
            for (int32_t i = 0; i < _owner->_constants.GetCount(); ++i)
            {
                _owner->_constants[i].registerOffset = offset;
                offset += _owner->_constants[i].registerCount;
            }
            return Succeeds(L"ConstantBufferData::Create");
        }
        void Bind(const void* data, int32_t byteOffset, int32_t byteCount) override
        {
            // The data is neither read nor kept; a test sees only whether there was some, and the
            // byte range.
            RecordFormat(_owner, L"ConstantBufferData::Bind(%s, %d, %d)", Text(data), byteOffset, byteCount);
        }
        int32_t GetNextUploadIndex() override
        {
            Record(_owner, L"ConstantBufferData::GetNextUploadIndex()");
            // By default the next block follows directly on this one: upload index 4 and 6
            // registers give 10.
            return Result(L"ConstantBufferData::GetNextUploadIndex",
                          _owner->_uploadIndex + _owner->_totalRegisterCount);
        }
    };

    // What the companions of the vertex layout, the programs and the render state share: Create answers what the
    // tests chose; every call is recorded under the interface's name.
    template <typename DataBase>
    class RecordingResource : public DataBase
    {
    public:
        // The owner's type is deduced here, because DataBase alone doesn't name it and each
        // interface has another.
        template <typename Owner>
        RecordingResource(Owner* owner, const wchar_t* name) : DataBase(owner), _name(name)
        {
        }
        ~RecordingResource() override { RecordFormat(this->_owner, L"%s::~%s()", _name, _name); }

        bool Create() override
        {
            RecordFormat(this->_owner, L"%s::Create()", _name);
            // The temporary String lives until the whole expression is done, so the pointer from
            // Get stays valid while Succeeds compares it.
            return Succeeds(String::Format(L"%s::Create", _name).Get());
        }

    protected:
        const wchar_t* _name;
    };

    class RecordingVertexLayout : public RecordingResource<Video::VertexLayoutData>
    {
    public:
        explicit RecordingVertexLayout(Video::VertexLayout* owner) : RecordingResource(owner, L"VertexLayoutData") {}
        void Bind() override { Record(_owner, L"VertexLayoutData::Bind()"); }
    };

    // A vertex or pixel program's companion.
    template <typename DataBase>
    class RecordingProgram : public RecordingResource<DataBase>
    {
    public:
        using RecordingResource<DataBase>::RecordingResource;
        void Bind(int32_t shaderDetail) override
        {
            RecordFormat(this->_owner, L"%s::Bind(%d)", this->_name, shaderDetail);
        }
    };

    class RecordingVertexProgram : public RecordingProgram<Video::VertexProgramData>
    {
    public:
        explicit RecordingVertexProgram(Video::VertexProgram* owner) : RecordingProgram(owner, L"VertexProgramData") {}
    };

    class RecordingPixelProgram : public RecordingProgram<Video::PixelProgramData>
    {
    public:
        explicit RecordingPixelProgram(Video::PixelProgram* owner) : RecordingProgram(owner, L"PixelProgramData") {}
    };

    class RecordingRenderState : public RecordingResource<Video::RenderStateData>
    {
    public:
        explicit RecordingRenderState(Video::RenderState* owner) : RecordingResource(owner, L"RenderStateData") {}
        void Bind() override { Record(_owner, L"RenderStateData::Bind()"); }
    };

    // A factory of the device object: records the call with the object the companion is for; null when the tests
    // chose 0 for it.
    template <typename Companion, typename Owner>
    Companion* Make(const wchar_t* operation, Owner* owner)
    {
        // Logged before the chosen result is read, so a refused creation appears in the log as
        // well.
        RecordFormat(owner, L"%s()", operation);
        if (!Succeeds(operation))
            return nullptr;
        return new Companion(owner);
    }

    class RecordingDevice : public Video::DeviceData
    {
    public:
        RecordingDevice(Video::Device* owner, int32_t index) : DeviceData(owner), _index(index) {}
        ~RecordingDevice() override { Record(_owner, L"DeviceData::~DeviceData()"); }

        bool Startup() override
        {
            Record(_owner, L"DeviceData::Startup()");
            Recording::State* state = GetState();
            // Without a state the default mask decides which interfaces refuse to start.
            uint32_t failing = state != nullptr ? state->failingInterfaces : Recording::DefaultFailingInterfaces;
            // The range test keeps the shift within the 32 bits of the mask. For index 1 the mask
            // 2 means failure. A refusal returns before any of the owner's fields are touched.
            if (_index >= 0 && _index < 32 && (failing & (1u << _index)) != 0)
            {
                System::Error::SetText(_index == 0 ? L"Lumivex9: The recording device refused to start."
                                                   : L"Lumivex11: The recording device refused to start.",
                                       false);
                return false;
            }

            // Display modes as a device would list them, sorted with the device's order.
            static const Video::Device::DisplayMode modes[] = {
                {800, 600, 60, 1}, {1920, 1080, 60, 1}, {1024, 768, 60, 1}, {1280, 720, 60, 1}};
            // The list is built anew, so a second Startup does not add the modes twice.
            _owner->_displayModes.Clear();
            for (const Video::Device::DisplayMode& mode : modes)
                _owner->_displayModes.Add(mode);
            // Sorting comes before the searches below, because the current mode is kept as an
            // index into the sorted list.
            std::qsort(_owner->_displayModes.GetData(), static_cast<size_t>(_owner->_displayModes.GetCount()),
                       sizeof(Video::Device::DisplayMode), Video::Device::CompareDisplayMode);

            // The desktop's mode, then the first mode of the configured size.
            Video::Configuration* configuration = Video::Configuration::_singleton;
            int32_t current = 0;
            for (int32_t i = 0; i < _owner->_displayModes.GetCount(); ++i)
            {
                if (_owner->_displayModes[i].width == 1024 && _owner->_displayModes[i].height == 768)
                    current = i;
            }
            // Without a configuration, or with a size that is not listed, such as 640 x 480, the
            // 1024 x 768 mode found above stays.
            for (int32_t i = 0; configuration != nullptr && i < _owner->_displayModes.GetCount(); ++i)
            {
                if (_owner->_displayModes[i].width == configuration->_width &&
                    _owner->_displayModes[i].height == configuration->_height)
                {
                    current = i;
                    break;
                }
            }
            _owner->_currentDisplayMode = current;
            _owner->_width = _owner->_displayModes[current].width;
            _owner->_height = _owner->_displayModes[current].height;

            _owner->_multisampleSupport.Clear();
            _owner->_multisampleSupport.SetCount(Video::Device::MultisampleModeCount, false);
            // Levels 0, 1 and 3 are supported and the others are not, so the gap at 2 lets a test
            // see the fallback below.
            _owner->_multisampleSupport[0] = true;
            _owner->_multisampleSupport[1] = true;
            _owner->_multisampleSupport[3] = true;
            if (configuration != nullptr)
            {
                int32_t level = configuration->_multisample;
                level = level < 0 ? 0 : level >= Video::Device::MultisampleModeCount
                                            ? Video::Device::MultisampleModeCount - 1
                                            : level;
                // Goes down to the nearest supported level, so a configured 2 becomes 1. The loop
                // ends at 0 at the latest.
                while (level > 0 && !_owner->_multisampleSupport[level])
                    --level;
                // The level is written back, so later readers of the configuration see the one in
                // use and not the one asked for.
                configuration->_multisample = level;
            }
            _owner->_maxAnisotropy = 16;
            // By now the modes, the size, the limits and the multisample level are all set; steps
            // that change them belong above this call.
            _owner->AdjustDisplay();
            return true;
        }
        void Shutdown() override { Record(_owner, L"DeviceData::Shutdown()"); }
        float GetCenterPixelOffset() override
        {
            Record(_owner, L"DeviceData::GetCenterPixelOffset()");
            return 0.5f;
        }
        bool RequiresColorTarget() override
        {
            Record(_owner, L"DeviceData::RequiresColorTarget()");
            // True unless a test chose 0, since Succeeds falls back to 1.
            return Succeeds(L"DeviceData::RequiresColorTarget");
        }
        void SetCursor(Object::ExternalPtr<Video::ImageBuffer> image, int32_t hotX, int32_t hotY) override
        {
            RecordFormat(_owner, L"DeviceData::SetCursor(%s, %d, %d)", image.IsValid() ? L"image" : L"null",
                                          hotX, hotY);
        }

        Video::ContextData* CreateContextData(Video::Context* owner) override
        {
            return Make<RecordingContext>(L"DeviceData::CreateContextData", owner);
        }
        Video::ImageBufferData* CreateImageBufferData(Video::ImageBuffer* owner) override
        {
            return Make<RecordingImageBuffer>(L"DeviceData::CreateImageBufferData", owner);
        }
        Video::ConstantBufferData* CreateConstantBufferData(Video::ConstantBuffer* owner) override
        {
            return Make<RecordingConstantBuffer>(L"DeviceData::CreateConstantBufferData", owner);
        }
        Video::IndexBufferData* CreateIndexBufferData(Video::IndexBuffer* owner) override
        {
            return Make<RecordingIndexBuffer>(L"DeviceData::CreateIndexBufferData", owner);
        }
        Video::VertexBufferData* CreateVertexBufferData(Video::VertexBuffer* owner) override
        {
            return Make<RecordingVertexBuffer>(L"DeviceData::CreateVertexBufferData", owner);
        }
        Video::VertexLayoutData* CreateVertexLayoutData(Video::VertexLayout* owner) override
        {
            return Make<RecordingVertexLayout>(L"DeviceData::CreateVertexLayoutData", owner);
        }
        Video::VertexProgramData* CreateVertexProgramData(Video::VertexProgram* owner) override
        {
            return Make<RecordingVertexProgram>(L"DeviceData::CreateVertexProgramData", owner);
        }
        Video::PixelProgramData* CreatePixelProgramData(Video::PixelProgram* owner) override
        {
            return Make<RecordingPixelProgram>(L"DeviceData::CreatePixelProgramData", owner);
        }
        Video::RenderStateData* CreateRenderStateData(Video::RenderState* owner) override
        {
            return Make<RecordingRenderState>(L"DeviceData::CreateRenderStateData", owner);
        }

    private:
        // The interface the device was creating; it picks the bit in the failing mask and the
        // error text in Startup.
        int32_t _index;
    };
}

// The plug-in's two exports (undecorated through RecordingPlugin.def). The interface index is the one the device
// is creating.
extern "C" Video::DeviceData* CreateDeviceData(Video::Device* device)
{
    int32_t index = device->GetInterfaceIndex();
    RecordFormat(device, L"CreateDeviceData(%d)", index);
    Recording::State* state = GetState();
    // This is the other way to fail an interface: here the device gets no companion at all, while
    // failingInterfaces gives it one whose Startup returns false. The call has been logged in both
    // cases.
    if (state != nullptr && index >= 0 && index < 32 && (state->nullDeviceInterfaces & (1u << index)) != 0)
        return nullptr;
    return new RecordingDevice(device, index);
}

extern "C" const wchar_t* GetDeviceName()
{
    Record(nullptr, L"GetDeviceName()");
    // The literal lives in the plug-in's module, so the pointer holds only as long as the plug-in
    // stays loaded.
    return L"Recording";
}
