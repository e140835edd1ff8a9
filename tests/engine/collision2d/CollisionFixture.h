#pragma once

// Collision meshes and surfaces made from descriptions through their stored form, the way the engine reads them,
// and surfaces placed in the resource cache for meshes to point at.

#include "collision2d/CollisionMesh.h"
#include "collision2d/Surface.h"
#include "engine/io/StoredFormBytes.h"
#include "io/MemoryStream.h"
#include "math/Vector2.h"
#include "object/ExternalFactory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace CollisionFixture
{
    using Collision2D::CollisionMesh;
    using Collision2D::Surface;
    using Math::Vector2;
    using StoredForm::Bytes;

    struct ListDescription
    {
        int32_t value = 0;
        std::vector<CollisionMesh::Edge> edges;
        std::vector<CollisionMesh::Triangle> triangles;
    };

    // A mesh as it is stored; surfaces holds one path per list (empty for none) unless the test wants otherwise.
    struct MeshDescription
    {
        std::wstring firstText;
        std::wstring secondText;
        std::vector<Vector2> vertices;
        std::vector<Vector2> normals;
        std::vector<ListDescription> lists;
        std::vector<std::wstring> surfaces;

        // An edge from a to b with the normal n in the list (lists are added as needed), with vertices and a normal
        // of its own.
        MeshDescription& Edge(const Vector2& a, const Vector2& b, const Vector2& n, uint16_t corners = 0,
                              size_t list = 0)
        {
            const uint16_t first = Vertex(a);
            const uint16_t second = Vertex(b);
            normals.push_back(n);
            List(list).edges.push_back(
                CollisionMesh::Edge{first, second, static_cast<uint16_t>(normals.size() - 1), corners});
            return *this;
        }

        MeshDescription& Triangle(const Vector2& a, const Vector2& b, const Vector2& c, size_t list = 0)
        {
            const uint16_t first = Vertex(a);
            const uint16_t second = Vertex(b);
            const uint16_t third = Vertex(c);
            List(list).triangles.push_back(CollisionMesh::Triangle{{first, second, third}});
            return *this;
        }

        MeshDescription& WithSurface(size_t list, const std::wstring& path)
        {
            List(list);
            surfaces[list] = path;
            return *this;
        }

        uint16_t Vertex(const Vector2& v)
        {
            vertices.push_back(v);
            return static_cast<uint16_t>(vertices.size() - 1);
        }

        ListDescription& List(size_t list)
        {
            while (lists.size() <= list)
            {
                lists.emplace_back();
                surfaces.emplace_back();
            }
            return lists[list];
        }
    };

    inline Bytes U16s(std::initializer_list<uint16_t> values)
    {
        Bytes out;
        for (uint16_t value : values)
        {
            out.push_back(static_cast<uint8_t>(value));
            out.push_back(static_cast<uint8_t>(value >> 8));
        }
        return out;
    }

    // The string form: 0 for the empty string.
    inline Bytes StoredText(const std::wstring& text) { return text.empty() ? StoredForm::I32(0) : StoredForm::Text(text.c_str()); }

    // A surface pointer in the path form: absent, or present with its path.
    inline Bytes StoredPointer(const std::wstring& path)
    {
        return path.empty() ? Bytes{0} : StoredForm::Concat({Bytes{1}, StoredForm::Text(path.c_str())});
    }

    inline Bytes StoredVectors(const std::vector<Vector2>& vectors)
    {
        Bytes out = StoredForm::I32(static_cast<int32_t>(vectors.size()));
        for (const Vector2& v : vectors)
            out = StoredForm::Concat({out, StoredForm::Floats({v.AsFloat2()[0], v.AsFloat2()[1]})});
        return out;
    }

    // The body of a mesh's block, field by field.
    inline Bytes Payload(const MeshDescription& mesh)
    {
        using namespace StoredForm;
        Bytes out = Concat({StoredText(mesh.firstText), StoredText(mesh.secondText), StoredVectors(mesh.vertices),
                            StoredVectors(mesh.normals), I32(static_cast<int32_t>(mesh.lists.size()))});
        for (const ListDescription& list : mesh.lists)
        {
            out = Concat({out, I32(list.value), I32(static_cast<int32_t>(list.edges.size()))});
            for (const CollisionMesh::Edge& edge : list.edges)
                out = Concat({out, U16s({edge.first, edge.second, edge.normal, edge.corners})});
            out = Concat({out, I32(static_cast<int32_t>(list.triangles.size()))});
            for (const CollisionMesh::Triangle& triangle : list.triangles)
                out = Concat({out, U16s({triangle.vertices[0], triangle.vertices[1], triangle.vertices[2]})});
        }
        out = Concat({out, I32(static_cast<int32_t>(mesh.surfaces.size()))});
        for (const std::wstring& path : mesh.surfaces)
            out = Concat({out, StoredPointer(path)});
        return out;
    }

    inline Bytes Data(const MeshDescription& mesh) { return StoredForm::Block(Payload(mesh)); }

    // Reads the bytes into the resource; the result of its Serialize.
    inline bool Read(Object::External& resource, Bytes bytes)
    {
        IO::MemoryStream stream;
        stream.Open(bytes.data(), static_cast<int32_t>(bytes.size()));
        return resource.Serialize(stream);
    }

    // The stored form the resource writes.
    inline Bytes Saved(Object::External& resource)
    {
        IO::MemoryStream stream;
        stream.Create(1 << 20);
        EXPECT_TRUE(resource.Serialize(stream));
        return Bytes(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    }

    // Fills the mesh from the description; a test fails when the mesh refuses it.
    inline void Make(CollisionMesh& mesh, const MeshDescription& description)
    {
        ASSERT_TRUE(Read(mesh, Data(description)));
    }

    inline Bytes SurfaceData(uint32_t flags, uint32_t color, uint32_t mask)
    {
        return StoredForm::Block(StoredForm::Concat({StoredForm::U32(flags), StoredForm::U32(color), StoredForm::U32(mask)}));
    }

    // Surfaces held by the resource cache under a load bit of the test's own, released with everything the bit
    // holds when the test ends.
    struct CachedSurfaces : testing::Test
    {
        Object::ExternalFactory* cache = nullptr;
        int32_t bit = -1;

        void SetUp() override
        {
            cache = Object::ExternalFactory::Get();
            ASSERT_NE(nullptr, cache);
            bit = cache->AquireLoadBit();
            ASSERT_GE(bit, 0);
            cache->SetLoadBit(bit);
        }

        void TearDown() override
        {
            cache->SetLoadBit(bit);
            cache->Clean();
            cache->ReleaseLoadBit(bit);
            cache->SetLoadBit(0);
        }

        // The cache path of a surface name: "Collision\name.srf" with its identifier.
        std::wstring PathOf(const wchar_t* name) const
        {
            const System::Filename path =
                cache->ExpandRelativePath(System::Filename((std::wstring(L"Collision\\") + name + L".srf").c_str()), true);
            return std::wstring(static_cast<const wchar_t*>(path));
        }

        // A surface in the cache; its path is PathOf(name).
        Surface* AddSurface(const wchar_t* name, uint32_t mask, uint32_t flags = 0, uint32_t color = 0)
        {
            Surface* surface = new Surface();
            EXPECT_TRUE(Read(*surface, SurfaceData(flags, color, mask)));
            surface->SetPath(System::Filename(PathOf(name).c_str()));
            cache->Add(surface);
            return surface;
        }
    };
}
