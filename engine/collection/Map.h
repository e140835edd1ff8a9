#pragma once

#include "collection/AvlTree.h"

namespace Collection
{
    // One entry of a map: the key and its value, stored together in the node.
    template <typename K, typename V>
    struct MapEntry
    {
        K key;
        V value;

        // The stored form of an entry: the key, then the value, each by its own stored form.
        template <IO::SerializerType S>
        void Serialize(S& serializer)
        {
            serializer.Serialize(key);
            serializer.Serialize(value);
        }
    };

    template <typename K, typename V>
    struct MapKeyOf
    {
        using Key = K;
        static const K& Get(const MapEntry<K, V>& entry) { return entry.key; }
    };

    // An ordered map of unique keys (order and equality from K's less-than). Iteration yields MapEntry records in
    // ascending key order; the key of an entry must not be changed through an iterator.
    template <typename K, typename V>
    class Map : public AvlTree<MapEntry<K, V>, MapKeyOf<K, V>>
    {
        using Tree = AvlTree<MapEntry<K, V>, MapKeyOf<K, V>>;

    public:
        using Entry = MapEntry<K, V>;
        using typename Tree::Iterator;
        using typename Tree::ConstIterator;
        using typename Tree::Node;

        // Adds the pair unless the key is present; a present key keeps its value. To set a value either way, assign
        // it through the returned iterator.
        Iterator Insert(const K& key, const V& value) { return this->InsertWith(key, key, value); }
    };
}
