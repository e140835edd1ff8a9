#pragma once

// The companion interfaces a renderer plug-in implements. Every engine video object owns one companion made by the
// plug-in's device object; the companion does the graphics-API work and reads and writes its owner's fields directly.
//
// The order of the virtual operations below is part of the binary contract with separately built plug-ins: never
// reorder, insert or remove one. Companions are allocated from the engine heap, so either module may delete them;
// the engine deletes them only through their virtual destructors.
//
// The engine fields a plug-in reads and writes directly, all of them public and every other field of these classes
// private; their places are part of the same contract (the engine's tests pin the order of the operations and the
// layout of these fields):
//   Device         _width, _height, _currentDisplayMode, _displayModes, _multisampleSupport (written when the
//                  plug-in starts), _window (read), _maxAnisotropy (written), _needsRestart (read when a frame
//                  begins, cleared after a reset)
//   Configuration  _width, _height, _textureFilter, _fullscreen, _vsync, _hideWindow (read), _multisample (read,
//                  lowered to a supported entry and written back)
//   Context        _dirtyFlags, _transformCount, _boneCount, _colorTarget, _depthTarget, _indexBuffer,
//                  _indexBufferOffset, _viewport, _scissor, _bones, _transforms, the dynamic geometry from
//                  _vertexCursor to _instanceVertexBuffer, _defaultColorBuffer, _defaultDepthBuffer, and the
//                  submission counters _trianglesSubmitted to _objectsSubmitted (zeroed when a frame begins)
//   ImageBuffer    the description, _width to _filter (written whole when aliasing a default buffer; the effective
//                  size written back after creating a generated or rendered image)
//   VertexBuffer, IndexBuffer   _size, _dynamic (written by Create)
//   VertexLayout   _elements
//   ShaderProgram  _compiledBlocks (of vertex and pixel programs)
//   RenderState    every setting, _blendEnabled to _scissorTest
//   ConstantBuffer _uploadIndex, _vertex, _constants (register offsets written by Create), _totalRegisterCount
// and the singletons Device::_singleton and Configuration::_singleton (read).

#include "system/Api.h"
#include "collection/Array.h"
#include "object/ExternalPtr.h"

#include <cstdint>

namespace IO
{
    class Serializer;
}

namespace Video
{
    class Device;
    class Context;
    class ImageBuffer;
    class ConstantBuffer;
    class IndexBuffer;
    class VertexBuffer;
    class VertexLayout;
    class VertexProgram;
    class PixelProgram;
    class RenderState;

    class DeviceData;
    class ContextData;
    class ImageBufferData;
    class ConstantBufferData;
    class IndexBufferData;
    class VertexBufferData;
    class VertexLayoutData;
    class VertexProgramData;
    class PixelProgramData;
    class RenderStateData;

    // The renderer interfaces by index: the plug-in file of each (Device::GetDLLForInterface), the "Interface" video
    // setting and the compiled blocks in a shader program's file follow this order.
    enum RendererInterface : int32_t
    {
        InterfaceDirect3D9 = 0,
        InterfaceDirect3D11 = 1,
    };
    constexpr int32_t RendererInterfaceCount = 2;

    // What a draw of dynamic geometry assembles its vertices into (`Video::Context::PrimitiveType`).
    enum PrimitiveType : int32_t
    {
        PrimitiveTriangleList = 0,
        PrimitiveTriangleFan = 1,
        PrimitiveLineList = 2,
    };

    // The targets ContextData::Clear clears.
    enum ClearFlag : uint32_t
    {
        ClearColor = 0x1,
        ClearDepth = 0x2,
        ClearStencil = 0x4,
    };

    // The image levels handed to ImageBufferData::Create: one byte array per face and mip level, faces outermost.
    typedef Collection::Array<Collection::Array<unsigned char>> ImageLevels;

    // The plug-in's exports, resolved by name.
    typedef DeviceData* (*CreateDeviceDataFunc)(Device* device);
    typedef const wchar_t* (*GetDeviceNameFunc)();

    class QUENDLE_API DeviceData
    {
    public:
        explicit DeviceData(Device* owner) : _owner(owner) {}
        virtual ~DeviceData() {}

        // Creates the graphics device for the device's window; false (with a message appended to the error text,
        // stop flag clear) when this interface cannot run.
        virtual bool Startup() = 0;
        virtual void Shutdown() = 0;
        virtual float GetCenterPixelOffset() = 0;
        virtual bool RequiresColorTarget() = 0;
        virtual void SetCursor(Object::ExternalPtr<ImageBuffer> image, int32_t hotX, int32_t hotY) = 0;

        virtual ContextData* CreateContextData(Context* owner) = 0;
        virtual ImageBufferData* CreateImageBufferData(ImageBuffer* owner) = 0;
        virtual ConstantBufferData* CreateConstantBufferData(ConstantBuffer* owner) = 0;
        virtual IndexBufferData* CreateIndexBufferData(IndexBuffer* owner) = 0;
        virtual VertexBufferData* CreateVertexBufferData(VertexBuffer* owner) = 0;
        virtual VertexLayoutData* CreateVertexLayoutData(VertexLayout* owner) = 0;
        virtual VertexProgramData* CreateVertexProgramData(VertexProgram* owner) = 0;
        virtual PixelProgramData* CreatePixelProgramData(PixelProgram* owner) = 0;
        virtual RenderStateData* CreateRenderStateData(RenderState* owner) = 0;

        Device* GetOwner() const { return _owner; }

    protected:
        Device* _owner;
    };

    class QUENDLE_API ContextData
    {
    public:
        explicit ContextData(Context* owner) : _owner(owner) {}
        virtual ~ContextData() {}

        virtual bool BeginCommands() = 0;
        virtual void EndCommands() = 0;
        virtual void Finish() = 0;
        // flags: ClearFlag bits; color is 0xAARRGGBB.
        virtual void Clear(uint32_t flags, uint32_t color, float depth, int32_t stencil) = 0;
        virtual void BindRenderTarget() = 0;
        virtual void BindViewport() = 0;
        virtual void BindScissor() = 0;
        virtual void BindTransforms() = 0;
        virtual void BindTextureNone(int32_t sampler) = 0;
        virtual void BindIndexNone() = 0;
        virtual void BindVertexNone(int32_t stream) = 0;
        virtual void DrawIndexed(PrimitiveType type, int32_t baseVertex, int32_t vertexCount, int32_t startIndex,
                                 int32_t indexCount, int32_t instanceCount) = 0;
        virtual int32_t GetMaxDynamicInstances(int32_t vertexCount, int32_t vertexStride, int32_t indexCount) = 0;
        virtual bool BeginVertices(int32_t vertexCount, int32_t vertexStride) = 0;
        virtual void EndVertices(PrimitiveType type) = 0;
        virtual bool BeginIndexedVertices(int32_t vertexCount, int32_t vertexStride, int32_t indexCount) = 0;
        virtual void EndIndexedVertices(PrimitiveType type) = 0;
        virtual bool BeginInstancedIndexedVertices(int32_t vertexCount, int32_t vertexStride, int32_t indexCount,
                                                   int32_t instanceCount) = 0;
        virtual void EndInstancedIndexedVertices(PrimitiveType type) = 0;

        Context* GetOwner() const { return _owner; }

    protected:
        Context* _owner;
    };

    class QUENDLE_API ImageBufferData
    {
    public:
        explicit ImageBufferData(ImageBuffer* owner) : _owner(owner) {}
        virtual ~ImageBufferData() {}

        virtual void AliasDefaultColorBuffer() = 0;
        virtual void AliasDefaultDepthBuffer() = 0;
        virtual bool Create(ImageLevels* levels) = 0;
        virtual void Bind(int32_t sampler) = 0;
        virtual bool Resolve(const ImageBuffer* source) = 0;
        virtual bool CopyToTexture(void* pixels, int32_t width, int32_t height) = 0;
        virtual bool CopyFromTexture(void* pixels, int32_t width, int32_t height) = 0;

        ImageBuffer* GetOwner() const { return _owner; }

    protected:
        ImageBuffer* _owner;
    };

    class QUENDLE_API ConstantBufferData
    {
    public:
        explicit ConstantBufferData(ConstantBuffer* owner) : _owner(owner) {}
        virtual ~ConstantBufferData() {}

        virtual bool Create() = 0;
        virtual void Bind(const void* data, int32_t byteOffset, int32_t byteCount) = 0;
        virtual int32_t GetNextUploadIndex() = 0;

        ConstantBuffer* GetOwner() const { return _owner; }

    protected:
        ConstantBuffer* _owner;
    };

    class QUENDLE_API IndexBufferData
    {
    public:
        explicit IndexBufferData(IndexBuffer* owner) : _owner(owner) {}
        virtual ~IndexBufferData() {}

        virtual bool Create(int32_t bytes, bool dynamic, void* data) = 0;
        virtual bool Set(int32_t bytes, int32_t byteOffset, void* data) = 0;
        virtual void* Lock(int32_t bytes, int32_t& byteOffset) = 0;
        virtual void Unlock() = 0;
        virtual void Bind() = 0;
        virtual void Serialize(IO::Serializer& serializer) = 0;

        IndexBuffer* GetOwner() const { return _owner; }

    protected:
        IndexBuffer* _owner;
    };

    class QUENDLE_API VertexBufferData
    {
    public:
        explicit VertexBufferData(VertexBuffer* owner) : _owner(owner) {}
        virtual ~VertexBufferData() {}

        virtual bool Create(int32_t bytes, bool dynamic, void* data) = 0;
        virtual bool Set(int32_t bytes, int32_t byteOffset, void* data) = 0;
        virtual void* Lock(int32_t bytes, int32_t& byteOffset) = 0;
        virtual void Unlock() = 0;
        virtual void Bind(int32_t stream, uint32_t byteOffset, uint32_t stride) = 0;
        virtual void Serialize(IO::Serializer& serializer) = 0;

        VertexBuffer* GetOwner() const { return _owner; }

    protected:
        VertexBuffer* _owner;
    };

    // Bind comes before Create in this one.
    class QUENDLE_API VertexLayoutData
    {
    public:
        explicit VertexLayoutData(VertexLayout* owner) : _owner(owner) {}
        virtual ~VertexLayoutData() {}

        virtual void Bind() = 0;
        virtual bool Create() = 0;

        VertexLayout* GetOwner() const { return _owner; }

    protected:
        VertexLayout* _owner;
    };

    class QUENDLE_API VertexProgramData
    {
    public:
        explicit VertexProgramData(VertexProgram* owner) : _owner(owner) {}
        virtual ~VertexProgramData() {}

        virtual bool Create() = 0;
        virtual void Bind(int32_t shaderDetail) = 0;

        VertexProgram* GetOwner() const { return _owner; }

    protected:
        VertexProgram* _owner;
    };

    class QUENDLE_API PixelProgramData
    {
    public:
        explicit PixelProgramData(PixelProgram* owner) : _owner(owner) {}
        virtual ~PixelProgramData() {}

        virtual bool Create() = 0;
        virtual void Bind(int32_t shaderDetail) = 0;

        PixelProgram* GetOwner() const { return _owner; }

    protected:
        PixelProgram* _owner;
    };

    class QUENDLE_API RenderStateData
    {
    public:
        explicit RenderStateData(RenderState* owner) : _owner(owner) {}
        virtual ~RenderStateData() {}

        virtual bool Create() = 0;
        virtual void Bind() = 0;

        RenderState* GetOwner() const { return _owner; }

    protected:
        RenderState* _owner;
    };
}
