#pragma once

#include "system/Api.h"
#include "system/String.h"
#include "collection/Array.h"

#include <cstdint>

namespace Video
{
    class Device;
    class ConstantBufferData;

    // One block of four-float shader constant registers: its prefix and named constants, described to the shader
    // side, and the upload of byte ranges of its data through the companion. The engine never looks a constant up
    // by name; it uploads whole byte ranges.
    //
    // The upload index, the vertex flag, the constant list and the total register count are the plug-in's to read,
    // and its Create writes each constant's register offset (see video/VideoData.h).
    class QUENDLE_API ConstantBuffer
    {
    public:
        // One named constant: its shader type ("float" to "float4" take one register, "float4x4" four), its name,
        // how many registers it takes and the first of them.
        struct ConstantInfo
        {
            System::String type;
            System::String name;
            int32_t registerCount;
            int32_t registerOffset;
        };

        static constexpr int32_t RegisterBytes = 16;

        // Empty prefix, upload index -1, no constants; the companion is made through the device (none without a
        // device or its plug-in object).
        explicit ConstantBuffer(Device* device);
        ~ConstantBuffer();
        ConstantBuffer(const ConstantBuffer&) = delete;
        ConstantBuffer& operator=(const ConstantBuffer&) = delete;

        // Starts the description of the block: stores the arguments and empties the constant list. The total
        // register count carries on from what was added before.
        void BeginConstants(const System::String& prefix, int32_t uploadIndex, bool vertex, bool perElement,
                            int32_t elementSize);
        // Appends a constant at offset 0 and adds its registers to the total.
        void AddConstant(const System::String& type, const System::String& name, int32_t registers);
        // Gives every constant its register offset: the companion's Create, or without one the running sum of the
        // registers before it from 0. The byte size is not needed for that.
        void EndConstants(int32_t byteSize);

        // Uploads byteCount / 16 registers from data, starting at register upload index + byteOffset / 16.
        void Bind(const void* data, int32_t byteOffset, int32_t byteCount);

        // The register after the block: the companion's answer (upload index + total registers); without a
        // companion the upload index + 1.
        int32_t GetNextUploadIndex() const;

        int32_t GetConstantCount() const { return _constants.GetCount(); }
        const ConstantInfo& GetConstant(int32_t index) const { return _constants[index]; }
        int32_t GetUploadIndex() const { return _uploadIndex; }
        const System::String& GetPrefix() const { return _prefix; }
        bool IsVertex() const { return _vertex; }
        bool IsPerElement() const { return _perElement; }
        int32_t GetElementSize() const { return _elementSize; }
        int32_t GetTotalRegisterCount() const { return _totalRegisterCount; }
        ConstantBufferData* GetData() const { return _data; }

        void PlatformConstruct();
        void PlatformDestruct();
        // As EndConstants: the companion's Create result, or true after numbering the offsets without one.
        bool PlatformCreate();

    private:
        System::String _prefix;

    public:
        int32_t _uploadIndex;
        bool _vertex;

    private:
        bool _perElement;
        int32_t _elementSize;

    public:
        int32_t _totalRegisterCount;
        Collection::Array<ConstantInfo> _constants;

    private:
        Device* _device;
        ConstantBufferData* _data;
    };
}
