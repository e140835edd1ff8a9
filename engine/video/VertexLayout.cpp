/*
 * Fills a vertex layout's element list, from a stored block or from code, and hands it to the
 * platform companion. Both routes end in PlatformCreate, which comes last because the companion
 * works from the finished _elements. The same Serialize functions read and write, the serializer's
 * direction deciding which, so the order of calls in them is the stored format.
 */
#include "video/VertexLayout.h"

#include "io/Serializer.h"
#include "video/Companion.h"
#include "video/StoredList.h"
#include "video/VideoData.h"

namespace Video
{
    REFLECTED_TYPE_DEFINE(VertexLayout, Object::External);

    namespace
    {
        // An element's fewest stored bytes: an empty name's count and five 32-bit values.
        constexpr uint32_t ElementStoredSize = 4 + 5 * 4;
    }

    // The calls must keep this order, or layouts already stored are read into the wrong fields. An
    // element with an empty name takes 4 + 5 * 4 = 24 bytes, the ElementStoredSize given to
    // SerializeList; a new field here must raise that constant too.
    void VertexLayout::Element::Serialize(IO::Serializer& serializer)
    {
        serializer.Serialize(name);
        serializer.Serialize(stream);
        serializer.Serialize(offset);
        serializer.Serialize(usage);
        serializer.Serialize(usageIndex);
        serializer.Serialize(format);
    }

    VertexLayout::VertexLayout() : _data(nullptr) { PlatformConstruct(); }

    VertexLayout::~VertexLayout() { PlatformDestruct(); }

    bool VertexLayout::Compile(const System::Filename&) { return true; }

    bool VertexLayout::Serialize(IO::Stream& stream)
    {
        // Declared outside the inner scope because the serializer, which knows the direction, is
        // gone by the time the flag is tested. When writing it stays false and the companion is
        // left as it is.
        bool read = false;
        {
            IO::Serializer serializer(stream, 0);
            SerializeList(serializer, _elements, ElementStoredSize);
            PlatformSerialize(serializer);
            if (serializer.HasFailed())
                return false;
            read = serializer.GetDirection() == IO::Stream::DirectionRead;
        }
        // The block is closed (its end marker checked) before the companion sees the elements.
        if (read)
            PlatformCreate();
        return true;
    }

    // Appends to whatever the list already holds. The companion hears nothing of the new element
    // until EndAdd.
    void VertexLayout::Add(int32_t stream, int32_t offset, Usage usage, int32_t usageIndex, Format format)
    {
        Element element;
        element.stream = stream;
        element.offset = offset;
        element.usage = usage;
        element.usageIndex = usageIndex;
        element.format = format;
        _elements.Add(element);
    }

    void VertexLayout::EndAdd() { PlatformCreate(); }

    int32_t VertexLayout::GetStreamCount() const
    {
        // Starting at 0 gives an empty layout one stream. Gaps count too: elements on streams 0
        // and 2 give 3, although nothing reads stream 1.
        int32_t largest = 0;
        for (int32_t i = 0; i < _elements.GetCount(); ++i)
        {
            if (_elements[i].stream > largest)
                largest = _elements[i].stream;
        }
        return largest + 1;
    }

    bool VertexLayout::operator==(const VertexLayout& other) const
    {
        if (_elements.GetCount() != other._elements.GetCount())
            return false;
        // Position matters: the same elements added in another order compare unequal. The count
        // check above keeps the index valid in both lists.
        for (int32_t i = 0; i < _elements.GetCount(); ++i)
        {
            const Element& a = _elements[i];
            const Element& b = other._elements[i];
            if (!(a.name == b.name) || a.usage != b.usage || a.usageIndex != b.usageIndex)
                return false;
        }
        return true;
    }

    void VertexLayout::Bind() { ForwardToCompanion(_data, &VertexLayoutData::Bind); }

    void VertexLayout::PlatformSerialize(IO::Serializer& serializer) { serializer.Serialize(_extra); }
}
