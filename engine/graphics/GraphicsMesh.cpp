/*
 * Loads, saves, checks and fills mesh data. Serialize takes both directions through one fixed
 * field order; when reading, SerializeLevel hands the renderer block that matches the device to
 * ReadRendererBlock, which fills the level's lists and buffers. Lists refer to skins and nodes
 * that come later in the stream, so IsUsable can compare them only once everything has been read.
 * Set and AddDetailLevel fill the same arrays from memory without that check, so their caller has
 * to keep its rules.
 */
#include "graphics/GraphicsMesh.h"

#include "graphics/MaterialInstance.h"
#include "graphics/NameLookup.h"
#include "io/Serializer.h"
#include "io/Stream.h"
#include "video/Device.h"
#include "video/ImageBuffer.h"
#include "video/StoredList.h"

namespace Graphics
{
    REFLECTED_TYPE_DEFINE(GraphicsMesh, Object::External);

    namespace
    {
        // Fewest stored bytes: a level (distance, an empty name's count, an absent image and two empty blocks), a
        // skin (its entry count), a skin entry (an absent reference).
        constexpr uint32_t MeshLevelStoredSize = 4 + 4 + 1 + 2 * 16;
        constexpr uint32_t MeshSkinStoredSize = 4;
        constexpr uint32_t MeshSkinEntryStoredSize = 1;

        // Whether first + count elements of elementBytes each lie within a buffer of bufferBytes.
        bool MeshRangeFits(int32_t first, int32_t count, int32_t elementBytes, int32_t bufferBytes)
        {
            // Negative values are refused before the sum, where they could cancel out: first -10
            // with count 20 would otherwise look like 10 elements.
            if (first < 0 || count < 0)
                return false;
            // The sum is widened to 64 bits because two large int32 values would overflow. With
            // 24-byte elements, first 10 and count 5 need 360 bytes: a buffer of 360 passes, one
            // of 359 does not.
            return (static_cast<int64_t>(first) + count) * elementBytes <= static_cast<int64_t>(bufferBytes);
        }
    }

    void GraphicsMesh::Node::Serialize(IO::Serializer& serializer)
    {
        serializer.Serialize(name);
        serializer.Serialize(parent);
        local.Serialize(serializer);
        inverseBind.Serialize(serializer);
    }

    void GraphicsMesh::TriangleList::Serialize(IO::Serializer& serializer)
    {
        serializer.Serialize(baseVertex);
        serializer.Serialize(vertexCount);
        serializer.Serialize(startIndex);
        serializer.Serialize(indexCount);
        serializer.Serialize(materialIndex);
        serializer.Serialize(nodeIndex);
    }

    GraphicsMesh::GraphicsMesh()
        : _firstVector(1.0f, 1.0f, 1.0f), _secondVector(-1.0f, -1.0f, -1.0f), _storedInt(1), _scale(1.0f),
          _maxDepthDistance(DefaultDistance)
    {
    }

    GraphicsMesh::~GraphicsMesh() {}

    const GraphicsMesh::MaterialList& GraphicsMesh::GetMaterialList() const
    {
        // Static, because the function returns a reference and the list must outlive the call.
        static const MaterialList meshNoMaterials;
        return _skins.GetCount() > 0 ? _skins[0] : meshNoMaterials;
    }

    System::String GraphicsMesh::GetSubMeshName() const
    {
        return _levels.GetCount() > 0 ? _levels[0].name : System::String();
    }

    int32_t GraphicsMesh::GetNodeIndexFromName(const wchar_t* name) const
    {
        return FindEntryByName(_nodes, [](const Node& node) -> const System::String& { return node.name; }, name);
    }

    bool GraphicsMesh::Serialize(IO::Stream& stream)
    {
        const bool reading = stream.GetDirection() == IO::Stream::DirectionRead;
        IO::Serializer serializer(stream, 0);
        if (reading)
        {
            // Emptied before anything is read, so a second load into the same object does not mix
            // with the levels, nodes and skins of the first.
            _levels.Clear();
            _nodes.Clear();
            _skins.Clear();
        }
        serializer.Serialize(_meshName);
        _firstVector.Serialize(serializer);
        _secondVector.Serialize(serializer);
        serializer.Serialize(_storedInt);
        serializer.Serialize(_scale);
        serializer.Serialize(_maxDepthDistance);

        int32_t levelCount = _levels.GetCount();
        if (!serializer.SerializeCount(levelCount, MeshLevelStoredSize, sizeof(DetailLevel)))
            return false;
        if (reading)
        {
            // Tested before the array is sized, so a refused count creates no levels: 16 passes,
            // 17 fails.
            if (levelCount > MaxDetailLevels)
            {
                serializer.SetFailed();
                return false;
            }
            _levels.SetCount(levelCount);
        }
        for (int32_t i = 0; i < levelCount && !serializer.HasFailed(); ++i)
            SerializeLevel(serializer, _levels[i]);

        int32_t skinCount = _skins.GetCount();
        if (!serializer.SerializeCount(skinCount, MeshSkinStoredSize, sizeof(MaterialList)))
            return false;
        if (reading)
            _skins.SetCount(skinCount);
        for (int32_t i = 0; i < skinCount && !serializer.HasFailed(); ++i)
            Video::SerializeList(serializer, _skins[i], MeshSkinEntryStoredSize);

        Video::SerializeList(serializer, _nodes, Node::StoredSize);
        _bounds.Serialize(serializer);

        // Runs only after a read without errors, since the check relies on complete arrays. A
        // refused mesh keeps what was read, so after a false result the contents must not be used.
        if (reading && !serializer.HasFailed() && !IsUsable())
            serializer.SetFailed();
        return !serializer.HasFailed();
    }

    void GraphicsMesh::SerializeLevel(IO::Serializer& serializer, DetailLevel& level)
    {
        serializer.Serialize(level.distance);
        serializer.Serialize(level.name);
        level.image.Serialize(serializer);
        if (serializer.GetDirection() != IO::Stream::DirectionRead || serializer.HasFailed())
            return;

        const Video::Device* device = Video::Device::Get();
        // Without a device, -1 matches no index: each block is skipped and the level keeps empty
        // lists and buffers, which IsUsable accepts.
        const int32_t current = device != nullptr ? device->GetInterfaceIndex() : -1;
        for (int32_t index = 0; index < Video::Device::InterfaceCount && !serializer.HasFailed(); ++index)
        {
            // The blocks follow one another in interface order, so an unwanted one must still be
            // opened and skipped for the next to start at the right place.
            IO::Serializer block(serializer.GetStream(), 0);
            if (index == current && !block.HasFailed())
                ReadRendererBlock(block, level);
            else
                block.Skip();
        }
    }

    void GraphicsMesh::ReadRendererBlock(IO::Serializer& block, DetailLevel& level)
    {
        Video::SerializeList(block, level.triangleLists, TriangleList::StoredSize);
        // Stops before the buffers are read. A count of 4096 is still accepted, as its indices 0
        // to 4095 fit the twelve bits of a sub index.
        if (!block.HasFailed() && level.triangleLists.GetCount() > MaxTriangleLists)
            block.SetFailed();
        if (block.HasFailed())
            return;
        level.indexBuffer.Serialize(block);
        level.vertexBuffer.Serialize(block);
        level.skinIndexBuffer.Serialize(block);
        level.skinVertexBuffer.Serialize(block);
        block.Serialize(level.maxInstances);
        // An out-of-range limit is corrected rather than refused: 0 becomes 1, 60 becomes 52 and
        // 20 stays.
        if (level.maxInstances < 1)
            level.maxInstances = 1;
        else if (level.maxInstances > MaxInstancesLimit)
            level.maxInstances = MaxInstancesLimit;
    }

    bool GraphicsMesh::IsUsable() const
    {
        if (_skins.GetCount() < 1)
            return false;
        // Starts at 1 because the root's parent is not checked. With each parent before its child
        // there can be no cycle, and one forward pass can build every transform from a finished
        // parent. Node 3 may hang from 0, 1 or 2, not from 3.
        for (int32_t i = 1; i < _nodes.GetCount(); ++i)
        {
            if (_nodes[i].parent < 0 || _nodes[i].parent >= i)
                return false;
        }
        // Any skin may be shown with any list, so the shortest one sets the limit: with skins of 5
        // and 3 materials, index 3 is refused although the first skin has it.
        int32_t fewestMaterials = _skins[0].GetCount();
        for (int32_t i = 1; i < _skins.GetCount(); ++i)
        {
            if (_skins[i].GetCount() < fewestMaterials)
                fewestMaterials = _skins[i].GetCount();
        }
        for (int32_t l = 0; l < _levels.GetCount(); ++l)
        {
            const DetailLevel& level = _levels[l];
            for (int32_t i = 0; i < level.triangleLists.GetCount(); ++i)
            {
                const TriangleList& list = level.triangleLists[i];
                if (list.materialIndex < 0 || list.materialIndex >= fewestMaterials)
                    return false;
                const bool skinned = list.IsSkinned();
                // The node limit matters only for skinned lists, which need a palette of all
                // nodes; a mesh of 60 nodes passes if its lists are all rigid. A rigid list's
                // index is already known to be 0 or more, so only its upper end is tested.
                if (skinned ? _nodes.GetCount() > MaxAnimatedNodes : list.nodeIndex >= _nodes.GetCount())
                    return false;
                const Video::VertexBuffer& vertices = skinned ? level.skinVertexBuffer : level.vertexBuffer;
                const Video::IndexBuffer& indices = skinned ? level.skinIndexBuffer : level.indexBuffer;
                if (!MeshRangeFits(list.baseVertex, list.vertexCount, skinned ? SkinVertexBytes : RigidVertexBytes,
                                   vertices.GetSize()) ||
                    !MeshRangeFits(list.startIndex, list.indexCount, IndexBytes, indices.GetSize()))
                    return false;
            }
        }
        return true;
    }

    bool GraphicsMesh::Set(int32_t count, const Object::ExternalPtr<MaterialInstance>* materials, int32_t nodeCount,
                           const Node* nodes, const Volume::Box& bounds)
    {
        _bounds = bounds;
        MaterialList skin;
        for (int32_t i = 0; i < count; ++i)
            skin.Add(materials[i]);
        // Built in a separate array so that the new skin gets index 0, the one GetMaterialList
        // returns by default. Existing skins move up by one, and calling Set again adds another
        // skin while nodes and bounds are replaced.
        Collection::Array<MaterialList> skins;
        skins.Add(skin);
        for (int32_t i = 0; i < _skins.GetCount(); ++i)
            skins.Add(_skins[i]);
        _skins = skins;
        _nodes.Clear();
        for (int32_t i = 0; i < nodeCount; ++i)
            _nodes.Add(nodes[i]);
        return true;
    }

    bool GraphicsMesh::AddDetailLevel(int32_t level, int32_t listCount, const TriangleList* lists, int32_t indexCount,
                                      unsigned short* indices, int32_t vertexCount, void* vertices,
                                      int32_t vertexStride, int32_t skinIndexCount, unsigned short* skinIndices,
                                      int32_t skinVertexCount, void* skinVertices, int32_t skinVertexStride,
                                      int32_t maxInstances)
    {
        // The level must already exist, as nothing here grows the array.
        DetailLevel& target = _levels[level];
        target.maxInstances = maxInstances;
        target.triangleLists.Clear();
        for (int32_t i = 0; i < listCount; ++i)
            target.triangleLists.Add(lists[i]);

        // Buffer sizes are in bytes: 300 indices take 600. In each pair below, Set runs only if
        // Create succeeded.
        const int32_t indexBytes = indexCount * IndexBytes;
        if (!target.indexBuffer.Create(indexBytes, false, nullptr) || !target.indexBuffer.Set(indexBytes, 0, indices))
            return false;
        const int32_t vertexBytes = vertexCount * vertexStride;
        if (!target.vertexBuffer.Create(vertexBytes, false, nullptr) ||
            !target.vertexBuffer.Set(vertexBytes, 0, vertices))
            return false;
        const int32_t skinIndexBytes = skinIndexCount * IndexBytes;
        if (!target.skinIndexBuffer.Create(skinIndexBytes, false, nullptr) ||
            !target.skinIndexBuffer.Set(skinIndexBytes, 0, skinIndices))
            return false;
        const int32_t skinVertexBytes = skinVertexCount * skinVertexStride;
        return target.skinVertexBuffer.Create(skinVertexBytes, false, nullptr) &&
               target.skinVertexBuffer.Set(skinVertexBytes, 0, skinVertices);
    }
}
