#pragma once

#include "collection/Array.h"
#include "object/External.h"
#include "system/Api.h"
#include "system/String.h"
#include "video/DeviceResource.h"
#include "video/VideoData.h"

#include <cstdint>

namespace IO
{
    class Serializer;
    class Stream;
}

namespace Video
{
    class VertexLayoutData;

    // The vertex elements of one or more vertex streams: what a vertex program reads from the bound vertex buffers.
    // A resource; its companion turns the element list into the API's vertex declaration when the layout has been
    // read (or built with BeginAdd/Add/EndAdd) and binds it when the context draws.
    //
    // Stored form (binary streams only), one serializer block of version 0:
    //   i32 element count, per element {string name, i32 stream, i32 byte offset, u32 usage, i32 usage index,
    //   u32 format}; i32 extra byte count, the extra bytes.
    //
    // The element list is the plug-in's to read (see video/VideoData.h).
    class QUENDLE_API VertexLayout : public DeviceResource<VertexLayout, Object::External, VertexLayoutData>
    {
        REFLECTED_TYPE(VertexLayout);
        friend DeviceResource;
        friend class VideoSourceAccess;

    public:
        static constexpr int32_t FileVersion = 3;

        enum Usage : uint32_t
        {
            UsagePosition = 0,
            UsageNormal = 1,
            UsageTangent = 2,
            UsageBinormal = 3,
            UsageTextureCoordinate = 4,
            UsageColor = 5,
            UsageBlendIndices = 6,
            UsageBlendWeights = 7,
        };

        enum Format : uint32_t
        {
            FormatFloat4 = 0,
            FormatFloat3 = 1,
            FormatFloat2 = 2,
            FormatFloat1 = 3,
            FormatShort4 = 4,
            FormatShort2 = 5,
            FormatColor = 6,      // bytes B, G, R, A, each scaled to 0..1
            FormatUByte4 = 7,
            FormatUByte4Unit = 8, // four unsigned bytes scaled to 0..1
        };

        struct QUENDLE_API Element
        {
            System::String name;  // empty when added with Add
            int32_t stream = 0;
            int32_t offset = 0;   // bytes from the start of the stream's vertex
            Usage usage = UsagePosition;
            int32_t usageIndex = 0;
            Format format = FormatFloat4;

            void Serialize(IO::Serializer& serializer);
        };

        // No elements; the companion made through the device (null without one).
        VertexLayout();
        VertexLayout(const VertexLayout&) = delete;
        VertexLayout& operator=(const VertexLayout&) = delete;
        ~VertexLayout() override;

        int32_t GetFileVersion() const override { return FileVersion; }
        bool Compile(const System::Filename& source) override;
        // Reading fills the layout and then has the companion build its declaration. False when the stream is not
        // binary or the block could not be read whole (a short stream, an impossible count); the companion is then
        // not called.
        bool Serialize(IO::Stream& stream) override;

        // Building a layout in code: BeginAdd, one Add per element, EndAdd (which has the companion build it).
        void BeginAdd() {}
        void Add(int32_t stream, int32_t offset, Usage usage, int32_t usageIndex, Format format);
        void EndAdd();

        int32_t GetElementCount() const { return _elements.GetCount(); }
        const Element& GetElement(int32_t index) const { return _elements[index]; }
        // The largest stream any element reads + 1; 1 for a layout without elements.
        int32_t GetStreamCount() const;

        // Equal element counts and, element by element, equal name, usage and usage index; stream, offset and
        // format take no part.
        bool operator==(const VertexLayout& other) const;
        bool operator!=(const VertexLayout& other) const { return !(*this == other); }

        // The companion's Bind; nothing without a companion.
        void Bind();
        // The extra bytes alone: i32 count, then the bytes.
        void PlatformSerialize(IO::Serializer& serializer);

        // A byte block stored with the layout; nothing in the engine reads it.
        const Collection::Array<unsigned char>& GetExtraBytes() const { return _extra; }

        Collection::Array<Element> _elements;

    private:
        VertexLayoutData* _data;  // owned
        Collection::Array<unsigned char> _extra;
    };
}
