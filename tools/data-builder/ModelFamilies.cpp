// Models: a glTF file (a raw input) made into the mesh, and as the source asks, the animation group, the picking
// mesh, the point list and the edge mesh of the same model (see ModelCompiler.h for how). Point lists are also
// written out by hand.
#include "data-builder/Families.h"
#include "data-builder/GltfFile.h"
#include "data-builder/Maker.h"
#include "data-builder/ModelCompiler.h"
#include "graphics/AnimationEvent.h"
#include "graphics/AnimationGroup.h"
#include "graphics/EdgeMesh.h"
#include "graphics/GraphicsMesh.h"
#include "graphics/MaterialInstance.h"
#include "pathfinding/PointList.h"
#include "picking/PickingMesh.h"

#include <array>
#include <string>
#include <windows.h>

namespace DataBuilder
{
    namespace
    {
        // Names what a companion holds. The mesh has no value here because it is the element's own
        // resource, written by Make; these are the ones MakeCompanion writes.
        enum class ModelPart
        {
            Animations,
            Picking,
            Points,
            Edges,
        };

        // Converts to UTF-8 in two calls, one to measure and one to fill. The glTF side of the
        // compiler (ModelOptions) holds its names as narrow strings while the source elements give
        // wide ones, so each name that has to match across the two goes through here.
        std::string ModelNarrow(const std::wstring& text)
        {
            // WideCharToMultiByte treats a length of 0 as an error, so empty text is answered
            // before the call.
            if (text.empty())
                return std::string();
            // With a null buffer and size 0 the call returns the number of bytes needed. The
            // text's length is given explicitly, so no terminator is counted: a single U+00E9
            // gives 2, not 3.
            const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                                   nullptr, nullptr);
            // A failed measurement returns 0 and ends as an empty string, with the second call
            // skipped.
            std::string narrow(static_cast<size_t>(length > 0 ? length : 0), '\0');
            if (length > 0)
                WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), length,
                                    nullptr, nullptr);
            return narrow;
        }

        std::wstring ModelPointerText(const std::string& pointer)
        {
            std::wstring text;
            // The step through uint8_t keeps bytes above 127 from being sign-extended where char
            // is signed: 0xE9 becomes 0x00E9, not 0xFFE9.
            for (char unit : pointer)
                text += static_cast<wchar_t>(static_cast<uint8_t>(unit));
            // An empty pointer is shown as "/", so that the brackets Prepare puts around it in its
            // message are not left empty.
            return text.empty() ? L"/" : text;
        }

        // One material of a skin: its glTF name, the index that Pointer gave for its instance,
        // which GetTargetPath turns into a path when the mesh is written, and the source line for
        // messages.
        struct ModelSkinEntry
        {
            std::wstring name;
            int32_t instance = -1;
            int32_t line = 0;
        };

        // A blend with its source line. Whether its two animations exist is known only after the
        // model has been compiled, long after the element was read, so the line is kept for the
        // message WriteAnimations may give.
        struct ModelBlendSource
        {
            Graphics::AnimationGroup::Blend blend;
            int32_t line = 0;
        };

        // The recipe behind a <Model>. ModelFamily::Describe fills the public fields; Make and
        // MakeCompanion then both go through Prepare, take what they need from the shared _output,
        // fill in the resource paths the compiler leaves open and write one file per call.
        class ModelRecipe : public Recipe
        {
        public:
            bool Make(Maker& maker, const std::wstring& file) override
            {
                if (!Prepare(maker))
                    return false;
                // The skins go into a copy, so _output stays as the compiler left it for the
                // companions.
                ResourceWriter::GraphicsMeshDescription mesh = _output.mesh;
                mesh.skins.SetCount(static_cast<int32_t>(skins.size()));
                for (size_t s = 0; s < skins.size(); ++s)
                {
                    // The order of the entries matters: a list's material index picks the same
                    // place in each skin, which is why ReadSkin puts later skins into the first
                    // one's order.
                    for (const ModelSkinEntry& entry : skins[s])
                        mesh.skins[static_cast<int32_t>(s)].Add(GetTargetPath(entry.instance));
                }
                return maker.WriteCompiled(file, Graphics::GraphicsMesh::TypeId(), Graphics::GraphicsMesh::FileVersion,
                                           line, [&](IO::Stream& stream) {
                                               ResourceWriter::WriteGraphicsMeshData(stream, mesh);
                                           });
            }

            bool MakeCompanion(Maker& maker, size_t companion, const std::wstring& file) override
            {
                // The companion number indexes parts, so it is checked before anything is
                // compiled; a number past the end just returns false.
                if (companion >= parts.size() || !Prepare(maker))
                    return false;
                switch (parts[companion])
                {
                case ModelPart::Animations:
                    return WriteAnimations(maker, file);
                case ModelPart::Picking:
                    return maker.WriteCompiled(file, Picking::PickingMesh::TypeId(), Picking::PickingMesh::FileVersion,
                                               line, [&](IO::Stream& stream) {
                                                   ResourceWriter::WritePickingMeshData(stream, _output.picking);
                                               });
                case ModelPart::Points:
                    return maker.WriteCompiled(file, Pathfinding::PointList::TypeId(),
                                               Pathfinding::PointList::FileVersion, line, [&](IO::Stream& stream) {
                                                   ResourceWriter::WritePointListData(stream, _output.points);
                                               });
                case ModelPart::Edges:
                    return WriteEdges(maker, file);
                }
                return false;
            }

            // The only place that adds to companions and parts, always one to each, so that a
            // companion's index finds its part. With just picking and edges asked for, companion 0
            // is Picking and companion 1 is Edges.
            void AddPart(const wchar_t* suffix, const wchar_t* className, ModelPart part)
            {
                companions.push_back(Companion{suffix, FindFamily(className)});
                parts.push_back(part);
            }

            ModelOptions options;
            // One list per <Skin>, each in the order of options.materials.
            std::vector<std::vector<ModelSkinEntry>> skins;
            std::vector<int32_t> events;  // one pointer per options.events entry
            std::vector<ModelBlendSource> blends;
            float defaultBlendTime = Graphics::AnimationGroup::DefaultBlendSeconds;
            // The order is shared by materialNames in Describe and the indices in WriteEdges; a
            // change here has to be made in all three places.
            std::array<int32_t, 4> edgeMaterials = {-1, -1, -1, -1};  // mask, skin mask, edge, skin edge
            std::vector<ModelPart> parts;

        private:
            // Failed is kept apart from Unprepared so that a broken model is not read and compiled
            // again for each of its resources.
            enum class State
            {
                Unprepared,
                Prepared,
                Failed,
            };

            // Reads and compiles the file once for every resource the element makes; the buffer files it read are
            // dependencies of each of them.
            bool Prepare(Maker& maker)
            {
                // Needs at least one raw input, which Describe ensures even when the element names
                // no file.
                const std::wstring& input = rawInputs[0].path;
                // The folder keeps its trailing backslash: "units\tank.gltf" gives "units\".
                // Without a backslash find_last_of returns npos, npos + 1 wraps to 0 and the
                // folder is empty.
                const std::wstring folder = input.substr(0, input.find_last_of(L'\\') + 1);
                // Remembered before _state changes, because the end of the method must tell the
                // call that met the failure from the later ones.
                const bool first = _state == State::Unprepared;
                if (first)
                {
                    GltfFile file;
                    GltfError error;
                    // Compiling is skipped when reading fails, so error holds the message of
                    // whichever step stopped.
                    bool prepared = file.Read(maker.GetSourcePath(input), _files, error) &&
                                    CompileModel(file, options, _output, error);
                    if (!prepared)
                        maker.FailInput(input, error.what + L" (" + ModelPointerText(error.pointer) + L")");
                    _state = prepared ? State::Prepared : State::Failed;
                }
                // Outside the first-call block on purpose: the files are read once, but each
                // resource has to list them as its own dependencies. The paths are relative to the
                // model's folder. A failed model adds those that were recorded before it stopped.
                for (const std::wstring& path : _files)
                    maker.AddDependency(folder + path);
                // The first call has already given the detailed error; later resources of the same
                // model only refer back to it.
                if (_state == State::Failed && !first)
                    maker.Fail(line, L"not made: its model failed above");
                return _state == State::Prepared;
            }

            // Completes a copy of the compiled group with what only the source knows: the default
            // blend time, the blends and the event resources. A blend naming an animation the
            // model lacks stops it before anything is written.
            bool WriteAnimations(Maker& maker, const std::wstring& file)
            {
                ResourceWriter::AnimationGroupDescription group = _output.animations;
                group.defaultBlendTime = defaultBlendTime;
                for (const ModelBlendSource& source : blends)
                {
                    // Both ends of the blend have to be animations of this model; the first one
                    // missing is reported at the blend's own line.
                    for (const System::String* side : {&source.blend.from, &source.blend.to})
                    {
                        bool found = false;
                        for (int32_t a = 0; a < group.animations.GetCount(); ++a)
                            found = found || group.animations[a].name == *side;
                        if (!found)
                        {
                            maker.Fail(source.line, L"the model has no animation \"" +
                                                        std::wstring(side->Get() != nullptr ? side->Get() : L"") + L"\"");
                            return false;
                        }
                    }
                    group.blends.Add(source.blend);
                }
                // Made after the default time and all blends are in the group, since the table is
                // worked out from the group as it stands at this call.
                group.blendTable = ResourceWriter::MakeBlendTable(group);
                for (int32_t a = 0; a < group.animations.GetCount(); ++a)
                {
                    // Two steps lead from an event to its path: eventNames gives the index of its
                    // name in options.events, and the same index in events gives the pointer. If
                    // the names are "step" and "hit", an event with index 1 gets the target of
                    // events[1], the one for "hit".
                    const std::vector<int32_t>& names = _output.eventNames[static_cast<size_t>(a)];
                    for (size_t e = 0; e < names.size(); ++e)
                        group.animations[a].events[static_cast<int32_t>(e)].event =
                            GetTargetPath(events[static_cast<size_t>(names[e])]);
                }
                return maker.WriteCompiled(file, Graphics::AnimationGroup::TypeId(),
                                           Graphics::AnimationGroup::FileVersion, line, [&](IO::Stream& stream) {
                                               ResourceWriter::WriteAnimationGroupData(stream, group);
                                           });
            }

            bool WriteEdges(Maker& maker, const std::wstring& file)
            {
                // The outline refers back to the mesh this recipe makes, through the recipe's own
                // path, and takes its four materials from edgeMaterials by position.
                ResourceWriter::EdgeMeshDescription edges = _output.edges;
                edges.sourceMesh = System::Filename(path.c_str());
                edges.maskMaterial = GetTargetPath(edgeMaterials[0]);
                edges.skinMaskMaterial = GetTargetPath(edgeMaterials[1]);
                edges.edgeMaterial = GetTargetPath(edgeMaterials[2]);
                edges.skinEdgeMaterial = GetTargetPath(edgeMaterials[3]);
                return maker.WriteCompiled(file, Graphics::EdgeMesh::TypeId(), Graphics::EdgeMesh::FileVersion, line,
                                           [&](IO::Stream& stream) { ResourceWriter::WriteEdgeMeshData(stream, edges); });
            }

            // These three are set by the first Prepare and shared by every later call on this
            // recipe.
            State _state = State::Unprepared;
            std::vector<std::wstring> _files;
            ModelOutput _output;
        };

        // <Model file="X.gltf" scene name rate animations picking points edges defaultBlendTime mask skinMask edge
        // skinEdge> with <Skin> children of <Material name instance/>, <Event name event/> and <Blend from to
        // seconds/>. The element's own resource is the mesh; the others are its companions.
        class ModelFamily : public Family
        {
        public:
            ModelFamily() : Family(L"Model", L"GraphicsMesh", 1) {}

            // Reads the whole element even after a failure, so one pass can report several
            // mistakes, and returns a recipe in every case.
            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<ModelRecipe>();
                ModelOptions& options = recipe->options;
                if (!element.Has(L"file"))
                    element.Fail(element.GetLine(), L"a model needs its glTF \"file\"");
                else if (element.Input(L"file", *recipe))
                {
                    const std::wstring& input = recipe->rawInputs[0].path;
                    options.file = ModelNarrow(input.substr(input.find_last_of(L'\\') + 1));
                }
                // Keeps rawInputs[0] valid for ModelRecipe::Prepare when the file is missing or
                // was refused.
                if (recipe->rawInputs.empty())
                    recipe->rawInputs.push_back(RawInput{L"", element.GetLine()});
                options.sceneName = ModelNarrow(element.Text(L"scene"));
                options.name = ModelNarrow(element.Text(L"name"));
                options.rate = element.Float(L"rate", options.rate);
                // Written as a negated range so that NaN, for which every comparison is false, is
                // refused too. 240 is accepted, 0 is not.
                if (!(options.rate > 0.0f && options.rate <= 240.0f))
                    element.FailAttribute(L"rate", L"keys per second from above 0 to 240");
                options.animations = element.Bool(L"animations", false);
                const bool picking = element.Bool(L"picking", false);
                const bool points = element.Bool(L"points", false);
                options.edges = element.Bool(L"edges", false);
                recipe->defaultBlendTime = element.Float(L"defaultBlendTime", recipe->defaultBlendTime);
                // In the order of ModelRecipe::edgeMaterials.
                const wchar_t* materialNames[4] = {L"mask", L"skinMask", L"edge", L"skinEdge"};
                for (size_t i = 0; i < recipe->edgeMaterials.size(); ++i)
                {
                    // Without edges no edge mesh is made, so a material for it would have no
                    // effect; it is reported instead of being ignored.
                    if (!options.edges && element.Has(materialNames[i]))
                        element.FailAttribute(materialNames[i], L"an outline material without edges=\"true\"");
                    recipe->edgeMaterials[i] =
                        element.Pointer(materialNames[i], Graphics::MaterialInstance::TypeId(), *recipe);
                }
                // The order of these four checks decides the companion numbers, and a part that is
                // not asked for leaves no gap.
                if (options.animations)
                    recipe->AddPart(L"Animations", L"AnimationGroup", ModelPart::Animations);
                if (picking)
                    recipe->AddPart(L"Picking", L"PickingMesh", ModelPart::Picking);
                if (points)
                    recipe->AddPart(L"Points", L"PointList", ModelPart::Points);
                if (options.edges)
                    recipe->AddPart(L"Edges", L"EdgeMesh", ModelPart::Edges);

                for (SourceElement& child : element.Children())
                {
                    const std::wstring name = child.GetName();
                    if (name == L"Skin")
                        ReadSkin(child, *recipe);
                    else if (name == L"Event")
                    {
                        // The name and its pointer are added together, before the check below, so
                        // that options.events and recipe->events stay the same length and an index
                        // fits both.
                        options.events.push_back(ModelNarrow(child.Text(L"name")));
                        recipe->events.push_back(child.Pointer(L"event", Graphics::AnimationEvent::TypeId(), *recipe));
                        if (!options.animations)
                            child.Fail(child.GetLine(), L"an <Event> without animations=\"true\"");
                    }
                    else if (name == L"Blend")
                    {
                        ModelBlendSource source;
                        source.blend.from = System::String(child.Text(L"from").c_str());
                        source.blend.to = System::String(child.Text(L"to").c_str());
                        // The blend's own initial value serves as the default when no seconds are
                        // given.
                        source.blend.seconds = child.Float(L"seconds", source.blend.seconds);
                        source.line = child.GetLine();
                        recipe->blends.push_back(source);
                        if (!options.animations)
                            child.Fail(child.GetLine(), L"a <Blend> without animations=\"true\"");
                    }
                    else
                    {
                        // An unknown child is reported and left without Finish, which is called
                        // only on children whose attributes were read here.
                        element.FailUnknownChild(child);
                        continue;
                    }
                    child.Finish();
                }
                if (recipe->skins.empty())
                    element.Fail(element.GetLine(), L"a model needs at least one <Skin>");
                element.Finish();
                return recipe;
            }

        private:
            // Skin 0 names the materials in the order of the mesh's material indices; every later skin maps the
            // same names.
            static void ReadSkin(SourceElement& skin, ModelRecipe& recipe)
            {
                // Collected in the order written; whether that order stands depends on whether
                // this is the first skin.
                std::vector<ModelSkinEntry> entries;
                for (SourceElement& material : skin.Children())
                {
                    if (std::wstring(material.GetName()) != L"Material")
                    {
                        skin.FailUnknownChild(material);
                        continue;
                    }
                    ModelSkinEntry entry;
                    entry.name = material.Text(L"name");
                    entry.line = material.GetLine();
                    if (entry.name.empty())
                        material.Fail(entry.line, L"a <Material> names its glTF material with \"name\"");
                    // Compares only with entries already stored, since this one is added at the
                    // end of the loop. A repeated name is reported but still added.
                    for (const ModelSkinEntry& earlier : entries)
                    {
                        if (earlier.name == entry.name)
                            material.Fail(entry.line, L"the material \"" + entry.name + L"\" is named twice");
                    }
                    entry.instance = material.Pointer(L"instance", Graphics::MaterialInstance::TypeId(), recipe);
                    material.Finish();
                    entries.push_back(entry);
                }
                // The first skin fixes the order: its names become options.materials, which the
                // compiler numbers the mesh's materials by.
                if (recipe.skins.empty())
                {
                    for (const ModelSkinEntry& entry : entries)
                        recipe.options.materials.push_back(ModelNarrow(entry.name));
                    recipe.skins.push_back(entries);
                    return;
                }
                // A later skin in the first skin's order.
                std::vector<ModelSkinEntry> ordered;
                // Walks the first skin's names rather than this skin's. If the first skin has
                // "body", "glass" and this one "glass", "body", ordered becomes "body", "glass",
                // and material index 0 means "body" in both.
                for (const std::string& name : recipe.options.materials)
                {
                    bool found = false;
                    for (const ModelSkinEntry& entry : entries)
                    {
                        // options.materials holds UTF-8, so the entry's name is converted the same
                        // way before comparing.
                        if (ModelNarrow(entry.name) == name)
                        {
                            ordered.push_back(entry);
                            found = true;
                        }
                    }
                    if (!found)
                        skin.Fail(skin.GetLine(), L"the skin has no material \"" +
                                                      std::wstring(name.begin(), name.end()) + L"\" of the first skin");
                }
                // The loop above finds names that are missing but not ones too many: "body",
                // "glass", "trim" against a first skin of "body", "glass" passes it, and is caught
                // here as 3 against 2.
                if (entries.size() != recipe.options.materials.size())
                    skin.Fail(skin.GetLine(), L"every skin names the first skin's materials and no others");
                recipe.skins.push_back(ordered);
            }
        };

        // The class only a model makes: an element of its own is refused, the family names its class for the
        // model's companions.
        class ModelPartFamily : public Family
        {
        public:
            explicit ModelPartFamily(const wchar_t* typeName) : Family(typeName, 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                // Fails for every element, whatever it holds: this family exists for its type
                // name, not to read anything.
                element.Fail(element.GetLine(),
                             L"a <" + std::wstring(GetTypeName()) + L"> is made from a glTF file by a <Model>");
                element.Finish();
                return std::make_unique<ModelRecipe>();
            }
        };

        // A point list written by hand. All its data is in the description once the element is
        // read, so Make has no model to prepare and only writes it out.
        class PointListRecipe : public Recipe
        {
        public:
            bool Make(Maker& maker, const std::wstring& file) override
            {
                return maker.WriteCompiled(file, Pathfinding::PointList::TypeId(),
                                           Pathfinding::PointList::FileVersion, line, [&](IO::Stream& stream) {
                                               ResourceWriter::WritePointListData(stream, description);
                                           });
            }

            // Looks through points only; pathPoints are not counted. The same name used twice
            // counts as 2.
            int32_t CountNamedPoints(const std::wstring& name) const override
            {
                int32_t count = 0;
                for (int32_t i = 0; i < description.points.GetCount(); ++i)
                {
                    const wchar_t* text = description.points[i].name;
                    // The null test has to come first, as comparing a std::wstring with a null
                    // pointer is undefined. A point without a name matches nothing, not even an
                    // empty name.
                    count += text != nullptr && name == text ? 1 : 0;
                }
                return count;
            }

            // Public because PointListFamily::Describe fills it directly.
            ResourceWriter::PointListDescription description;
        };

        // <PointList meshName secondText> with <Point name position yaw/> and <PathPoint name position yaw/>
        // children (position "x y z", yaw in degrees), each kind in order: the named points of a model written out
        // by hand. A <Model points="true"> makes its own from the glTF file's empty nodes.
        class PointListFamily : public Family
        {
        public:
            PointListFamily() : Family(L"PointList", 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<PointListRecipe>();
                ResourceWriter::PointListDescription& list = recipe->description;
                list.meshName = System::String(element.Text(L"meshName").c_str());
                list.secondText = System::String(element.Text(L"secondText").c_str());
                for (SourceElement& child : element.Children())
                {
                    const std::wstring name = child.GetName();
                    // Checked before a point is made, so an unknown child adds nothing to either
                    // list.
                    if (name != L"Point" && name != L"PathPoint")
                    {
                        element.FailUnknownChild(child);
                        continue;
                    }
                    Pathfinding::PointList::Point point;
                    if (!child.Has(L"name"))
                        child.Fail(child.GetLine(), L"a <" + name + L"> needs its \"name\"");
                    point.name = System::String(child.Text(L"name").c_str());
                    // Starts at the origin, so the point has defined coordinates even if no
                    // position is read into it.
                    float position[3] = {0.0f, 0.0f, 0.0f};
                    child.Floats(L"position", position, 3);
                    point.position = Math::Vector3(position[0], position[1], position[2]);
                    // The yaw is kept in the point's value as written, with no conversion here.
                    point.value = child.Float(L"yaw", 0.0f);
                    (name == L"Point" ? list.points : list.pathPoints).Add(point);
                    child.Finish();
                }
                element.Finish();
                return recipe;
            }
        };
    }

    void AddModelFamilies(std::vector<const Family*>& families)
    {
        // Function-local statics are built on the first call and live until the program ends, so
        // the pointers put in the list stay valid after this function returns.
        static const ModelFamily models;
        static const ModelPartFamily pickingMeshes(L"PickingMesh");
        static const PointListFamily pointLists;
        families.push_back(&models);
        families.push_back(&pickingMeshes);
        families.push_back(&pointLists);
    }
}
