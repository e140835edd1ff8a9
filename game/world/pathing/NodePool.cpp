/*
 * Hands out fixed-size nodes, first from the released ones, then from the unused tail of the
 * newest block, and adds a block when both are exhausted. It deals in raw memory only:
 * constructing and destroying what lives in a node is up to the user.
 */
#include "world/pathing/NodePool.h"

#include "system/MemoryAllocator.h"

namespace
{
    size_t RoundUp(size_t value, size_t alignment)
    {
        return (value + alignment - 1) / alignment * alignment;
    }
}

NodePool::NodePool(size_t nodeSize, size_t alignment)
    : _nodeSize(0), _alignment(alignment < alignof(void*) ? alignof(void*) : alignment), _headerSize(0),
      _blocks(nullptr), _freeNodes(nullptr), _unused(nullptr), _blockEnd(nullptr),
      _nextBlockNodes(FirstBlockNodes), _blockCount(0), _capacity(0)
{
    // Rounding the size keeps each following node aligned too: 20 bytes at alignment 8 become 24.
    _nodeSize = RoundUp(nodeSize < sizeof(void*) ? sizeof(void*) : nodeSize, _alignment);
    _headerSize = RoundUp(sizeof(void*), _alignment);
}

NodePool::~NodePool()
{
    void* block = _blocks;
    while (block != nullptr)
    {
        // The link lies inside the block, so it must be read before the block is freed.
        void* previous = *static_cast<void**>(block);
        System::MemoryAllocator::MemFree(block);
        block = previous;
    }
}

void* NodePool::Allocate()
{
    if (_freeNodes != nullptr)
    {
        void* node = _freeNodes;
        _freeNodes = *static_cast<void**>(node);
        return node;
    }
    if (_unused == _blockEnd)
        AddBlock();
    void* node = _unused;
    _unused += _nodeSize;
    return node;
}

void NodePool::Free(void* node)
{
    if (node == nullptr)
        return;
    *static_cast<void**>(node) = _freeNodes;
    _freeNodes = node;
}

void NodePool::AddBlock()
{
    // Allocate calls this only with the previous tail used up, so no node is lost when _unused
    // moves.
    const size_t size = _headerSize + _nodeSize * static_cast<size_t>(_nextBlockNodes);
    void* block = System::MemoryAllocator::MemAlloc(size, static_cast<int32_t>(_alignment));
    *static_cast<void**>(block) = _blocks;
    _blocks = block;
    _unused = static_cast<uint8_t*>(block) + _headerSize;
    _blockEnd = _unused + _nodeSize * static_cast<size_t>(_nextBlockNodes);
    _capacity += _nextBlockNodes;
    ++_blockCount;
    _nextBlockNodes *= 2;
}
