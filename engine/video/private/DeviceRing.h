#pragma once

// Private to the video layer. The ring of every live object of a class that has device memory (vertex buffers, index
// buffers, image buffers), through which the device drops and rebuilds that memory around a device reset. The ring
// is a circular doubly linked list through the objects' _next and _previous, entered at the class's first pointer
// (null when the ring is empty); it is changed and walked only under the device lock. A class in a ring befriends
// DeviceRing of itself.

#include "video/Device.h"

namespace Video
{
    template <typename Item>
    struct DeviceRing
    {
        // Joins at the end of the ring, just before the first item.
        static void Join(Item*& first, Item& item)
        {
            DeviceLock lock;
            if (first == nullptr)
            {
                item._next = &item;
                item._previous = &item;
                first = &item;
                return;
            }
            Item* last = first->_previous;
            item._next = first;
            item._previous = last;
            last->_next = &item;
            first->_previous = &item;
        }

        // Leaves the ring when linked; when the item was the first the next one becomes first, and when it was the
        // only one the ring is empty.
        static void Leave(Item*& first, Item& item)
        {
            DeviceLock lock;
            if (item._next == nullptr)
                return;
            if (item._next == &item)
            {
                first = nullptr;
            }
            else
            {
                if (first == &item)
                    first = item._next;
                item._previous->_next = item._next;
                item._next->_previous = item._previous;
            }
            item._next = nullptr;
            item._previous = nullptr;
        }

        // Visits every item once, from the first on.
        template <typename Visit>
        static void ForEach(Item* const& first, Visit visit)
        {
            DeviceLock lock;
            Item* item = first;
            if (item == nullptr)
                return;
            do
            {
                visit(*item);
                item = item->_next;
            } while (item != first);
        }
    };
}
