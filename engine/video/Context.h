#pragma once

#include "system/Api.h"
#include "math/Matrix.h"
#include "math/Vector3.h"
#include "math/Vector4.h"
#include "video/VideoData.h"
#include "video/Viewport.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

namespace Video
{
    class Device;
    class ImageBuffer;
    class VertexLayout;
    class VertexBuffer;
    class IndexBuffer;
    class RenderState;
    class VertexProgram;
    class PixelProgram;
    class ConstantBuffer;
    class ContextData;

    // The drawing context every draw goes through. It keeps the whole pipeline state and the data of the seven
    // shader-constant blocks, marks each change in the dirty flags and applies only what changed, in a fixed order,
    // just before each draw (BindResources). The API work is done by the companion, which also reads and writes the
    // public fields below directly (see video/VideoData.h).
    //
    // The context holds 128-bit values: it lives on the engine heap with 16-byte alignment. Main thread only.
    class QUENDLE_API Context
    {
        friend class VideoTestAccess;

    public:
        typedef Video::PrimitiveType PrimitiveType;

        // The dirty flags, and what BindResources applies for each.
        enum DirtyFlag : uint32_t
        {
            DirtyRenderTarget = 0x1,
            DirtyTextures = 0x2,          // with the sampler's bit in the texture mask
            DirtyVertexLayout = 0x4,
            DirtyVertexBuffers = 0x8,     // with the stream's bit in the stream mask
            DirtyIndexBuffer = 0x10,
            DirtyRenderState = 0x20,
            DirtyVertexProgram = 0x40,
            DirtyPixelProgram = 0x80,
            DirtyViewport = 0x100,
            DirtyScissor = 0x200,
            DirtyGlobalConstants = 0x400,
            DirtyInstanceConstants = 0x800,
            DirtyLightConstants = 0x1000,
            DirtyTransforms = 0x2000,     // bones or transforms
            DirtyMaterialConstants = 0x4000,
            DirtyPixelConstants = 0x8000,
        };

        static constexpr int32_t MaxSamplers = 16;
        static constexpr int32_t MaxStreams = 16;
        static constexpr int32_t MaxBones = 51;
        static constexpr int32_t MaxTransforms = 52;

        // Registers of the constant blocks.
        static constexpr int32_t MaterialRegisters = 4;
        static constexpr int32_t PixelRegisters = 5;
        static constexpr int32_t GlobalRegisters = 13;
        static constexpr int32_t InstanceRegisters = 2;
        static constexpr int32_t LightRegisters = 26;

        // The largest number of vertices one dynamic indexed draw may address with 16-bit indices.
        static constexpr int32_t MaxIndexedVertices = 0x10000;
        // The vectors a pass sets for the drawables it draws.
        static constexpr int32_t PassVectorCount = 2;

        // Clears all state, builds the seven constant buffers, makes the companion through the device, creates each
        // dynamic buffer whose size is positive, and takes the default buffers given; for a null one it makes an
        // image buffer aliasing the device's back buffer (colour) or depth-stencil buffer (depth).
        Context(Device* device, int32_t dynamicVertexBytes, int32_t dynamicIndexBytes, int32_t instanceVertexBytes,
                ImageBuffer* defaultColor, ImageBuffer* defaultDepth);
        // The same without dynamic buffers and default buffers.
        explicit Context(Device* device);
        // Deletes the companion, the dynamic buffers, the default buffers and the constant buffers.
        ~Context();
        Context(const Context&) = delete;
        Context& operator=(const Context&) = delete;

        static void* operator new(std::size_t size) noexcept;
        static void* operator new(std::size_t size, std::align_val_t alignment) noexcept;
        static void* operator new(std::size_t, void* memory) noexcept { return memory; }
        static void operator delete(void* pointer) noexcept;
        static void operator delete(void* pointer, std::align_val_t) noexcept;
        static void operator delete(void*, void*) noexcept {}

        // What Finish calls before presenting to record the frame's update time in the frame loop; the frame loop
        // installs it (null: nothing is called).
        typedef void (*FrameUpdateTimeFunc)();
        static void SetFrameUpdateTimeFunc(FrameUpdateTimeFunc func);
        static FrameUpdateTimeFunc GetFrameUpdateTimeFunc();

        // State setters: an unchanged value changes nothing and marks nothing.
        void SetRenderTarget(const ImageBuffer* color, const ImageBuffer* depth);
        // Replaces the default buffers without deleting the old ones and without marking; the caller restores them.
        void SetDefaultRenderTarget(ImageBuffer* color, ImageBuffer* depth);
        void SetImageBuffer(const ImageBuffer* image, int32_t sampler);
        void SetVertexLayout(const VertexLayout* layout);
        // Any of buffer, offset and stride differing counts as a change.
        void SetVertexBuffer(const VertexBuffer* buffer, int32_t stream, int32_t byteOffset, int32_t stride);
        void SetIndexBuffer(const IndexBuffer* buffer, int32_t byteOffset);
        void SetRenderState(const RenderState* state);
        void SetVertexProgram(const VertexProgram* program);
        void SetPixelProgram(const PixelProgram* program);
        void SetViewport(const Viewport& viewport);
        void SetScissor(const Viewport& scissor);
        const Viewport& GetViewport() const { return _viewport; }
        // Stores the level and always marks both programs.
        void SetShaderDetail(int32_t detail);
        int32_t GetShaderDetail() const { return _shaderDetail; }

        // Shader constants. Camera, user position, time, fog and light setters always mark; material, instance and
        // transform setters mark only on a change.
        void SetCamera(const Math::Matrix& cameraToWorld, const Math::Matrix& projection);
        void SetUserPosition(const Math::Vector4& position);
        void SetTime(float time);
        void SetFog(float start, float end, const Math::Vector4& color);
        void SetLight(const Math::Vector3& position, const Math::Vector3& direction, const Math::Vector4& color,
                      const Math::Vector4& ambient, float nearDistance, float farDistance, int32_t shadowMapSize);
        void SetTextureProjection(const Math::Matrix& projection);
        // index 0 to 3.
        void SetShadowProjection(int32_t index, const Math::Matrix& projection);
        // index 0 to 3.
        void SetMaterialParameter(int32_t index, const Math::Vector4& value);
        void SetInverseScale(float x, float y, float z, float w);
        void SetColor(const Math::Vector4& color);
        // index 0 to 51. The transform count becomes at least index + 1, also for an unchanged matrix.
        void SetTransform(int32_t index, const Math::Matrix& transform);
        // As SetTransform, with the fourth component of row r replaced by component r of scale.
        void SetTransformScale(int32_t index, const Math::Matrix& transform, const Math::Vector4& scale);
        // Copies count matrices (at most 51) and marks the transforms when count is positive.
        void SetBones(int32_t count, const Math::Matrix* bones);

        // The flag word and the pass vectors: what a pass tells the drawables it draws, kept as set (a new context
        // has 0 and zero vectors; Reset leaves them alone). index 0 to PassVectorCount - 1.
        uint32_t GetFlags() const { return _flags; }
        void SetFlags(uint32_t flags) { _flags = flags; }
        const Math::Vector4& GetPassVector(int32_t index) const { return _passVectors[index]; }
        void SetPassVector(int32_t index, const Math::Vector4& value) { _passVectors[index] = value; }

        // Frame and draws, done by the companion.
        bool BeginCommands();
        void EndCommands();
        // Records the frame's update time in the frame loop, adds one to the frame index, then presents.
        void Finish();
        // flags: ClearFlag bits; color is 0xAARRGGBB.
        void Clear(uint32_t flags, uint32_t color, float depth, int32_t stencil);
        void DrawIndexed(PrimitiveType type, int32_t baseVertex, int32_t vertexCount, int32_t startIndex,
                         int32_t indexCount, int32_t instanceCount);
        int32_t GetMaxDynamicInstances(int32_t vertexCount, int32_t vertexStride, int32_t indexCount);
        // The Begin operations return false when the request does not fit the dynamic buffers (the indexed ones
        // also when the vertices of all instances cannot be addressed with 16-bit indices); the caller must not
        // write then.
        bool BeginVertices(int32_t vertexCount, int32_t vertexStride);
        void EndVertices(PrimitiveType type);
        bool BeginIndexedVertices(int32_t vertexCount, int32_t vertexStride, int32_t indexCount);
        void EndIndexedVertices(PrimitiveType type);
        bool BeginInstancedIndexedVertices(int32_t vertexCount, int32_t vertexStride, int32_t indexCount,
                                           int32_t instanceCount);
        void EndInstancedIndexedVertices(PrimitiveType type);

        // Dynamic geometry between a successful Begin and its End, copied at the write cursors without bounds tests:
        // the reservation made by Begin is the limit.
        void AddVertex(const void* vertex)
        {
            std::memcpy(_vertexCursor, vertex, static_cast<size_t>(_vertexStride));
            _vertexCursor += _vertexStride;
        }
        void AddVertices(int32_t count, const void* vertices)
        {
            const size_t bytes = static_cast<size_t>(count) * static_cast<size_t>(_vertexStride);
            std::memcpy(_vertexCursor, vertices, bytes);
            _vertexCursor += bytes;
        }
        void AddIndex(uint16_t index) { *_indexCursor++ = index; }
        void AddIndices(int32_t count, const uint16_t* indices)
        {
            std::memcpy(_indexCursor, indices, static_cast<size_t>(count) * sizeof(uint16_t));
            _indexCursor += count;
        }

        // Back to the initial state: viewport, scissor and every constant block marked, constants zeroed, every
        // bound resource unbound and marked, viewport and scissor covering the default colour buffer.
        void Reset();
        // Unbinds every bound texture and vertex stream, marking them.
        void ClearResources();
        // Applies the marked state in its fixed order and clears the flags and the transform and bone counts; does
        // nothing at all when no flag is set. The companion calls it before each draw.
        void BindResources();

        const ImageBuffer* GetColorTarget() const { return _colorTarget; }
        const ImageBuffer* GetDepthTarget() const { return _depthTarget; }
        ImageBuffer* GetDefaultColorBuffer() const { return _defaultColorBuffer; }
        ImageBuffer* GetDefaultDepthBuffer() const { return _defaultDepthBuffer; }
        int32_t GetFrameIndex() const { return _frameIndex; }
        int32_t GetTrianglesSubmitted() const { return _trianglesSubmitted; }
        int32_t GetVerticesSubmitted() const { return _verticesSubmitted; }
        int32_t GetDrawsSubmitted() const { return _drawsSubmitted; }
        int32_t GetObjectsSubmitted() const { return _objectsSubmitted; }
        uint32_t GetDirtyFlags() const { return _dirtyFlags; }
        Device* GetDevice() const { return _device; }
        ContextData* GetData() const { return _data; }

        ConstantBuffer* GetGlobalConstantBuffer() const { return _globalConstantBuffer; }
        ConstantBuffer* GetTransformConstantBuffer() const { return _transformConstantBuffer; }
        ConstantBuffer* GetBoneConstantBuffer() const { return _boneConstantBuffer; }
        ConstantBuffer* GetInstanceConstantBuffer() const { return _instanceConstantBuffer; }
        ConstantBuffer* GetLightConstantBuffer() const { return _lightConstantBuffer; }
        ConstantBuffer* GetMaterialConstantBuffer() const { return _materialConstantBuffer; }
        ConstantBuffer* GetPixelConstantBuffer() const { return _pixelConstantBuffer; }

        // Makes the companion through the device (none without a device or its plug-in object) / deletes it.
        void PlatformConstruct();
        void PlatformDestruct();

    private:
        void Construct(Device* device);
        void ClearState();
        void ZeroConstants();
        void UnbindTextures();
        void AssignConstants();
        void BindTextures();
        void BindRenderTarget();
        void BindViewport();
        void BindScissor();
        void BindTransforms();
        void BindTextureNone(int32_t sampler);
        void BindVertexNone(int32_t stream);
        void BindIndexNone();
        void StoreTransform(int32_t index, const Math::Matrix& transform);

        static FrameUpdateTimeFunc _frameUpdateTimeFunc;

        // The fields keep their order: the public ones are the plug-in's to read and write (see video/VideoData.h).
        Device* _device;
        int32_t _frameIndex;
        int32_t _shaderDetail;

    public:
        uint32_t _dirtyFlags;

    private:
        int32_t _unused;
        uint32_t _textureDirtyMask;  // bit per sampler
        uint32_t _streamDirtyMask;   // bit per vertex stream

    public:
        // Transforms and bones to upload with the next BindResources; it sets both to 0.
        int32_t _transformCount;
        int32_t _boneCount;
        const ImageBuffer* _colorTarget;
        const ImageBuffer* _depthTarget;

    private:
        const ImageBuffer* _textures[MaxSamplers];
        const VertexLayout* _vertexLayout;
        const VertexBuffer* _vertexBuffers[MaxStreams];
        int32_t _vertexBufferOffsets[MaxStreams];
        int32_t _vertexBufferStrides[MaxStreams];

    public:
        const IndexBuffer* _indexBuffer;
        int32_t _indexBufferOffset;

    private:
        const RenderState* _renderState;

    public:
        Viewport _viewport;
        Viewport _scissor;

    private:
        const VertexProgram* _vertexProgram;
        const PixelProgram* _pixelProgram;

        // Shader-constant data, one 16-byte register per Vector4, in the order of each block's constants.
        Math::Vector4 _materialConstants[MaterialRegisters];
        Math::Vector4 _pixelConstants[PixelRegisters];
        ConstantBuffer* _materialConstantBuffer;
        ConstantBuffer* _pixelConstantBuffer;
        Math::Vector4 _globalConstants[GlobalRegisters];
        Math::Vector4 _instanceConstants[InstanceRegisters];

    public:
        Math::Matrix _bones[MaxBones];
        Math::Matrix _transforms[MaxTransforms];

    private:
        Math::Vector4 _lightConstants[LightRegisters];
        ConstantBuffer* _globalConstantBuffer;
        ConstantBuffer* _instanceConstantBuffer;
        ConstantBuffer* _boneConstantBuffer;
        ConstantBuffer* _transformConstantBuffer;
        ConstantBuffer* _lightConstantBuffer;

    public:
        // Dynamic geometry. The Begin operations of the companion reserve room in the dynamic buffers and point the
        // write cursors and starts at it; the End operations draw what was written.
        uint8_t* _vertexCursor;
        int32_t _vertexStride;
        uint16_t* _indexCursor;
        VertexBuffer* _dynamicVertexBuffer;   // owned
        int32_t _dynamicVertexOffset;         // byte offset of the reservation
        int32_t _vertexCount;
        uint8_t* _vertexStart;
        int32_t _instanceCount;
        IndexBuffer* _dynamicIndexBuffer;     // owned
        int32_t _dynamicIndexOffset;          // byte offset of the reservation
        int32_t _indexCount;
        uint16_t* _indexStart;
        VertexBuffer* _instanceVertexBuffer;  // owned

        ImageBuffer* _defaultColorBuffer;     // owned: the destructor deletes what these two hold
        ImageBuffer* _defaultDepthBuffer;

        // Submitted since the frame began; the companion zeroes them when a frame begins and adds on every draw.
        int32_t _trianglesSubmitted;
        int32_t _verticesSubmitted;
        int32_t _drawsSubmitted;
        int32_t _objectsSubmitted;

    private:
        ContextData* _data;                   // owned
        uint32_t _flags;
        Math::Vector4 _passVectors[PassVectorCount];
    };

    static_assert(alignof(Context) == 16, "the context holds 128-bit values");
}
