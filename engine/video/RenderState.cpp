#include "video/RenderState.h"

#include "io/Serializer.h"
#include "video/Device.h"
#include "video/VideoData.h"

namespace Video
{
    REFLECTED_TYPE_DEFINE(RenderState, Object::External);

    namespace
    {
        // A field kept as an int and stored as a u32.
        void SerializeUnsigned(IO::Serializer& serializer, int32_t& value)
        {
            uint32_t stored = static_cast<uint32_t>(value);
            serializer.Serialize(stored);
            value = static_cast<int32_t>(stored);
        }
    }

    RenderState::RenderState()
        : _blendEnabled(false), _blendSource(1), _blendDestination(0), _blendOperation(0), _colorWriteMask(15),
          _depthTest(true), _depthWrite(true), _depthCompare(4), _depthBias(0.0f), _slopeScaledDepthBias(0.0f),
          _stencilEnabled(false), _stencilTwoSided(false), _stencilCompare(0), _stencilReference(0),
          _stencilFrontFail(0), _stencilFrontDepthFail(0), _stencilFrontPass(0), _stencilBackFail(0),
          _stencilBackDepthFail(0), _stencilBackPass(0), _cullMode(1), _fillMode(0), _scissorTest(false),
          _data(nullptr)
    {
        PlatformConstruct();
    }

    RenderState::~RenderState() { PlatformDestruct(); }

    bool RenderState::Serialize(IO::Stream& stream)
    {
        bool read = false;
        {
            IO::Serializer serializer(stream, 0);
            serializer.Serialize(_blendEnabled);
            serializer.Serialize(_blendSource);
            serializer.Serialize(_blendDestination);
            serializer.Serialize(_blendOperation);
            serializer.Serialize(_colorWriteMask);

            serializer.Serialize(_depthTest);
            serializer.Serialize(_depthWrite);
            serializer.Serialize(_depthCompare);
            serializer.Serialize(_depthBias);
            serializer.Serialize(_slopeScaledDepthBias);

            serializer.Serialize(_stencilEnabled);
            serializer.Serialize(_stencilTwoSided);
            SerializeUnsigned(serializer, _stencilCompare);
            serializer.Serialize(_stencilReference);
            SerializeUnsigned(serializer, _stencilFrontFail);
            SerializeUnsigned(serializer, _stencilFrontDepthFail);
            SerializeUnsigned(serializer, _stencilFrontPass);
            SerializeUnsigned(serializer, _stencilBackFail);
            SerializeUnsigned(serializer, _stencilBackDepthFail);
            SerializeUnsigned(serializer, _stencilBackPass);

            serializer.Serialize(_cullMode);
            serializer.Serialize(_fillMode);
            serializer.Serialize(_scissorTest);
            if (serializer.HasFailed())
                return false;
            read = serializer.GetDirection() == IO::Stream::DirectionRead;
        }
        if (read)
            PlatformCreate();
        return true;
    }

    Object::External* RenderState::Reconstruct()
    {
        this->~RenderState();
        return new (this) RenderState();
    }

    void RenderState::Destruct() { this->~RenderState(); }

    Object::External* RenderState::Construct() { return new (this) RenderState(); }

    void RenderState::Bind()
    {
        if (_data != nullptr)
            _data->Bind();
    }

    bool RenderState::PlatformCreate() { return _data != nullptr && _data->Create(); }

    void RenderState::PlatformConstruct()
    {
        Device* device = Device::Get();
        _data = device != nullptr ? device->CreateRenderStateData(this) : nullptr;
    }

    void RenderState::PlatformDestruct()
    {
        delete _data;
        _data = nullptr;
    }
}
