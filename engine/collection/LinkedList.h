/*
 * Keeps values in heap nodes linked both ways, with pointers to the first and last node and a
 * running count. The adds build a node with NewNode and then join it to an end, while single
 * removals go through RemoveNode, which unhooks the node before DeleteNode destroys the value and
 * gives back the block. An empty list has both end pointers null and a count of zero, and the adds
 * and RemoveNode keep these three in step. Iterators hold a bare node pointer, so they stay usable
 * while other nodes come and go.
 */
#pragma once

#include "collection/DefaultAllocator.h"

#include <cstdint>
#include <new>
#include <type_traits>

namespace Collection
{
    // A doubly linked list holding copies of its values, one allocator block per node. Adds and removes at either
    // end and removal of a known node are constant time; Remove of a value searches from the front.
    template <typename T, typename Allocator = DefaultAllocator>
    class LinkedList
    {
    public:
        struct Node
        {
            // The one member that NewNode constructs and DeleteNode destroys by hand; the two
            // links are plain pointers that are simply assigned.
            T value;
            Node* previous;
            Node* next;
        };

        // Walks the list front to back; an iterator without a node is the end. An iterator to a removed node must
        // not be used.
        template <bool IsConst>
        class BasicIterator
        {
        public:
            using NodeType = std::conditional_t<IsConst, const Node, Node>;
            using ValueType = std::conditional_t<IsConst, const T, T>;

            BasicIterator() : _node(nullptr) {}
            explicit BasicIterator(NodeType* node) : _node(node) {}
            // A mutable iterator converts to a read-only one.
            template <bool OtherConst, typename = std::enable_if_t<IsConst && !OtherConst>>
            BasicIterator(const BasicIterator<OtherConst>& other) : _node(other.GetNode())
            {
            }

            bool IsValid() const { return _node != nullptr; }
            // Needs a valid iterator, since it reads the current node. To remove while walking,
            // step past the node first, because RemoveNode frees it.
            void Next() { _node = _node->next; }

            ValueType& Get() const { return _node->value; }
            ValueType& operator*() const { return _node->value; }
            ValueType* operator->() const { return &_node->value; }

            NodeType* GetNode() const { return _node; }

            bool operator==(const BasicIterator& other) const { return _node == other._node; }
            bool operator!=(const BasicIterator& other) const { return _node != other._node; }

        private:
            NodeType* _node;
        };

        using Iterator = BasicIterator<false>;
        using ConstIterator = BasicIterator<true>;

        LinkedList() : _first(nullptr), _last(nullptr), _count(0) {}

        LinkedList(const LinkedList& source) : _first(nullptr), _last(nullptr), _count(0)
        {
            for (const Node* node = source._first; node != nullptr; node = node->next)
                AddLast(node->value);
        }

        ~LinkedList() { Clear(); }

        LinkedList& operator=(const LinkedList& source)
        {
            // Without this test a self-assignment would clear the very nodes it is about to copy.
            if (&source == this)
                return *this;
            Clear();
            for (const Node* node = source._first; node != nullptr; node = node->next)
                AddLast(node->value);
            return *this;
        }

        void Clear()
        {
            Node* node = _first;
            while (node != nullptr)
            {
                // The link has to be read before DeleteNode releases the block that holds it.
                Node* next = node->next;
                DeleteNode(node);
                node = next;
            }
            _first = nullptr;
            _last = nullptr;
            _count = 0;
        }

        Iterator AddLast(const T& value)
        {
            Node* node = NewNode(value);
            if (_last != nullptr)
            {
                // _last still names the old tail here; it moves to the new node after both links
                // are made.
                _last->next = node;
                node->previous = _last;
            }
            else
            {
                _first = node;
            }
            ++_count;
            _last = node;
            return Iterator(node);
        }

        Iterator AddFirst(const T& value)
        {
            Node* node = NewNode(value);
            if (_first != nullptr)
            {
                _first->previous = node;
                node->next = _first;
            }
            else
            {
                _last = node;
            }
            ++_count;
            _first = node;
            return Iterator(node);
        }

        // Removes the front-most node holding an equal value; later equal values stay.
        void Remove(const T& value)
        {
            for (Node* node = _first; node != nullptr; node = node->next)
            {
                if (node->value == value)
                {
                    // The value may be a reference into this very node, so it must not be read
                    // again once the node is gone; returning at once ensures that.
                    RemoveNode(node);
                    return;
                }
            }
        }

        // Unlinks and releases a node of this list.
        void RemoveNode(Node* node)
        {
            // The ends move first, while the node's own links are still intact. For a sole node
            // both tests hold and both ends become null.
            if (node == _first)
                _first = node->next;
            if (node == _last)
                _last = node->previous;
            if (node->previous != nullptr)
                node->previous->next = node->next;
            if (node->next != nullptr)
                node->next->previous = node->previous;
            node->previous = nullptr;
            node->next = nullptr;
            --_count;
            DeleteNode(node);
        }

        // The list must not be empty.
        T RemoveLast()
        {
            // Copied out before the node is destroyed, as the value lives inside it.
            T value(_last->value);
            RemoveNode(_last);
            return value;
        }

        Iterator GetFirst() { return Iterator(_first); }
        ConstIterator GetFirst() const { return ConstIterator(_first); }

        int32_t GetCount() const { return _count; }
        bool IsEmpty() const { return _count == 0; }

    private:
        static Node* NewNode(const T& value)
        {
            // The node's own alignment is passed on, so a T with wider alignment than the
            // allocator's default still gets a fitting address.
            void* block = Allocator::Allocate(sizeof(Node), static_cast<int32_t>(alignof(Node)));
            Node* node = static_cast<Node*>(block);
            new (static_cast<void*>(&node->value)) T(value);
            node->previous = nullptr;
            node->next = nullptr;
            return node;
        }

        static void DeleteNode(Node* node)
        {
            node->value.~T();
            Allocator::Free(node);
        }

        Node* _first;
        Node* _last;
        int32_t _count;
    };
}
