#include "ui/LayoutDescription.h"

#include "io/Serializer.h"
#include "io/Stream.h"
#include "ui/Dialog.h"
#include "ui/LayoutElement.h"

#include <algorithm>

namespace UI
{
    REFLECTED_TYPE_DEFINE(LayoutDescription, ElementDescription);

    void LayoutDescription::LayoutItem::Serialize(IO::Serializer& serializer)
    {
        if (!serializer.HasFailed())
            description.Serialize(serializer);
        serializer.SerializeString(name);
        serializer.SerializeString(horizontalAnchor);
        serializer.SerializeString(verticalAnchor);
        serializer.Serialize(horizontalMode);
        serializer.Serialize(verticalMode);
        serializer.Serialize(xOffset);
        serializer.Serialize(yOffset);
        serializer.Serialize(keepSpace);
    }

    LayoutDescription::~LayoutDescription() {}

    bool LayoutDescription::Serialize(IO::Stream& stream)
    {
        if (!ElementDescription::Serialize(stream))
            return false;
        IO::Serializer serializer(stream, 0);
        if (serializer.GetDirection() == IO::Stream::DirectionRead)
            _items.SetCount(0);
        serializer.SerializeArray(_items);
        return !serializer.HasFailed();
    }

    Object::External* LayoutDescription::Reconstruct()
    {
        this->~LayoutDescription();
        return new (this) LayoutDescription();
    }

    void LayoutDescription::Destruct() { this->~LayoutDescription(); }

    Object::External* LayoutDescription::Construct() { return new (this) LayoutDescription(); }

    namespace
    {
        constexpr int32_t LayoutNotPlaced = -1;

        // The items grouped by name, so that "the first placed item of this name" is found at once however many
        // items there are: each name has a group, and each group keeps its first item (in item order) placed so far.
        class LayoutNameGroups
        {
        public:
            explicit LayoutNameGroups(const Collection::Array<LayoutDescription::LayoutItem>& items) : _items(items)
            {
                const int32_t count = items.GetCount();
                _sorted.SetCount(count);
                for (int32_t i = 0; i < count; ++i)
                    _sorted[i] = i;
                // Within one name, item order.
                std::sort(_sorted.GetData(), _sorted.GetData() + count, [&items](int32_t a, int32_t b) {
                    return items[a].name < items[b].name || (!(items[b].name < items[a].name) && a < b);
                });
                _groupOf.SetCount(count, LayoutNotPlaced);
                for (int32_t k = 0; k < count; ++k)
                {
                    const bool sameAsBefore = k > 0 && items[_sorted[k]].name == items[_sorted[k - 1]].name;
                    _groupOf[_sorted[k]] = sameAsBefore ? _groupOf[_sorted[k - 1]] : _sorted[k];
                }
                _firstPlaced.SetCount(count, LayoutNotPlaced);
            }

            // The group of the items with that name; -1 when no item has it.
            int32_t GroupOfName(const System::String& name) const
            {
                const int32_t* first = _sorted.GetData();
                const int32_t* last = first + _sorted.GetCount();
                const int32_t* found = std::lower_bound(
                    first, last, name, [this](int32_t item, const System::String& key) { return _items[item].name < key; });
                return found != last && _items[*found].name == name ? _groupOf[*found] : LayoutNotPlaced;
            }

            void Placed(int32_t item)
            {
                int32_t& first = _firstPlaced[_groupOf[item]];
                if (first == LayoutNotPlaced || item < first)
                    first = item;
            }

            // The first item of the group placed so far, or -1.
            int32_t FirstPlaced(int32_t group) const { return group >= 0 ? _firstPlaced[group] : LayoutNotPlaced; }

        private:
            const Collection::Array<LayoutDescription::LayoutItem>& _items;
            Collection::Array<int32_t> _sorted;       // item indexes by name
            Collection::Array<int32_t> _groupOf;      // per item: its group, the first item of its name
            Collection::Array<int32_t> _firstPlaced;  // per group
        };
    }

    Element* LayoutDescription::CreateInstance(const Dialog* dialog) const
    {
        LayoutElement* layout = new LayoutElement();
        if (layout == nullptr)
            return nullptr;
        ElementDescription::CreateInstance(layout);

        const int32_t count = _items.GetCount();
        LayoutNameGroups groups(_items);
        Collection::Array<int32_t> childOf;  // per item: its child index once placed
        childOf.SetCount(count, LayoutNotPlaced);
        auto place = [&](int32_t item, int32_t horizontalAnchor, int32_t verticalAnchor) {
            const LayoutItem& source = _items[item];
            LayoutElement::ChildRecord record;
            record.horizontalMode = source.horizontalMode;
            record.verticalMode = source.verticalMode;
            record.horizontalAnchor = horizontalAnchor;
            record.verticalAnchor = verticalAnchor;
            record.xOffset = source.xOffset;
            record.yOffset = source.yOffset;
            record.keepSpace = source.keepSpace;
            childOf[item] = layout->ChildCount();
            layout->AddLayoutChild(dialog != nullptr ? dialog->CreateElement(source.description) : nullptr, record);
            groups.Placed(item);
        };

        // First the items that need no anchor.
        for (int32_t i = 0; i < count; ++i)
        {
            const LayoutItem& item = _items[i];
            if ((item.horizontalMode == HorizontalOffset && item.verticalMode == VerticalOffset) ||
                (item.horizontalAnchor.IsEmpty() && item.verticalAnchor.IsEmpty()))
                place(i, -1, -1);
        }

        // Then passes in item order over the rest, each placing the items whose anchors are placed, until a pass
        // places nothing: what is left names no item or anchors in a circle, and is left out.
        Collection::Array<int32_t> horizontalGroup;
        Collection::Array<int32_t> verticalGroup;
        horizontalGroup.SetCount(count, LayoutNotPlaced);
        verticalGroup.SetCount(count, LayoutNotPlaced);
        Collection::Array<int32_t> waiting;
        for (int32_t i = 0; i < count; ++i)
        {
            if (childOf[i] != LayoutNotPlaced)
                continue;
            const LayoutItem& item = _items[i];
            if (item.horizontalMode != HorizontalOffset && !item.horizontalAnchor.IsEmpty())
                horizontalGroup[i] = groups.GroupOfName(item.horizontalAnchor);
            if (item.verticalMode != VerticalOffset && !item.verticalAnchor.IsEmpty())
                verticalGroup[i] = groups.GroupOfName(item.verticalAnchor);
            waiting.Add(i);
        }
        // The item itself is never the anchor found: it is not placed while its anchors are resolved.
        auto resolve = [&](const System::String& name, uint32_t mode, int32_t group, int32_t& anchor) {
            anchor = -1;
            if (mode == HorizontalOffset || name.IsEmpty())
                return true;
            const int32_t first = groups.FirstPlaced(group);
            if (first == LayoutNotPlaced)
                return false;
            anchor = childOf[first];
            return true;
        };
        bool placedAny = true;
        while (waiting.GetCount() > 0 && placedAny)
        {
            placedAny = false;
            int32_t kept = 0;
            for (int32_t k = 0; k < waiting.GetCount(); ++k)
            {
                const int32_t i = waiting[k];
                const LayoutItem& item = _items[i];
                int32_t horizontalAnchor = -1, verticalAnchor = -1;
                if (resolve(item.horizontalAnchor, item.horizontalMode, horizontalGroup[i], horizontalAnchor) &&
                    resolve(item.verticalAnchor, item.verticalMode, verticalGroup[i], verticalAnchor))
                {
                    place(i, horizontalAnchor, verticalAnchor);
                    placedAny = true;
                }
                else
                    waiting[kept++] = i;
            }
            waiting.SetCount(kept);
        }
        return layout;
    }
}
