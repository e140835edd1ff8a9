#pragma once

#include "collection/AvlTree.h"

namespace Collection
{
    template <typename T>
    struct SetKeyOf
    {
        using Key = T;
        static const T& Get(const T& entry) { return entry; }
    };

    // An ordered set of unique keys (order and equality from T's less-than). Iteration yields the keys in ascending
    // order; a key must not be changed through an iterator. Nodes come from the Allocator (see AvlTree).
    template <typename T, typename Allocator = DefaultAllocator>
    class Set : public AvlTree<T, SetKeyOf<T>, Allocator>
    {
        using Tree = AvlTree<T, SetKeyOf<T>, Allocator>;

    public:
        using Tree::Tree;
        using Entry = T;
        using typename Tree::Iterator;
        using typename Tree::ConstIterator;
        using typename Tree::Node;

        // Adds the key unless an equal one is present; the result points to the node holding it.
        Iterator Insert(const T& key) { return this->InsertNode(key); }
    };
}
