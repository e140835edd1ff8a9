#pragma once

// A glTF 2.0 model as the builder reads it: the JSON of a ".gltf" file (its buffers in files beside it or in
// base64 data URIs) or of a ".glb" file (its binary chunk as buffer 0), checked before anything is used. Every index
// a file gives (buffer views, accessors, nodes, meshes, skins, materials, samplers) is checked against the array it
// names, every accessor against its buffer view and every view against its buffer, and the node tree for cycles and
// nodes with two parents. Values are read through the accessors alone, which check what they read: floats that are
// not finite, indices not below the vertex count and times that do not ascend are the caller's to refuse with the
// accessor's pointer.
//
// A failure names what is wrong and where, as a JSON pointer into the file ("/accessors/3/count").

#include <cstdint>
#include <string>
#include <vector>

namespace DataBuilder
{
    struct GltfError
    {
        std::wstring what;
        std::string pointer;
    };

    class GltfFile
    {
    public:
        // Larger files (the model file and each buffer file) are refused.
        static constexpr uint64_t MaxFileBytes = 0x4000000;
        // A model's nodes become the mesh's nodes: the palette of a skinned mesh holds this many, and a model's
        // scene may have no more.
        static constexpr int32_t MaxNodes = 48;

        enum ComponentType : int32_t
        {
            Byte = 5120,
            UnsignedByte = 5121,
            Short = 5122,
            UnsignedShort = 5123,
            UnsignedInt = 5125,
            Float = 5126,
        };

        struct Accessor
        {
            int32_t view = -1;
            uint64_t offset = 0;  // from the start of the buffer
            uint32_t stride = 0;  // bytes from one element to the next
            int32_t componentType = Float;
            int32_t components = 1;
            uint64_t count = 0;
            bool normalized = false;
        };

        // Attribute accessors of one primitive; -1 where absent.
        struct Primitive
        {
            int32_t position = -1;
            int32_t normal = -1;
            int32_t texture = -1;
            int32_t color = -1;
            int32_t joints = -1;
            int32_t weights = -1;
            int32_t indices = -1;
            int32_t material = -1;
            std::string pointer;
        };

        struct Mesh
        {
            std::string name;
            std::vector<Primitive> primitives;
            // extras.distance: the camera distance below which the mesh's detail level is used; negative when absent.
            double distance = -1.0;
        };

        struct Node
        {
            std::string name;
            int32_t parent = -1;
            std::vector<int32_t> children;
            int32_t mesh = -1;
            int32_t skin = -1;
            double rotation[4] = {0.0, 0.0, 0.0, 1.0};  // x, y, z, w
            double translation[3] = {0.0, 0.0, 0.0};
        };

        struct Skin
        {
            std::vector<int32_t> joints;
            int32_t inverseBindMatrices = -1;
        };

        struct Channel
        {
            int32_t sampler = 0;
            int32_t node = 0;
            bool rotation = false;  // else translation
        };

        struct Sampler
        {
            int32_t input = 0;
            int32_t output = 0;
            bool step = false;  // else linear
        };

        struct Event
        {
            double time = 0.0;
            std::string name;
        };

        // One animation, with what its extras say: looping, the loop point (seconds), shared poses and events.
        struct Animation
        {
            std::string name;
            std::vector<Channel> channels;
            std::vector<Sampler> samplers;
            bool looping = false;
            double loopPoint = 0.0;
            // The root's forward movement in units a second, which the game moves the model by (node 0's keys).
            double rootSpeed = 0.0;
            bool instanced = false;
            int32_t instanceCount = 1;
            std::vector<Event> events;
            std::string pointer;
        };

        struct Scene
        {
            std::string name;
            std::vector<int32_t> nodes;
        };

        // Reads and checks the file at path (absolute); false with the error. files receives the other files it
        // read (buffer files), relative to the file's folder.
        bool Read(const std::wstring& path, std::vector<std::wstring>& files, GltfError& error);

        // An accessor's values as doubles, components per element, normalized integers scaled to 0..1 or -1..1.
        // Fails at the accessor when the components differ, or a float is not finite.
        bool ReadFloats(int32_t accessor, int32_t components, std::vector<double>& values, GltfError& error) const;
        // An accessor of unsigned integers (UNSIGNED_BYTE, UNSIGNED_SHORT or UNSIGNED_INT), components per element.
        bool ReadIntegers(int32_t accessor, int32_t components, std::vector<uint32_t>& values, GltfError& error) const;

        static std::string AccessorPointer(int32_t accessor) { return "/accessors/" + std::to_string(accessor); }

        std::vector<Accessor> accessors;
        std::vector<Mesh> meshes;
        std::vector<Node> nodes;
        std::vector<Skin> skins;
        std::vector<Animation> animations;
        std::vector<std::string> materials;
        std::vector<Scene> scenes;
        int32_t scene = 0;

    private:
        std::vector<std::vector<uint8_t>> _buffers;
        std::vector<int32_t> _viewBuffers;  // each view's buffer
    };
}
