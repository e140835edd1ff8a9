#pragma once

#include "world/pathing/NodePool.h"

#include <cstdint>
#include <new>

// A first-in first-out queue whose nodes (value, next, previous) come from a NodePool of its own, kept for the life
// of the queue: a flood fill that runs again and again takes no heap lock once the pool has grown. T must be
// trivially destructible. Used from one thread at a time.
template <typename T>
class PooledQueue
{
public:
    struct Node
    {
        T value;
        Node* next;
        Node* previous;
    };

    PooledQueue() : _pool(sizeof(Node), alignof(Node)), _first(nullptr), _last(nullptr), _count(0) {}
    ~PooledQueue() { Clear(); }
    PooledQueue(const PooledQueue&) = delete;
    PooledQueue& operator=(const PooledQueue&) = delete;

    // Appends at the back.
    void Push(const T& value)
    {
        Node* node = new (_pool.Allocate()) Node{value, nullptr, _last};
        if (_last != nullptr)
            _last->next = node;
        else
            _first = node;
        _last = node;
        ++_count;
    }

    // Takes the oldest value and returns its node to the pool. The queue must not be empty.
    T Pop()
    {
        Node* node = _first;
        T value = node->value;
        _first = node->next;
        if (_first != nullptr)
            _first->previous = nullptr;
        else
            _last = nullptr;
        --_count;
        _pool.Free(node);
        return value;
    }

    // Every node goes back to the pool.
    void Clear()
    {
        while (_first != nullptr)
            Pop();
    }

    bool IsEmpty() const { return _first == nullptr; }
    int32_t GetCount() const { return _count; }
    const NodePool& GetPool() const { return _pool; }

private:
    NodePool _pool;
    Node* _first;
    Node* _last;
    int32_t _count;
};
