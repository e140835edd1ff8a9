#pragma once

// What a glTF model becomes in the game: the mesh, the animation group, the picking mesh, the point list and the
// edge mesh, as resource-writer descriptions. The resource pointers (the skins' material instances, the animations'
// events, the edge mesh's materials) are the caller's to fill in from the source that names them.
//
// Space: glTF's +Y up and +Z front become the game's +Z up and +Y front (x, y, z -> -x, z, y), a rotation, so that
// a model faces heading 0 as the editor shows it facing front. Node 0 of the mesh is the model's root: the scene's one
// root node when it has no transform of its own and no animation moves it, otherwise a root the compiler adds in
// front of the scene's nodes, so that the engine's root motion (node 0's keys) is the animation's own: its extras'
// rootSpeed forward (+y) a second, nothing without it.
//
// Vertices (see MeshInstance's decoding scales): int16 x, y, z in 1/512 units and 512; the normal as bytes
// (n + 1) x 127.5 and 0; the colour as B, G, R, A bytes (glTF's linear colour made sRGB); int16 u, v in 1/2048
// units. A rigid vertex then has 4 bytes of padding (24 bytes); a skinned one has its four node indices and four
// weight bytes summing to 255, then the mesh's node count and three zero bytes (32 bytes): the skinned program finds
// the instance's transform after that many bone matrices.
//
// Meshes named "<name>_lod<n>" make detail level n (the others level 0), each level's distance the "distance" of
// the extras of its first mesh. The mesh "pick" is drawn by no level: it makes the picking mesh, which otherwise is
// made from the least detailed level. Points are the scene's nodes that hold no mesh, have no children and move no
// skin, in the file's order, named as their node with any ".001"-style suffix an editor adds left out.

#include "data-builder/GltfFile.h"
#include "resource-writer/AnimationGroupWriter.h"
#include "resource-writer/EdgeMeshWriter.h"
#include "resource-writer/GraphicsMeshWriter.h"
#include "resource-writer/PickingMeshWriter.h"
#include "resource-writer/PointListWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace DataBuilder
{
    struct ModelOptions
    {
        std::string name;       // the mesh's and its level's name
        std::string file;       // the glTF file's name, the animations' source name
        std::string sceneName;  // empty: the file's default scene
        // Skin 0's glTF material names: a list's material index is its material's place here.
        std::vector<std::string> materials;
        // The names events may give, by index.
        std::vector<std::string> events;
        float rate = 30.0f;  // animation keys per second
        bool animations = false;
        bool edges = false;
    };

    struct ModelOutput
    {
        ResourceWriter::GraphicsMeshDescription mesh;
        ResourceWriter::AnimationGroupDescription animations;
        // Per animation, per event: the index of its name in the options' events.
        std::vector<std::vector<int32_t>> eventNames;
        ResourceWriter::PickingMeshDescription picking;
        ResourceWriter::PointListDescription points;
        ResourceWriter::EdgeMeshDescription edges;
    };

    // The largest vertex count of one list: a list's indices are 16-bit.
    constexpr uint32_t MaxModelListVertices = 65535;
    // The skinned vertex's byte holding the node count.
    constexpr int32_t SkinVertexNodeCountByte = 28;

    bool CompileModel(const GltfFile& file, const ModelOptions& options, ModelOutput& output, GltfError& error);
}
