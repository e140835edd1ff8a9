#pragma once

#include <cstddef>
#include <cstdint>

// Equal-sized nodes for one container, handed out from a few large blocks instead of one heap block each. The first
// block holds 16 nodes and every further block twice as many as the one before; a released node goes to a free list
// and is handed out again first. The blocks form a chain through their first word and are returned to the engine heap
// only when the pool is destroyed, so a container that empties and fills again takes no heap lock after warming up.
//
// Used from one thread at a time: the pool has no lock of its own.
class NodePool
{
public:
    static constexpr int32_t FirstBlockNodes = 16;

    // Nodes of nodeSize bytes (at least a pointer's worth: a free node holds the free list's link) aligned to
    // alignment.
    NodePool(size_t nodeSize, size_t alignment);
    ~NodePool();
    NodePool(const NodePool&) = delete;
    NodePool& operator=(const NodePool&) = delete;

    void* Allocate();
    // Takes back a node of this pool; null is ignored.
    void Free(void* node);

    // Blocks taken from the heap so far, and the nodes they hold together.
    int32_t GetBlockCount() const { return _blockCount; }
    int32_t GetCapacity() const { return _capacity; }

private:
    void AddBlock();

    size_t _nodeSize;
    size_t _alignment;
    size_t _headerSize;  // the chain link in front of a block's nodes, rounded up to the alignment
    void* _blocks;       // the newest block; each block's first word points to the one before
    void* _freeNodes;    // released nodes; each one's first word points to the next
    uint8_t* _unused;    // the newest block's nodes not handed out yet, up to _blockEnd
    uint8_t* _blockEnd;
    int32_t _nextBlockNodes;
    int32_t _blockCount;
    int32_t _capacity;
};

// The node allocator of a collection whose nodes come from a NodePool (see Collection::AvlTree). Every request must
// be for the pool's node size.
struct NodePoolAllocator
{
    NodePool* pool = nullptr;

    void* Allocate(size_t size, int32_t alignment) { return pool->Allocate(); }
    void Free(void* node) { pool->Free(node); }
};
