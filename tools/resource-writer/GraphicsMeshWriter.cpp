/*
 * Stores a graphics mesh as one outer block: general values, the detail levels, the skins, the
 * nodes and the bounds. Inside each level the renderer blocks go straight to the stream as nested
 * blocks, while the outer serializer stays open around them. A renderer block can be built from
 * its fields or copied from ready-made bytes. WriteGraphicsMesh puts the result in a compiled
 * file.
 */
#include "resource-writer/GraphicsMeshWriter.h"

#include "io/Serializer.h"
#include "resource-writer/CompiledFile.h"
#include "resource-writer/StoredValues.h"

namespace ResourceWriter
{
    namespace
    {
        // A static buffer's stored form: bool dynamic, i32 byte count, the bytes.
        void WriteMeshBuffer(IO::Serializer& serializer, const void* data, int32_t bytes)
        {
            WriteBool(serializer, false);
            WriteInt(serializer, bytes);
            // With zero bytes only the flag and the size are stored, and the data pointer is not
            // used.
            if (bytes > 0)
                serializer.SerializeBytes(bytes, const_cast<void*>(data));
        }

        void WriteMeshRendererBlock(IO::Stream& stream, const MeshRendererBlock& block)
        {
            // Replacement bytes stand in for the whole block, its framing included: they are
            // written raw, with no size in front, and the other fields of the block are ignored.
            if (block.replacement.GetCount() > 0)
            {
                stream.Write(block.replacement.GetCount(), block.replacement.GetData());
                return;
            }
            IO::Serializer serializer(stream, 0);
            WriteInt(serializer, block.lists.GetCount());
            for (int32_t i = 0; i < block.lists.GetCount(); ++i)
            {
                // Copied because the description is const; the copy is what gets serialized.
                Graphics::GraphicsMesh::TriangleList list = block.lists[i];
                list.Serialize(serializer);
            }
            // The helper expects bytes, so index counts are doubled at two bytes an index: 36
            // indices are stored as 72. The vertex arrays are passed with their plain count, which
            // is taken as bytes.
            WriteMeshBuffer(serializer, block.indices.GetData(), block.indices.GetCount() * 2);
            WriteMeshBuffer(serializer, block.vertices.GetData(), block.vertices.GetCount());
            WriteMeshBuffer(serializer, block.skinIndices.GetData(), block.skinIndices.GetCount() * 2);
            WriteMeshBuffer(serializer, block.skinVertices.GetData(), block.skinVertices.GetCount());
            WriteInt(serializer, block.maxInstances);
        }
    }

    void WriteGraphicsMeshData(IO::Stream& stream, const GraphicsMeshDescription& mesh)
    {
        // Must stay alive to the end of the function, since the renderer blocks below are written
        // inside this block.
        IO::Serializer serializer(stream, 0);
        WriteString(serializer, mesh.name);
        WriteVector(serializer, mesh.firstVector);
        WriteVector(serializer, mesh.secondVector);
        WriteInt(serializer, mesh.storedInt);
        WriteFloat(serializer, mesh.scale);
        WriteFloat(serializer, mesh.maxDepthDistance);
        WriteInt(serializer, mesh.levels.GetCount());
        for (int32_t i = 0; i < mesh.levels.GetCount(); ++i)
        {
            const MeshLevelDescription& level = mesh.levels[i];
            WriteFloat(serializer, level.distance);
            WriteString(serializer, level.name);
            WriteReference(serializer, level.image);
            // Takes the stream, not the serializer, because each renderer block opens a serializer
            // of its own. Their number is not stored, so the size of the interfaces array is part
            // of the format.
            for (const MeshRendererBlock& block : level.interfaces)
                WriteMeshRendererBlock(stream, block);
        }
        // A list of lists, with a count at both levels: skins of three and one references are
        // stored as 2, 3, three references, 1, one reference. An empty skin still stores its 0.
        WriteInt(serializer, mesh.skins.GetCount());
        for (int32_t i = 0; i < mesh.skins.GetCount(); ++i)
        {
            WriteInt(serializer, mesh.skins[i].GetCount());
            for (int32_t j = 0; j < mesh.skins[i].GetCount(); ++j)
                WriteReference(serializer, mesh.skins[i][j]);
        }
        WriteInt(serializer, mesh.nodes.GetCount());
        for (int32_t i = 0; i < mesh.nodes.GetCount(); ++i)
        {
            // Node writes its own fields, so the stored layout of a node is set by its Serialize
            // and not here.
            Graphics::GraphicsMesh::Node node = mesh.nodes[i];
            node.Serialize(serializer);
        }
        WriteVector(serializer, mesh.bounds.MinCorner());
        WriteVector(serializer, mesh.bounds.MaxCorner());
    }

    bool WriteGraphicsMesh(const System::Filename& file, const GraphicsMeshDescription& mesh)
    {
        CompiledFile compiled;
        if (!compiled.Create(file, Graphics::GraphicsMesh::TypeId(), Graphics::GraphicsMesh::FileVersion))
            return false;
        // The data goes inside the header block that Create left open, so it has to be complete
        // before Close.
        WriteGraphicsMeshData(compiled.GetStream(), mesh);
        return compiled.Close();
    }
}
