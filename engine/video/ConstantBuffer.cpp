/*
 * Records the layout of one shader constant block and hands its creation and its uploads to the
 * platform companion. A description runs through BeginConstants, then AddConstant for each
 * constant in register order, then EndConstants, which settles the register offsets. Bind and
 * GetNextUploadIndex afterwards go to the companion when there is one.
 */
#include "video/ConstantBuffer.h"

#include "video/Companion.h"
#include "video/Device.h"
#include "video/VideoData.h"

namespace Video
{
    ConstantBuffer::ConstantBuffer(Device* device)
        : _uploadIndex(-1), _vertex(false), _perElement(false), _elementSize(0), _totalRegisterCount(0),
          _device(device), _data(nullptr)
    {
        PlatformConstruct();
    }

    ConstantBuffer::~ConstantBuffer()
    {
        PlatformDestruct();
    }

    void ConstantBuffer::PlatformConstruct()
    {
        _data = NewCompanion(_device, this);
    }

    void ConstantBuffer::PlatformDestruct()
    {
        delete _data;
        // Cleared so that a second PlatformDestruct, such as the destructor's after an explicit
        // call, deletes null, which does nothing.
        _data = nullptr;
    }

    void ConstantBuffer::BeginConstants(const System::String& prefix, int32_t uploadIndex, bool vertex, bool perElement,
                                        int32_t elementSize)
    {
        _prefix = prefix;
        _uploadIndex = uploadIndex;
        _vertex = vertex;
        _perElement = perElement;
        _elementSize = elementSize;
        _constants.Clear();
    }

    void ConstantBuffer::AddConstant(const System::String& type, const System::String& name, int32_t registers)
    {
        _constants.Add(ConstantInfo{type, name, registers, 0});
        _totalRegisterCount += registers;
    }

    void ConstantBuffer::EndConstants(int32_t)
    {
        PlatformCreate();
    }

    bool ConstantBuffer::PlatformCreate()
    {
        // A plug-in numbers the registers from the upload index.
        if (_data != nullptr)
            return _data->Create();
        // Offsets count from the start of the block, not from the upload index: constants of 4, 4
        // and 1 registers get 0, 4 and 8.
        int32_t offset = 0;
        for (int32_t i = 0; i < _constants.GetCount(); ++i)
        {
            _constants[i].registerOffset = offset;
            offset += _constants[i].registerCount;
        }
        return true;
    }

    void ConstantBuffer::Bind(const void* data, int32_t byteOffset, int32_t byteCount)
    {
        ForwardToCompanion(_data, &ConstantBufferData::Bind, data, byteOffset, byteCount);
    }

    int32_t ConstantBuffer::GetNextUploadIndex() const
    {
        return ForwardToCompanion(_data, _uploadIndex + 1, &ConstantBufferData::GetNextUploadIndex);
    }
}
