// The graphics resources: materials, material instances, particle systems, meshes, animation groups and edge
// meshes.
#include "data-builder/Families.h"
#include "data-builder/Maker.h"
#include "data-builder/SkyDome.h"
#include "graphics/AnimationEvent.h"
#include "graphics/AnimationGroup.h"
#include "graphics/EdgeMesh.h"
#include "graphics/GraphicsMesh.h"
#include "graphics/Material.h"
#include "graphics/MaterialInstance.h"
#include "graphics/ParticleSystem.h"
#include "io/MemoryStream.h"
#include "resource-writer/AnimationGroupWriter.h"
#include "resource-writer/EdgeMeshWriter.h"
#include "resource-writer/GraphicsMeshWriter.h"
#include "resource-writer/MaterialResourceWriter.h"
#include "resource-writer/ParticleWriter.h"
#include "video/ImageBuffer.h"
#include "video/PixelProgram.h"
#include "video/RenderState.h"
#include "video/VertexLayout.h"
#include "video/VertexProgram.h"

#include <array>
#include <climits>
#include <cmath>
#include <cwctype>
#include <string>

namespace DataBuilder
{
    namespace
    {
        // The largest material type: the renderer's type mask has 32 bits.
        constexpr int32_t MaxMaterialType = 31;
        // The number of floats read for one material constant.
        constexpr int32_t ConstantComponents = 4;
        constexpr int32_t VectorComponents = 3;

        // Writes the recipe's class block through the resource writer. The classes keep their fields to themselves
        // (they are filled only by reading a compiled file), so the writer composes the same bytes from the
        // description.
        template <typename Description, typename Resource>
        class WrittenRecipe : public Recipe
        {
        public:
            // A plain function pointer: a class derived from this one hands its writer function to
            // the constructor, and no virtual call is needed for the writing itself.
            typedef void (*WriteData)(IO::Stream&, const Description&);

            explicit WrittenRecipe(WriteData write) : _write(write) {}

            bool Make(Maker& maker, const std::wstring& file) override
            {
                // Must run before the writer, which reads the paths from the description. Until
                // this call the description has everything but the targets of its pointers.
                Complete();
                return maker.WriteCompiled(file, Resource::TypeId(), Resource::FileVersion, line,
                                           [&](IO::Stream& stream) { _write(stream, description); });
            }

            // Filled by the family's Describe, except for the paths that Complete adds.
            Description description;

        protected:
            // Puts the resolved pointers' paths into the description.
            virtual void Complete() = 0;

        private:
            WriteData _write;
        };

        // Keeps the pointer numbers of a material's passes next to the description until Make asks
        // for their paths.
        class MaterialRecipe : public WrittenRecipe<ResourceWriter::MaterialDescription, Graphics::Material>
        {
        public:
            MaterialRecipe() : WrittenRecipe(ResourceWriter::WriteMaterialData) {}

            // Per pass: vertex layout, vertex program, pixel program, render state.
            std::vector<std::array<int32_t, 4>> passes;

        protected:
            void Complete() override
            {
                // The description's passes are created only here, one for each entry noted by the
                // family, so the description has none before Make.
                description.passes.SetCount(static_cast<int32_t>(passes.size()));
                for (size_t i = 0; i < passes.size(); ++i)
                {
                    ResourceWriter::MaterialPassDescription& pass = description.passes[static_cast<int32_t>(i)];
                    // The positions 0 to 3 must match the order in which MaterialFamily::Describe
                    // lists the four pointers; swapping two there would put a path into the wrong
                    // field here.
                    pass.vertexLayout = GetTargetPath(passes[i][0]);
                    pass.vertexProgram = GetTargetPath(passes[i][1]);
                    pass.pixelProgram = GetTargetPath(passes[i][2]);
                    pass.renderState = GetTargetPath(passes[i][3]);
                }
            }
        };

        // Textures and constants go straight into the description; the material and the images
        // wait here as pointer numbers.
        class MaterialInstanceRecipe
            : public WrittenRecipe<ResourceWriter::MaterialInstanceDescription, Graphics::MaterialInstance>
        {
        public:
            MaterialInstanceRecipe() : WrittenRecipe(ResourceWriter::WriteMaterialInstanceData) {}

            int32_t material = -1;
            // Runs in step with the description's textures: entry i is the image of texture i.
            std::vector<int32_t> images;  // one per texture

        protected:
            void Complete() override
            {
                description.material = GetTargetPath(material);
                // The textures already exist, with their names, so only the image is set. The
                // index is good because Describe adds to both lists in the same branch.
                for (size_t i = 0; i < images.size(); ++i)
                    description.textures[static_cast<int32_t>(i)].image = GetTargetPath(images[i]);
            }
        };

        // Reads the type and the <Pass> children. The order of the passes in the source is the
        // order in the compiled material.
        class MaterialFamily : public Family
        {
        public:
            MaterialFamily() : Family(L"Material", 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<MaterialRecipe>();
                // The range 0 to 31 makes the cast to unsigned harmless and keeps the type a valid
                // bit number in a 32-bit mask.
                recipe->description.type = static_cast<uint32_t>(element.Int(L"type", 0, 0, MaxMaterialType));
                for (SourceElement& child : element.Children())
                {
                    if (std::wstring(child.GetName()) != L"Pass")
                    {
                        // The failure is reported through the parent, and the child's own Finish
                        // is skipped since nothing in it was read.
                        element.FailUnknownChild(child);
                        continue;
                    }
                    // The four pointers stand in the order that MaterialRecipe::Complete expects.
                    // A braced list is evaluated from left to right, so they are also requested in
                    // this order.
                    recipe->passes.push_back({child.Pointer(L"vertexLayout", Video::VertexLayout::TypeId(), *recipe),
                                              child.Pointer(L"vertexProgram", Video::VertexProgram::TypeId(), *recipe),
                                              child.Pointer(L"pixelProgram", Video::PixelProgram::TypeId(), *recipe),
                                              child.Pointer(L"renderState", Video::RenderState::TypeId(), *recipe)});
                    child.Finish();
                }
                element.Finish();
                return recipe;
            }
        };

        // Reads the material and a mixed run of <Texture> and <Constant> children, which may stand
        // in any order; each kind keeps its own sequence.
        class MaterialInstanceFamily : public Family
        {
        public:
            MaterialInstanceFamily() : Family(L"MaterialInstance", 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<MaterialInstanceRecipe>();
                recipe->material = element.Pointer(L"material", Graphics::Material::TypeId(), *recipe);
                for (SourceElement& child : element.Children())
                {
                    std::wstring name = child.GetName();
                    if (name == L"Texture")
                    {
                        ResourceWriter::MaterialTextureDescription texture;
                        texture.name = System::String(child.Text(L"name").c_str());
                        // The image number and the texture are added together, so their indices
                        // agree. For the children Texture, Constant, Texture the images have
                        // entries 0 and 1 and so do the textures, whatever stands between them.
                        recipe->images.push_back(child.Pointer(L"image", Video::ImageBuffer::TypeId(), *recipe));
                        recipe->description.textures.Add(texture);
                    }
                    else if (name == L"Constant")
                    {
                        ResourceWriter::MaterialConstantDescription constant;
                        constant.name = System::String(child.Text(L"name").c_str());
                        // The value is read into the constant's own array, so an absent attribute
                        // leaves what the description starts with.
                        child.Floats(L"value", constant.value, ConstantComponents);
                        recipe->description.constants.Add(constant);
                    }
                    else
                    {
                        element.FailUnknownChild(child);
                        continue;
                    }
                    child.Finish();
                }
                element.Finish();
                return recipe;
            }
        };

        // Only the material has to wait for Make; the other settings are final once Describe
        // returns.
        class ParticleSystemRecipe
            : public WrittenRecipe<ResourceWriter::ParticleSystemDescription, Graphics::ParticleSystem>
        {
        public:
            ParticleSystemRecipe() : WrittenRecipe(ResourceWriter::WriteParticleSystemData) {}

            int32_t material = -1;

        protected:
            void Complete() override { description.material = GetTargetPath(material); }
        };

        // Reads most parameters through tables that pair an attribute's name with a member of
        // Parameters. A new float, vector or time needs one more row and no more code.
        class ParticleSystemFamily : public Family
        {
        public:
            ParticleSystemFamily() : Family(L"ParticleSystem", 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                typedef Graphics::ParticleSystem::Parameters Parameters;
                struct FloatField
                {
                    const wchar_t* name;
                    // A pointer to a member, not to an object: the same static table serves each
                    // recipe, and the loops apply it to that recipe's parameters.
                    float Parameters::*field;
                };
                struct VectorField
                {
                    const wchar_t* name;
                    Math::Vector3 Parameters::*field;
                };
                // Times are written in seconds.
                struct TimeField
                {
                    const wchar_t* name;
                    // Kept apart from the floats because the number read has to be made into a
                    // System::Time.
                    System::Time Parameters::*field;
                };
                // The tables are static, so they are built once, at the first particle system, and
                // shared by later ones.
                static const FloatField floats[] = {
                    {L"initialRate", &Parameters::initialRate},
                    {L"rateChange", &Parameters::rateChange},
                    {L"rateChangeScale", &Parameters::rateChangeScale},
                    {L"spawnBoxSize", &Parameters::spawnBoxSize},
                    {L"headingSpread", &Parameters::headingSpread},
                    {L"elevationSpread", &Parameters::elevationSpread},
                    {L"speed", &Parameters::speed},
                    {L"speedSpread", &Parameters::speedSpread},
                    {L"accelerationScale", &Parameters::accelerationScale},
                    {L"velocityDamping", &Parameters::velocityDamping},
                    {L"initialRotation", &Parameters::initialRotation},
                    {L"rotationSpread", &Parameters::rotationSpread},
                    {L"spinSpeed", &Parameters::spinSpeed},
                    {L"spinSpeedSpread", &Parameters::spinSpeedSpread},
                    {L"spinAcceleration", &Parameters::spinAcceleration},
                    {L"spinDamping", &Parameters::spinDamping},
                    {L"lifetime", &Parameters::lifetime},
                    {L"lifetimeSpread", &Parameters::lifetimeSpread},
                    {L"accelerationWeight", &Parameters::accelerationWeight},
                    {L"size", &Parameters::size},
                    {L"sizeSpread", &Parameters::sizeSpread},
                    {L"growthAcceleration", &Parameters::growthAcceleration},
                    {L"growthDamping", &Parameters::growthDamping},
                    {L"colorBlendStart", &Parameters::colorBlendStart},
                    {L"colorBlendEnd", &Parameters::colorBlendEnd},
                };
                static const VectorField vectors[] = {{L"emissionAxis", &Parameters::emissionAxis},
                                                      {L"spawnBoxScale", &Parameters::spawnBoxScale},
                                                      {L"acceleration", &Parameters::acceleration}};
                static const TimeField times[] = {{L"emissionDuration", &Parameters::emissionDuration},
                                                  {L"fadeInTime", &Parameters::fadeInTime},
                                                  {L"fadeOutTime", &Parameters::fadeOutTime}};

                auto recipe = std::make_unique<ParticleSystemRecipe>();
                ResourceWriter::ParticleSystemDescription& system = recipe->description;
                // Read before stateCount, whose lower bound depends on it: an instanced system
                // needs at least 1 state, any other may have 0.
                system.instanced = element.Bool(L"instanced", system.instanced);
                system.stateCount =
                    element.Int(L"stateCount", system.stateCount, system.instanced ? 1 : 0,
                                Graphics::Particle::MaxStateCount);
                system.capacity = element.Int(L"capacity", system.capacity, 0, Graphics::Particle::MaxCapacity);
                // The attribute is called "material" but must name a material instance, not a
                // material.
                recipe->material = element.Pointer(L"material", Graphics::MaterialInstance::TypeId(), *recipe);
                // A reference into the recipe's description; the loops below write straight into
                // what will be stored.
                Parameters& parameters = system.parameters;
                // The value already in the parameters is the fallback, so the defaults stay in one
                // place, the Parameters type.
                for (const FloatField& field : floats)
                    parameters.*field.field = element.Float(field.name, parameters.*field.field);
                for (const VectorField& field : vectors)
                {
                    float* values = (parameters.*field.field).AsFloat3();
                    // The vector's current values go into a local array first. When the attribute
                    // is absent the array is unchanged, and the vector is built again from the
                    // same three numbers.
                    float read[VectorComponents] = {values[0], values[1], values[2]};
                    element.Floats(field.name, read, VectorComponents);
                    parameters.*field.field = Math::Vector3(read[0], read[1], read[2]);
                }
                for (const TimeField& field : times)
                {
                    // An absent time is left alone, so its default is not turned into a float and
                    // back.
                    if (element.Has(field.name))
                        parameters.*field.field = System::Time(element.Float(field.name, 0.0f));
                }
                parameters.startColor = element.Unsigned(L"startColor", parameters.startColor);
                parameters.endColor = element.Unsigned(L"endColor", parameters.endColor);
                element.Finish();
                return recipe;
            }
        };

        // A rotation "x y z w" (the identity when absent) and a translation "x y z".
        Math::Transform ReadMeshTransform(SourceElement& element, const wchar_t* rotationName,
                                          const wchar_t* translationName)
        {
            // The last component is w, so 0 0 0 1 is the rotation that turns nothing. With both
            // attributes absent the result leaves points where they are.
            float rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
            float translation[VectorComponents] = {0.0f, 0.0f, 0.0f};
            element.Floats(rotationName, rotation, 4);
            element.Floats(translationName, translation, VectorComponents);
            return Math::Transform(Math::Quaternion(rotation[0], rotation[1], rotation[2], rotation[3]),
                                   Math::Vector3(translation[0], translation[1], translation[2]));
        }

        // Reads three numbers, or returns the fallback when the attribute is absent. Callers pass
        // the description's current value to keep its default.
        Math::Vector3 ReadMeshVector(SourceElement& element, const wchar_t* name, const Math::Vector3& fallback)
        {
            float values[VectorComponents] = {fallback.AsFloat3()[0], fallback.AsFloat3()[1], fallback.AsFloat3()[2]};
            element.Floats(name, values, VectorComponents);
            return Math::Vector3(values[0], values[1], values[2]);
        }

        // 16-bit indices written as numbers separated by blanks or commas.
        Collection::Array<uint16_t> ReadMeshIndices(SourceElement& element, const wchar_t* name)
        {
            // Walks the text once: blanks and commas are skipped, then a run of digits becomes one
            // index. An empty text gives an empty list, which a mesh may have.
            Collection::Array<uint16_t> indices;
            const std::wstring text = element.Text(name);
            size_t at = 0;
            while (at < text.size())
            {
                // Separators are skipped one by one, so several in a row or at the end are
                // accepted: "0, 1,,2" gives 0, 1 and 2.
                if (std::iswspace(text[at]) || text[at] == L',')
                {
                    ++at;
                    continue;
                }
                size_t end = at;
                uint32_t value = 0;
                // The loop stops as soon as the value passes 65535, so a long row of digits cannot
                // overflow: the largest value it can reach is 65535 * 10 + 9 = 655359.
                while (end < text.size() && text[end] >= L'0' && text[end] <= L'9' && value <= 0xFFFF)
                    value = value * 10 + static_cast<uint32_t>(text[end++] - L'0');
                // Three things are refused: no digit at all, as in "-1"; a number too large, as in
                // "65536"; and digits that run into something else, as in "12x".
                if (end == at || value > 0xFFFF || (end < text.size() && !std::iswspace(text[end]) && text[end] != L','))
                {
                    element.FailAttribute(name, L"indices are whole numbers from 0 to 65535");
                    // The indices read so far are dropped, so the caller gets either the whole
                    // list or an empty one.
                    return Collection::Array<uint16_t>();
                }
                indices.Add(static_cast<uint16_t>(value));
                at = end;
            }
            return indices;
        }

        // Reads a vertex buffer and checks that it holds whole vertices. With 32 bytes a vertex,
        // 96 bytes are three vertices, while 100 leave 4 over and fail. No bytes at all pass.
        Collection::Array<uint8_t> ReadMeshBytes(SourceElement& element, const wchar_t* name, int32_t vertexBytes)
        {
            Collection::Array<uint8_t> bytes;
            // Copies into the engine's array type, which the writer's descriptions use.
            for (uint8_t byte : element.Bytes(name))
                bytes.Add(byte);
            if (bytes.GetCount() % vertexBytes != 0)
                element.FailAttribute(name, L"a vertex takes " + std::to_wstring(vertexBytes) + L" bytes");
            return bytes;
        }

        // The meshes' pointers come in two shapes: a list of material instances for each skin and
        // one image for each level.
        class GraphicsMeshRecipe : public WrittenRecipe<ResourceWriter::GraphicsMeshDescription, Graphics::GraphicsMesh>
        {
        public:
            GraphicsMeshRecipe() : WrittenRecipe(ResourceWriter::WriteGraphicsMeshData) {}

            // The outer index is the skin and the inner one the material index that triangle lists
            // use.
            std::vector<std::vector<int32_t>> skins;  // material instances
            std::vector<int32_t> images;              // one per level

        protected:
            void Complete() override
            {
                // The skins are made here from the pointer lists; the levels exist already and
                // only get their images.
                description.skins.SetCount(static_cast<int32_t>(skins.size()));
                for (size_t i = 0; i < skins.size(); ++i)
                {
                    Collection::Array<System::Filename>& skin = description.skins[static_cast<int32_t>(i)];
                    // Skins may differ in length, so each is sized by its own list.
                    skin.SetCount(static_cast<int32_t>(skins[i].size()));
                    for (size_t j = 0; j < skins[i].size(); ++j)
                        skin[static_cast<int32_t>(j)] = GetTargetPath(skins[i][j]);
                }
                // Describe adds one image number and one level for each <Level>, so index i means
                // the same level in both lists.
                for (size_t i = 0; i < images.size(); ++i)
                    description.levels[static_cast<int32_t>(i)].image = GetTargetPath(images[i]);
            }
        };

        // Every level's renderer blocks hold the same lists and buffers. A source the engine would refuse fails
        // where it says what does not fit.
        class GraphicsMeshFamily : public Family
        {
        public:
            GraphicsMeshFamily() : Family(L"GraphicsMesh", 1) {}

            // Works in two passes: the children are read first, noting the triangle lists and
            // their source lines, then the lists are checked against the nodes, skins and buffers.
            // A <Level> may therefore stand before the <Node> or <Skin> it relies on.
            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                typedef Graphics::GraphicsMesh Mesh;
                auto recipe = std::make_unique<GraphicsMeshRecipe>();
                ResourceWriter::GraphicsMeshDescription& mesh = recipe->description;
                mesh.name = System::String(element.Text(L"name").c_str());
                mesh.firstVector = ReadMeshVector(element, L"firstVector", mesh.firstVector);
                mesh.secondVector = ReadMeshVector(element, L"secondVector", mesh.secondVector);
                mesh.storedInt = element.Int(L"storedInt", mesh.storedInt, INT_MIN, INT_MAX);
                mesh.scale = element.Float(L"scale", mesh.scale);
                mesh.maxDepthDistance = element.Float(L"maxDepthDistance", mesh.maxDepthDistance);
                // Each corner falls back to the matching corner of the description's own box, so
                // one can be given without the other.
                mesh.bounds = Volume::Box(ReadMeshVector(element, L"boundsMin", mesh.bounds.MinCorner()),
                                          ReadMeshVector(element, L"boundsMax", mesh.bounds.MaxCorner()));

                // Lists are checked once the nodes and skins are known.
                struct ListSource
                {
                    // A place in the arrays and not a pointer, since levels and lists are still
                    // being added and may move. The line lets a later failure point at the source
                    // of the list.
                    int32_t level;
                    int32_t list;
                    int32_t line;
                };
                std::vector<ListSource> lists;
                for (SourceElement& child : element.Children())
                {
                    const std::wstring name = child.GetName();
                    if (name == L"Node")
                    {
                        const int32_t index = mesh.nodes.GetCount();
                        Mesh::Node node;
                        node.name = System::String(child.Text(L"name").c_str());
                        // A node's parent must come before it, so the tree can have no cycle and
                        // can be worked out in one pass from the front. Node 2 takes 0 or 1 and
                        // falls back to 1, the node just before it. Node 0 has no node before it,
                        // so its number is free and falls back to -1.
                        node.parent = child.Int(L"parent", index - 1, index == 0 ? INT_MIN : 0,
                                                index == 0 ? INT_MAX : index - 1);
                        // Both transforms are the identity when their attributes are absent. The
                        // inverse bind is taken as written and not worked out from the local
                        // transforms.
                        node.local = ReadMeshTransform(child, L"rotation", L"translation");
                        node.inverseBind = ReadMeshTransform(child, L"inverseRotation", L"inverseTranslation");
                        mesh.nodes.Add(node);
                    }
                    else if (name == L"Skin")
                    {
                        // The skin is added before its children are read, so that back() below is
                        // this skin. One without a <Material> stays as an empty list, and then no
                        // material index can be valid for the mesh.
                        recipe->skins.emplace_back();
                        for (SourceElement& material : child.Children())
                        {
                            if (std::wstring(material.GetName()) != L"Material")
                            {
                                child.FailUnknownChild(material);
                                continue;
                            }
                            // The position among the <Material> children is the index that a
                            // list's \"material\" refers to.
                            recipe->skins.back().push_back(
                                material.Pointer(L"instance", Graphics::MaterialInstance::TypeId(), *recipe));
                            material.Finish();
                        }
                    }
                    else if (name == L"Level")
                    {
                        // Checked before this level is added, so a count equal to the limit means
                        // one too many. The message spells the number out and has to change along
                        // with the constant.
                        if (mesh.levels.GetCount() == Mesh::MaxDetailLevels)
                            child.Fail(child.GetLine(), L"a mesh has at most 16 levels");
                        ResourceWriter::MeshLevelDescription level;
                        level.name = System::String(child.Text(L"name").c_str());
                        level.distance = child.Float(L"distance", level.distance);
                        recipe->images.push_back(child.Pointer(L"image", Video::ImageBuffer::TypeId(), *recipe));
                        // Only the first renderer's block is filled from the source; the others
                        // are copied from it at the end of this branch.
                        ResourceWriter::MeshRendererBlock& block = level.interfaces[0];
                        block.maxInstances = child.Int(L"maxInstances", 1, 1, Mesh::MaxInstancesLimit);
                        // The rigid and the skinned vertices have different sizes in bytes, so
                        // they are kept in two buffers with index lists of their own.
                        block.vertices = ReadMeshBytes(child, L"vertices", Mesh::RigidVertexBytes);
                        block.indices = ReadMeshIndices(child, L"indices");
                        // A dome the builder makes: its vertices and indices, drawn as one list of material 0 on
                        // node 0.
                        if (child.Has(L"dome"))
                        {
                            // Starts as zeros, which the radius test below refuses, so a \"dome\"
                            // whose numbers could not be read makes no geometry.
                            float dome[3] = {0.0f, 0.0f, 0.0f};
                            child.Floats(L"dome", dome, 3);
                            // Rings and segments are read as floats and cut to whole numbers;
                            // comparing them with the floats again below refuses fractions, since
                            // 8.5 becomes 8.
                            const int32_t rings = static_cast<int32_t>(dome[1]);
                            const int32_t segments = static_cast<int32_t>(dome[2]);
                            // The radius test is written as a negated range so that a value that
                            // is not a number fails too. \"100 8 32\" passes; \"100 8 30\" fails
                            // because 30 is not a multiple of 4.
                            if (!(dome[0] > 0.0f && dome[0] <= MaxSkyDomeRadius) || rings < 1 ||
                                rings > MaxSkyDomeRings || static_cast<float>(rings) != dome[1] || segments < 4 ||
                                segments > MaxSkyDomeSegments || segments % 4 != 0 ||
                                static_cast<float>(segments) != dome[2])
                                child.FailAttribute(L"dome", L"\"radius rings segments\": a radius up to 1000, 1 to 64 "
                                                             L"rings and a multiple of 4 up to 256 segments");
                            else if (block.vertices.GetCount() > 0 || block.indices.GetCount() > 0)
                                child.FailAttribute(L"dome", L"a dome takes the place of the level's vertices");
                            else
                            {
                                // The buffers are known to be empty here, so the list that follows
                                // can start at 0 and take in everything the dome adds.
                                MakeSkyDome(dome[0], rings, segments, block.vertices, block.indices);
                                Mesh::TriangleList list;
                                list.baseVertex = 0;
                                // The buffer is counted in bytes and the list in vertices.
                                list.vertexCount = block.vertices.GetCount() / Mesh::RigidVertexBytes;
                                list.startIndex = 0;
                                list.indexCount = block.indices.GetCount();
                                list.materialIndex = 0;
                                list.nodeIndex = 0;
                                // The level and the list are added after this, so their present
                                // counts are the indices they are about to get. The dome's list
                                // has no element of its own and reports the level's line.
                                lists.push_back(
                                    ListSource{mesh.levels.GetCount(), block.lists.GetCount(), child.GetLine()});
                                // Added before the <List> children are read, so a dome's list
                                // comes first in its level.
                                block.lists.Add(list);
                            }
                        }
                        // Read outside the dome's branch: a dome takes the place of the rigid
                        // buffers only.
                        block.skinVertices = ReadMeshBytes(child, L"skinVertices", Mesh::SkinVertexBytes);
                        block.skinIndices = ReadMeshIndices(child, L"skinIndices");
                        for (SourceElement& item : child.Children())
                        {
                            if (std::wstring(item.GetName()) != L"List")
                            {
                                child.FailUnknownChild(item);
                                continue;
                            }
                            // Looks at the lists gathered so far, a dome's included. The number in
                            // the message has to follow the constant.
                            if (block.lists.GetCount() == Mesh::MaxTriangleLists)
                                item.Fail(item.GetLine(), L"a level has at most 4096 lists");
                            Mesh::TriangleList list;
                            list.baseVertex = item.Int(L"baseVertex", 0, 0, INT_MAX);
                            list.vertexCount = item.Int(L"vertexCount", 0, 0, INT_MAX);
                            list.startIndex = item.Int(L"startIndex", 0, 0, INT_MAX);
                            list.indexCount = item.Int(L"indexCount", 0, 0, INT_MAX);
                            list.materialIndex = item.Int(L"material", 0, 0, INT_MAX);
                            // Without \"node\" the list gets -1, which marks it as skinned; a list
                            // with a node is drawn rigidly on that one. The upper end is checked
                            // after the loop, when the number of nodes is known.
                            list.nodeIndex = item.Int(L"node", -1, -1, INT_MAX);
                            // Noted before the list and its level are added, while the counts are
                            // still the indices they will have.
                            lists.push_back(ListSource{mesh.levels.GetCount(), block.lists.GetCount(), item.GetLine()});
                            block.lists.Add(list);
                            item.Finish();
                        }
                        // Must come after the buffers and lists are complete, since each copy
                        // takes the block as it is at that moment. Reading anything into the first
                        // block later would leave the renderers with different data.
                        for (int32_t i = 1; i < Video::Device::InterfaceCount; ++i)
                            level.interfaces[i] = block;
                        mesh.levels.Add(level);
                    }
                    else
                    {
                        element.FailUnknownChild(child);
                        continue;
                    }
                    child.Finish();
                }

                // The checks below go on without skins, so that faults in the lists can be
                // reported in the same run.
                if (recipe->skins.empty())
                    element.Fail(element.GetLine(), L"a mesh needs at least one <Skin>");
                // A list's material index has to work with whichever skin is used, so the shortest
                // skin sets the limit: with skins of 3 and 2 materials only 0 and 1 are valid.
                size_t fewestMaterials = SIZE_MAX;
                for (const std::vector<int32_t>& skin : recipe->skins)
                    fewestMaterials = std::min(fewestMaterials, skin.size());
                for (const ListSource& source : lists)
                {
                    // Checking the first renderer's block is enough, as the others are copies of
                    // it.
                    const ResourceWriter::MeshRendererBlock& block = mesh.levels[source.level].interfaces[0];
                    const Mesh::TriangleList& list = block.lists[source.list];
                    // Decides which pair of buffers the list is measured against, and whether the
                    // limit on the number of nodes applies.
                    const bool skinned = list.IsSkinned();
                    // Worked out in 64 bits because the two numbers may each be INT_MAX, whose sum
                    // does not fit 32 bits. The end is in bytes: base 10 and count 20 need 30
                    // whole vertices in the buffer.
                    const int64_t vertexEnd = (static_cast<int64_t>(list.baseVertex) + list.vertexCount) *
                                              (skinned ? Mesh::SkinVertexBytes : Mesh::RigidVertexBytes);
                    // Also in bytes, two for an index: start 6 and count 3 end at 18, so the
                    // buffer needs 9 indices.
                    const int64_t indexEnd = (static_cast<int64_t>(list.startIndex) + list.indexCount) * 2;
                    // A chain, so a list reports its first fault only. Without skins the material
                    // test is left out, since their absence has been reported already. A skinned
                    // list names no node, so for it the number of nodes is limited instead.
                    if (!recipe->skins.empty() && static_cast<size_t>(list.materialIndex) >= fewestMaterials)
                        element.Fail(source.line, L"the material index is not an entry of every skin");
                    else if (!skinned && list.nodeIndex >= mesh.nodes.GetCount())
                        element.Fail(source.line, L"the list's node does not exist");
                    else if (skinned && mesh.nodes.GetCount() > Mesh::MaxAnimatedNodes)
                        element.Fail(source.line, L"a mesh with skinned lists has at most 48 nodes");
                    else if (vertexEnd > (skinned ? block.skinVertices : block.vertices).GetCount())
                        element.Fail(source.line, L"the list's vertices lie outside the level's vertices");
                    else if (indexEnd > 2 * static_cast<int64_t>((skinned ? block.skinIndices : block.indices).GetCount()))
                        element.Fail(source.line, L"the list's indices lie outside the level's indices");
                }
                element.Finish();
                return recipe;
            }
        };

        // Keeps the source mesh and the four materials as pointer numbers; buffers, bounds and
        // lists go straight into the description.
        class EdgeMeshRecipe : public WrittenRecipe<ResourceWriter::EdgeMeshDescription, Graphics::EdgeMesh>
        {
        public:
            EdgeMeshRecipe() : WrittenRecipe(ResourceWriter::WriteEdgeMeshData) {}

            int32_t sourceMesh = -1;
            // Mask, skin mask, edge, skin edge.
            std::array<int32_t, 4> materials = {-1, -1, -1, -1};

        protected:
            void Complete() override
            {
                // The order of the four materials is set by the table of names in
                // EdgeMeshFamily::Describe; both must change together.
                description.sourceMesh = GetTargetPath(sourceMesh);
                description.maskMaterial = GetTargetPath(materials[0]);
                description.skinMaskMaterial = GetTargetPath(materials[1]);
                description.edgeMaterial = GetTargetPath(materials[2]);
                description.skinEdgeMaterial = GetTargetPath(materials[3]);
            }
        };

        // The vertices and indices one kind of edge-mesh list draws from.
        struct EdgeMeshListBuffers
        {
            // References, not copies, so the arrays must outlive this struct. It is used only
            // while the family reads the lists, with arrays that belong to the recipe's
            // description.
            const Collection::Array<uint8_t>& vertices;
            const Collection::Array<uint16_t>& indices;
            int32_t vertexBytes;
        };

        // One <Mask> or <Edge> list; a list outside the buffers of its kind fails.
        void ReadEdgeMeshList(SourceElement& item, Collection::Array<Graphics::EdgeMesh::TriangleList>& lists,
                              const EdgeMeshListBuffers& rigid, const EdgeMeshListBuffers& skinned)
        {
            // Tested before the list is added, so a count equal to the limit means this one is too
            // many. Masks and edges are counted apart, as the caller passes a different array for
            // them.
            if (lists.GetCount() == Graphics::EdgeMesh::MaxLists)
                item.Fail(item.GetLine(), L"an edge mesh has at most 32768 lists of a kind");
            Graphics::EdgeMesh::TriangleList list;
            list.baseVertex = item.Int(L"baseVertex", 0, 0, INT_MAX);
            list.vertexCount = item.Int(L"vertexCount", 0, 0, INT_MAX);
            list.startIndex = item.Int(L"startIndex", 0, 0, INT_MAX);
            list.indexCount = item.Int(L"indexCount", 0, 0, INT_MAX);
            list.materialIndex = item.Int(L"material", 0, INT_MIN, INT_MAX);
            // As in a graphics mesh, a list without \"node\" gets -1 and counts as skinned. That
            // choice picks the buffers below, so the node is read before the ends are worked out.
            list.nodeIndex = item.Int(L"node", -1, -1, INT_MAX);
            const EdgeMeshListBuffers& buffers = list.IsSkinned() ? skinned : rigid;
            // 64 bits hold the sum of two numbers up to INT_MAX. The size of a vertex comes with
            // the chosen buffers, since it differs between the kinds.
            const int64_t vertexEnd =
                (static_cast<int64_t>(list.baseVertex) + list.vertexCount) * buffers.vertexBytes;
            const int64_t indexEnd = (static_cast<int64_t>(list.startIndex) + list.indexCount) * 2;
            // An end equal to the size of the buffer is fine: the end lies one past the last byte
            // used. Only the first of the two faults is reported.
            if (vertexEnd > buffers.vertices.GetCount())
                item.Fail(item.GetLine(), L"the list's vertices lie outside the edge mesh's vertices");
            else if (indexEnd > 2 * static_cast<int64_t>(buffers.indices.GetCount()))
                item.Fail(item.GetLine(), L"the list's indices lie outside the edge mesh's indices");
            // Added even after a failure, so the lists keep the order and number they have in the
            // source.
            lists.Add(list);
            // Finished here, so the loop that calls this must not finish the child again.
            item.Finish();
        }

        // The mask and edge buffers as attributes, the lists as <Mask> and <Edge> children in order (no `node`:
        // skinned).
        class EdgeMeshFamily : public Family
        {
        public:
            EdgeMeshFamily() : Family(L"EdgeMesh", 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                typedef Graphics::EdgeMesh Edges;
                auto recipe = std::make_unique<EdgeMeshRecipe>();
                ResourceWriter::EdgeMeshDescription& mesh = recipe->description;
                recipe->sourceMesh = element.Pointer(L"mesh", Graphics::GraphicsMesh::TypeId(), *recipe);
                // The position in this table is the position in the recipe's materials: 0 mask, 1
                // skin mask, 2 edge, 3 skin edge.
                const wchar_t* materialNames[4] = {L"mask", L"skinMask", L"edge", L"skinEdge"};
                for (size_t i = 0; i < recipe->materials.size(); ++i)
                    recipe->materials[i] =
                        element.Pointer(materialNames[i], Graphics::MaterialInstance::TypeId(), *recipe);
                mesh.bounds = Volume::Box(ReadMeshVector(element, L"boundsMin", mesh.bounds.MinCorner()),
                                          ReadMeshVector(element, L"boundsMax", mesh.bounds.MaxCorner()));
                // The four vertex buffers each have their own vertex size, and a buffer that is
                // not a whole number of its vertices fails at its attribute.
                mesh.vertices = ReadMeshBytes(element, L"vertices", Edges::MaskVertexBytes);
                mesh.skinVertices = ReadMeshBytes(element, L"skinVertices", Edges::SkinMaskVertexBytes);
                mesh.edgeVertices = ReadMeshBytes(element, L"edgeVertices", Edges::EdgeVertexBytes);
                mesh.edgeSkinVertices = ReadMeshBytes(element, L"edgeSkinVertices", Edges::SkinEdgeVertexBytes);
                mesh.indices = ReadMeshIndices(element, L"indices");
                mesh.skinIndices = ReadMeshIndices(element, L"skinIndices");
                mesh.edgeIndices = ReadMeshIndices(element, L"edgeIndices");
                mesh.edgeSkinIndices = ReadMeshIndices(element, L"edgeSkinIndices");
                // Ties each vertex buffer to its indices and vertex size, so a list cannot be
                // measured against a mixed pair. The buffers are attributes and are read in full
                // before the first list is looked at.
                const EdgeMeshListBuffers mask{mesh.vertices, mesh.indices, Edges::MaskVertexBytes};
                const EdgeMeshListBuffers skinMask{mesh.skinVertices, mesh.skinIndices, Edges::SkinMaskVertexBytes};
                const EdgeMeshListBuffers edge{mesh.edgeVertices, mesh.edgeIndices, Edges::EdgeVertexBytes};
                const EdgeMeshListBuffers skinEdge{mesh.edgeSkinVertices, mesh.edgeSkinIndices,
                                                   Edges::SkinEdgeVertexBytes};
                for (SourceElement& child : element.Children())
                {
                    const std::wstring name = child.GetName();
                    // Both kinds share one reader; the rigid buffers are passed before the skinned
                    // ones, and the list itself decides between them.
                    if (name == L"Mask")
                        ReadEdgeMeshList(child, mesh.triangleLists, mask, skinMask);
                    else if (name == L"Edge")
                        ReadEdgeMeshList(child, mesh.edgeLists, edge, skinEdge);
                    else
                        element.FailUnknownChild(child);
                }
                element.Finish();
                return recipe;
            }
        };

        // Only the events refer to other resources, so their pointers are all that waits for Make.
        class AnimationGroupRecipe
            : public WrittenRecipe<ResourceWriter::AnimationGroupDescription, Graphics::AnimationGroup>
        {
        public:
            AnimationGroupRecipe() : WrittenRecipe(ResourceWriter::WriteAnimationGroupData) {}

            // Runs in step with the description: events[a][e] belongs to event e of animation a.
            std::vector<std::vector<int32_t>> events;  // per animation

        protected:
            void Complete() override
            {
                for (size_t a = 0; a < events.size(); ++a)
                {
                    ResourceWriter::AnimationDescription& animation = description.animations[static_cast<int32_t>(a)];
                    // The events are already in the description with their frames; only the empty
                    // file name of each is filled in.
                    for (size_t e = 0; e < events[a].size(); ++e)
                        animation.events[static_cast<int32_t>(e)].event = GetTargetPath(events[a][e]);
                }
            }
        };

        // Keys are written key-major (each key's nodes in order), their count a multiple of the node count; the
        // blend table holds the default time but for the named blends. An animation the engine would refuse fails at
        // its element.
        class AnimationGroupFamily : public Family
        {
        public:
            AnimationGroupFamily() : Family(L"AnimationGroup", 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<AnimationGroupRecipe>();
                ResourceWriter::AnimationGroupDescription& group = recipe->description;
                group.defaultBlendTime = element.Float(L"defaultBlendTime", group.defaultBlendTime);
                // The source line of each blend, in step with the group's blends, for the check
                // after the loop.
                std::vector<int32_t> blendLines;
                for (SourceElement& child : element.Children())
                {
                    const std::wstring name = child.GetName();
                    // ReadAnimation adds to the recipe by itself but leaves the child's Finish to
                    // the end of this loop.
                    if (name == L"Animation")
                        ReadAnimation(child, *recipe);
                    else if (name == L"Blend")
                    {
                        Graphics::AnimationGroup::Blend blend;
                        blend.from = System::String(child.Text(L"from").c_str());
                        blend.to = System::String(child.Text(L"to").c_str());
                        blend.seconds = child.Float(L"seconds", blend.seconds);
                        group.blends.Add(blend);
                        blendLines.push_back(child.GetLine());
                    }
                    else
                    {
                        element.FailUnknownChild(child);
                        continue;
                    }
                    child.Finish();
                }
                // Checked after all children are read, so a <Blend> may stand before the
                // animations it names. Names are compared in full, and a blend with two unknown
                // names fails twice, once for each side.
                for (int32_t i = 0; i < group.blends.GetCount(); ++i)
                {
                    for (const System::String* side : {&group.blends[i].from, &group.blends[i].to})
                    {
                        bool found = false;
                        for (int32_t a = 0; a < group.animations.GetCount(); ++a)
                            found = found || group.animations[a].name == *side;
                        // The text of an empty name may be null, which a wide string cannot be
                        // built from, so an empty one stands in for it.
                        if (!found)
                            element.Fail(blendLines[static_cast<size_t>(i)],
                                         L"the group has no animation \"" + std::wstring(side->Get() ? side->Get() : L"") + L"\"");
                    }
                }
                // Made last because it needs the complete animations and blends; anything added to
                // either afterwards would be missing from the table.
                group.blendTable = ResourceWriter::MakeBlendTable(group);
                element.Finish();
                return recipe;
            }

        private:
            // Reads one <Animation> and tries it out on the engine's own reader before adding it
            // to the group. A fault is thus reported at its line in the source and not when the
            // game loads the file.
            static void ReadAnimation(SourceElement& element, AnimationGroupRecipe& recipe)
            {
                ResourceWriter::AnimationDescription animation;
                animation.name = System::String(element.Text(L"name").c_str());
                animation.meshName = System::String(element.Text(L"meshName").c_str());
                animation.sourceName = System::String(element.Text(L"sourceName").c_str());
                animation.startFrame = element.Int(L"startFrame", 0, INT_MIN, INT_MAX);
                animation.endFrame = element.Int(L"endFrame", 0, INT_MIN, INT_MAX);
                // An animation without a rate gets 30.
                animation.rate = element.Float(L"rate", 30.0f);
                animation.looping = element.Bool(L"looping", false);
                animation.loopPoint = element.Int(L"loopPoint", 0, INT_MIN, INT_MAX);
                animation.instanceCount = element.Int(L"instanceCount", 1, 1, INT_MAX);
                animation.instanced = element.Bool(L"instanced", false);
                animation.nodeCount = element.Int(L"nodeCount", 1, 1, Graphics::Animation::MaxNodes);
                // Added before the children are read, so that back() below is this animation's
                // list, and added without a condition, so that an animation without events still
                // has its own entry.
                recipe.events.emplace_back();
                for (SourceElement& child : element.Children())
                {
                    const std::wstring name = child.GetName();
                    // Keys are stored in the order they are written. With 3 nodes, keys 0 to 2 are
                    // the first pose and keys 3 to 5 the second.
                    if (name == L"Key")
                        animation.keys.Add(ReadMeshTransform(child, L"rotation", L"translation"));
                    else if (name == L"Event")
                    {
                        // The event gets its frame now and an empty file name, which
                        // AnimationGroupRecipe::Complete replaces. The pointer is added right
                        // after it, so the two lists stay in step.
                        animation.events.Add(ResourceWriter::AnimationEventDescription{
                            child.Int(L"frame", 0, INT_MIN, INT_MAX), System::Filename()});
                        recipe.events.back().push_back(
                            child.Pointer(L"event", Graphics::AnimationEvent::TypeId(), recipe));
                    }
                    else
                    {
                        element.FailUnknownChild(child);
                        continue;
                    }
                    child.Finish();
                }
                // With 3 nodes, 12 keys make 4 poses, while 10 leave one over and fail. No keys at
                // all pass this test and are caught by the trial reading below.
                if (animation.keys.GetCount() % animation.nodeCount != 0)
                    element.Fail(element.GetLine(), L"the keys are not a whole number of keys of every node");
                else
                {
                    // The engine's own reading decides; the events play no part in it.
                    ResourceWriter::AnimationGroupDescription alone;
                    // The trial group holds a copy, so clearing its events leaves those of the
                    // real animation in place. Their file names are still empty at this point.
                    alone.animations.Add(animation);
                    alone.animations[0].events.Clear();
                    // A group of one animation has one pair to blend, from itself to itself, so
                    // its table has a single entry.
                    alone.blendTable.SetCount(1, 0.0f);
                    // Room for the block frame, the fixed fields, the names and the keys.
                    const int32_t room = 256 + 7 * 4 * animation.keys.GetCount() +
                                         2 * (animation.name.GetLength() + animation.meshName.GetLength() +
                                              animation.sourceName.GetLength());
                    // A key takes 28 bytes, seven floats of four bytes, and a character of a name
                    // two. For 100 keys and 20 characters in the three names the room is 256 +
                    // 2800 + 40 = 3096 bytes.
                    IO::MemoryStream written;
                    written.Create(room);
                    // Uses the same writer as Make, so the trial covers the bytes that will be
                    // stored for this animation, apart from its events.
                    ResourceWriter::WriteAnimationGroupData(written, alone);
                    IO::MemoryStream read;
                    // Only the bytes written are opened, not the whole room, so the reader cannot
                    // run on into the unused rest.
                    read.Open(written.GetData(), static_cast<int32_t>(written.GetCurrentPos()));
                    Graphics::AnimationGroup check;
                    // The reader gives a plain yes or no, so the message lists the conditions
                    // together and does not say which one was missed.
                    if (!check.Serialize(read))
                        element.Fail(element.GetLine(),
                                     L"the engine cannot sample this animation: it needs keys, a start frame other "
                                     L"than its end frame, a positive rate and, looping, a loop point inside its keys "
                                     L"and a length of at least a microsecond");
                }
                // Added even when a check failed: the entry in the recipe's events exists already,
                // and the two must have the same length. It also lets blends find the name, so one
                // fault does not bring on a second.
                recipe.description.animations.Add(animation);
            }
        };
    }

    // The list receives plain pointers, so the families are static: they are made at the first
    // call and outlive it. A new family has to be added here to reach the builder's list.
    void AddGraphicsFamilies(std::vector<const Family*>& families)
    {
        static const MaterialFamily materials;
        static const MaterialInstanceFamily materialInstances;
        families.push_back(&materials);
        families.push_back(&materialInstances);
        static const ParticleSystemFamily particleSystems;
        families.push_back(&particleSystems);
        static const GraphicsMeshFamily meshes;
        static const AnimationGroupFamily animationGroups;
        families.push_back(&meshes);
        families.push_back(&animationGroups);
        static const EdgeMeshFamily edgeMeshes;
        families.push_back(&edgeMeshes);
    }
}
