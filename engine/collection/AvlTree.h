#pragma once

#include "collection/DefaultAllocator.h"
#include "io/SerializerType.h"

#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

namespace Collection
{
    // The three-way form of a key's order, from its less-than alone: -1 when a < b, 1 when b < a, 0 otherwise.
    template <typename T>
    inline int32_t Compare(const T& a, const T& b)
    {
        if (a < b)
            return -1;
        if (b < a)
            return 1;
        return 0;
    }

    // The height-balanced search tree under Map and Set: unique keys ordered by the key type's less-than, parent
    // links so that iteration needs no stack. KeyOf supplies the key type (KeyOf::Key) and the key of an entry
    // (KeyOf::Get). Two keys are equal when neither is less than the other.
    //
    // Every insert and removal recomputes heights and balances from the changed node up to the root.
    //
    // Nodes come from the Allocator (Allocate(size, alignment) and Free(pointer)), the engine heap by default. A tree
    // may be given an allocator object of its own, a node pool say, which must outlive the tree's nodes; a copy of a
    // tree takes its nodes from the source's allocator, an assigned tree keeps its own.
    template <typename Entry, typename KeyOf, typename Allocator = DefaultAllocator>
    class AvlTree
    {
    public:
        using Key = typename KeyOf::Key;

        struct Node
        {
            Entry entry;
            Node* parent;
            Node* left;     // smaller keys
            Node* right;    // larger keys
            int16_t balance;  // height of the right side minus height of the left side
            int16_t height;   // links on the longest downward path; 0 for a leaf
        };

        // Walks the entries in ascending key order; an iterator without a node is the end. An iterator to a removed
        // node must not be used.
        template <bool IsConst>
        class BasicIterator
        {
        public:
            using NodeType = std::conditional_t<IsConst, const Node, Node>;
            using EntryType = std::conditional_t<IsConst, const Entry, Entry>;

            BasicIterator() : _node(nullptr) {}
            explicit BasicIterator(NodeType* node) : _node(node) {}
            // A mutable iterator converts to a read-only one.
            template <bool OtherConst, typename = std::enable_if_t<IsConst && !OtherConst>>
            BasicIterator(const BasicIterator<OtherConst>& other) : _node(other.GetNode())
            {
            }

            bool IsValid() const { return _node != nullptr; }

            // To the next larger key; the end after the largest.
            void Next()
            {
                if (_node->right != nullptr)
                {
                    _node = _node->right;
                    while (_node->left != nullptr)
                        _node = _node->left;
                    return;
                }
                while (_node->parent != nullptr && _node == _node->parent->right)
                    _node = _node->parent;
                _node = _node->parent;
            }

            EntryType& Get() const { return _node->entry; }
            EntryType& operator*() const { return _node->entry; }
            EntryType* operator->() const { return &_node->entry; }

            NodeType* GetNode() const { return _node; }

            bool operator==(const BasicIterator& other) const { return _node == other._node; }
            bool operator!=(const BasicIterator& other) const { return _node != other._node; }

        private:
            NodeType* _node;
        };

        using Iterator = BasicIterator<false>;
        using ConstIterator = BasicIterator<true>;

        AvlTree() : _root(nullptr), _count(0), _allocator() {}

        explicit AvlTree(const Allocator& allocator) : _root(nullptr), _count(0), _allocator(allocator) {}

        AvlTree(const AvlTree& source) : _root(nullptr), _count(0), _allocator(source._allocator)
        {
            if (source._root != nullptr)
                _root = CopyNodes(source._root);
            _count = source._count;
        }

        ~AvlTree() { Clear(); }

        AvlTree& operator=(const AvlTree& source)
        {
            if (&source == this)
                return *this;
            if (_root != nullptr)
                Clear();
            if (source._root != nullptr)
                _root = CopyNodes(source._root);
            _count = source._count;
            return *this;
        }

        // Destroys every entry; each node is released after both of its subtrees.
        void Clear()
        {
            if (_root != nullptr)
                DestroyNodes(_root);
            _root = nullptr;
            _count = 0;
        }

        // Adds a copy of the entry unless an equal key is present (the present entry then stays as it is). Either
        // way the result points to the node holding the key.
        Iterator InsertNode(const Entry& entry) { return InsertWith(KeyOf::Get(entry), entry); }

        Iterator Find(const Key& key) { return Iterator(FindNode(key)); }
        ConstIterator Find(const Key& key) const { return ConstIterator(FindNode(key)); }

        // Removes a node of this tree; its place is taken by the next smaller key when it has two children.
        void Remove(Node* node)
        {
            --_count;
            Node* start;
            if (node->left != nullptr && node->right != nullptr)
            {
                Node* replacement = node->left;
                while (replacement->right != nullptr)
                    replacement = replacement->right;

                if (replacement != node->left)
                {
                    Node* replacementParent = replacement->parent;
                    replacementParent->right = replacement->left;
                    if (replacement->left != nullptr)
                        replacement->left->parent = replacementParent;
                    replacement->left = node->left;
                    UpdateHeight(replacementParent);
                    start = replacementParent;
                }
                else
                {
                    start = replacement;
                }
                replacement->right = node->right;
                if (replacement->left != nullptr)
                    replacement->left->parent = replacement;
                replacement->right->parent = replacement;
                ReplaceChild(node, replacement);
            }
            else if (node->right != nullptr)
            {
                start = node->right;
                ReplaceChild(node, node->right);
            }
            else
            {
                start = node->left != nullptr ? node->left : node->parent;
                ReplaceChild(node, node->left);
            }
            DeleteNode(node);
            if (start != nullptr)
                Rebalance(start);
        }

        void RemoveKey(const Key& key)
        {
            Node* node = FindNode(key);
            if (node != nullptr)
                Remove(node);
        }

        Iterator GetFirst() { return Iterator(Leftmost(_root)); }
        ConstIterator GetFirst() const { return ConstIterator(Leftmost(_root)); }
        Iterator GetLast() { return Iterator(Rightmost(_root)); }
        ConstIterator GetLast() const { return ConstIterator(Rightmost(_root)); }

        int32_t GetCount() const { return _count; }
        bool IsEmpty() const { return _count == 0; }

        // The tree's shape, for diagnostics and tests.
        const Node* GetRoot() const { return _root; }

        // The stored form of a map or a set: the count as an i32, then every entry in ascending key order by its
        // own stored form. Reading inserts each entry read into what the container holds already; an entry whose
        // key is present is dropped. A count the block cannot hold, or an entry that cannot be read, fails the read
        // and inserts nothing more.
        template <IO::SerializerType S>
        void Serialize(S& serializer)
        {
            using Direction = decltype(serializer.GetDirection());
            int32_t count = _count;
            // Every entry takes at least one byte of the block and a node of the heap.
            if (!serializer.SerializeCount(count, 1, sizeof(Node)))
                return;
            if (serializer.GetDirection() == Direction::DirectionWrite)
            {
                for (Iterator entry = GetFirst(); entry.IsValid(); entry.Next())
                    serializer.Serialize(entry.Get());
                return;
            }
            for (int32_t i = 0; i < count; ++i)
            {
                Entry entry{};
                serializer.Serialize(entry);
                if (serializer.HasFailed())
                    return;
                InsertNode(entry);
            }
        }

    protected:
        // The insert walk; the entry is built from args only when the key is new. One less-than per level: the walk
        // goes left while key < node key and right otherwise, remembering the last node it passed on the right.
        // That node is the only one that can hold an equal key.
        template <typename... Args>
        Iterator InsertWith(const Key& key, const Args&... args)
        {
            if (_root == nullptr)
            {
                _root = NewNode(nullptr, args...);
                _count = 1;
                return Iterator(_root);
            }

            Node* parent = nullptr;
            Node* node = _root;
            Node* candidate = nullptr;
            bool goLeft = false;
            while (node != nullptr)
            {
                parent = node;
                goLeft = key < KeyOf::Get(node->entry);
                if (goLeft)
                {
                    node = node->left;
                }
                else
                {
                    candidate = node;
                    node = node->right;
                }
            }
            if (candidate != nullptr && !(KeyOf::Get(candidate->entry) < key))
                return Iterator(candidate);

            Node* created = NewNode(parent, args...);
            if (goLeft)
                parent->left = created;
            else
                parent->right = created;
            Rebalance(parent);
            ++_count;
            return Iterator(created);
        }

    private:
        Node* FindNode(const Key& key) const
        {
            Node* node = _root;
            Node* candidate = nullptr;
            while (node != nullptr)
            {
                if (key < KeyOf::Get(node->entry))
                {
                    node = node->left;
                }
                else
                {
                    candidate = node;
                    node = node->right;
                }
            }
            if (candidate != nullptr && !(KeyOf::Get(candidate->entry) < key))
                return candidate;
            return nullptr;
        }

        static Node* Leftmost(Node* node)
        {
            if (node != nullptr)
                while (node->left != nullptr)
                    node = node->left;
            return node;
        }

        static Node* Rightmost(Node* node)
        {
            if (node != nullptr)
                while (node->right != nullptr)
                    node = node->right;
            return node;
        }

        template <typename... Args>
        Node* NewNode(Node* parent, const Args&... args)
        {
            void* block = _allocator.Allocate(sizeof(Node), static_cast<int32_t>(alignof(Node)));
            Node* node = static_cast<Node*>(block);
            if constexpr (sizeof...(Args) == 1)
                new (static_cast<void*>(&node->entry)) Entry(args...);
            else
                new (static_cast<void*>(&node->entry)) Entry{args...};
            node->parent = parent;
            node->left = nullptr;
            node->right = nullptr;
            node->balance = 0;
            node->height = 0;
            return node;
        }

        void DeleteNode(Node* node)
        {
            node->entry.~Entry();
            _allocator.Free(node);
        }

        void DestroyNodes(Node* node)
        {
            if (node == nullptr)
                return;
            DestroyNodes(node->left);
            DestroyNodes(node->right);
            DeleteNode(node);
        }

        // Same shape, heights and balances as the source; no rebalancing.
        Node* CopyNodes(const Node* node)
        {
            Node* copy = NewNode(nullptr, node->entry);
            copy->height = node->height;
            copy->balance = node->balance;
            if (node->left != nullptr)
            {
                copy->left = CopyNodes(node->left);
                copy->left->parent = copy;
            }
            if (node->right != nullptr)
            {
                copy->right = CopyNodes(node->right);
                copy->right->parent = copy;
            }
            return copy;
        }

        // Puts child (possibly null) in node's place under node's parent, or as the root.
        void ReplaceChild(Node* node, Node* child)
        {
            Node* parent = node->parent;
            if (child != nullptr)
                child->parent = parent;
            if (parent == nullptr)
                _root = child;
            else if (parent->left == node)
                parent->left = child;
            else
                parent->right = child;
        }

        static void UpdateHeight(Node* node)
        {
            int32_t left = node->left != nullptr ? node->left->height + 1 : 0;
            int32_t right = node->right != nullptr ? node->right->height + 1 : 0;
            node->balance = static_cast<int16_t>(right - left);
            node->height = static_cast<int16_t>(left > right ? left : right);
        }

        // The right child rises.
        void RotateLeft(Node* node)
        {
            Node* child = node->right;
            ReplaceChild(node, child);
            node->right = child->left;
            if (child->left != nullptr)
                child->left->parent = node;
            child->left = node;
            node->parent = child;
            UpdateHeight(node);
            if (child->right != nullptr)
                UpdateHeight(child->right);
            UpdateHeight(child);
        }

        // The left child rises.
        void RotateRight(Node* node)
        {
            Node* child = node->left;
            ReplaceChild(node, child);
            node->left = child->right;
            if (child->right != nullptr)
                child->right->parent = node;
            child->right = node;
            node->parent = child;
            UpdateHeight(node);
            if (child->left != nullptr)
                UpdateHeight(child->left);
            UpdateHeight(child);
        }

        void BalanceNode(Node* node)
        {
            if (node->balance > 1 && node->right != nullptr)
            {
                if (node->right->balance < 0)
                    RotateRight(node->right);
                RotateLeft(node);
            }
            if (node->balance < -1 && node->left != nullptr)
            {
                if (node->left->balance > 0)
                    RotateLeft(node->left);
                RotateRight(node);
            }
        }

        // From start up to the root, always to the root. Each step's parent is taken before its rotation, so the
        // walk goes on with the parent of the subtree that the node headed.
        void Rebalance(Node* start)
        {
            for (Node* node = start; node != nullptr;)
            {
                Node* parent = node->parent;
                UpdateHeight(node);
                BalanceNode(node);
                node = parent;
            }
        }

        Node* _root;
        int32_t _count;
        // Takes no room when the allocator has no state (the engine heap's).
        [[no_unique_address]] Allocator _allocator;
    };
}
