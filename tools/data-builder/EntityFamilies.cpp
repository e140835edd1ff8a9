// Entity kinds and the descriptions they are made of, written by the game's own classes with their own Save: entity
// kinds (ComponentDescription), models, map footprints, zones, floors, particle effects, ambient sounds, the
// animations' sound events, status icons, outlines, composites, panels and toolbar buttons.
#include "data-builder/FieldlessFamily.h"
#include "data-builder/Families.h"
#include "data-builder/Report.h"
#include "data-builder/SavedRecipe.h"

#include "citizen/CharacterDescription.h"
#include "citizen/CitizenAIDescription.h"
#include "citizen/CitizenDescription.h"
#include "citizen/ResidenceComponent.h"
#include "economy/BuildComponent.h"
#include "economy/CemeteryComponent.h"
#include "economy/FishingComponent.h"
#include "economy/ForesterComponent.h"
#include "economy/HappinessComponent.h"
#include "economy/HealerComponent.h"
#include "economy/HerbalistComponent.h"
#include "economy/HuntComponent.h"
#include "economy/StorageComponent.h"
#include "economy/StorageLocationComponent.h"
#include "entity/AmbientEmitterComponent.h"
#include "entity/AmbientEnvironmentComponent.h"
#include "entity/AnimAudioEvent.h"
#include "entity/ComponentDescription.h"
#include "entity/DecalComponent.h"
#include "entity/FloorComponent.h"
#include "entity/HighlightComponent.h"
#include "entity/InteractDescription.h"
#include "entity/MapDescription.h"
#include "entity/ModelDescription.h"
#include "entity/MultiObjectComponent.h"
#include "entity/ParticleComponent.h"
#include "entity/StateMachineComponent.h"
#include "entity/StatusIconComponent.h"
#include "entity/StorageDisplayComponent.h"
#include "entity/TerraformComponent.h"
#include "entity/UIComponent.h"
#include "entity/ZoneComponent.h"
#include "interface/hud/ToolUI.h"
#include "interface/tools/CreatePlacedDescription.h"
#include "interface/tools/ToolDescriptions.h"

#include "audio/SoundEffect.h"
#include "graphics/AnimationGroup.h"
#include "graphics/EdgeMesh.h"
#include "graphics/GraphicsMesh.h"
#include "graphics/MaterialInstance.h"
#include "graphics/Particle.h"
#include "pathfinding/PointList.h"
#include "object/Factory.h"
#include "picking/PickingMesh.h"
#include "ui/Dialog.h"
#include "ui/DialogController.h"
#include "ui/DialogControllerConfig.h"
#include "ui/ElementDescription.h"
#include "ui/SpriteSheet.h"
#include "ui/StringTable.h"

#include <climits>
#include <string>
#include <cmath>
#include <vector>

namespace DataBuilder
{
    namespace
    {
        // The pointer of a child element's attribute that may not be left out.
        int32_t EntityFamilyRequiredPointer(SourceElement& child, const wchar_t* name, uint32_t type, Recipe& recipe)
        {
            // The presence test is separate because Pointer is also called directly in this file
            // for attributes that are optional. After a failure the function still returns
            // whatever Pointer gives, so a caller that pushes the result keeps one entry per child
            // element and its lists stay in step.
            if (!child.Has(name))
                child.Fail(child.GetLine(),
                           L"a <" + std::wstring(child.GetName()) + L"> without its \"" + name + L"\"");
            return child.Pointer(name, type, recipe);
        }

        // ------------------------------------------------------------------------------------------------------------
        // Entity kinds

        // Whether citizens come to the entities made for the description: homes, cemeteries, healers and happiness
        // buildings.
        bool IsVisitedBuilding(const Description* description)
        {
            // This compares the component the description creates, not the description's own
            // class, so two description classes that create the same component are treated alike.
            // A component type of 0 is ruled out before the comparisons and never counts as a
            // visited building.
            const uint32_t type = description->GetComponentType();
            return type != 0 && (type == ResidenceComponent::TypeId() || type == CemeteryComponent::TypeId() ||
                                 type == HealerComponent::TypeId() || type == HappinessComponent::TypeId());
        }

        // Whether the description makes a building whose workers go out into the land around it (a hunting lodge,
        // a forester, a fishing dock, a herbalist): its kind needs a work radius.
        bool IsGatheringBuilding(const Object::External* description)
        {
            // Unlike IsVisitedBuilding, this looks at the class of the description itself and
            // takes classes derived from the four as well. It needs no cast, so the caller can
            // pass the target just as the pointer field holds it.
            return description->IsDerivedFrom(HuntDescription::TypeId()) ||
                   description->IsDerivedFrom(ForesterDescription::TypeId()) ||
                   description->IsDerivedFrom(FishingDescription::TypeId()) ||
                   description->IsDerivedFrom(HerbalistDescription::TypeId());
        }

        // Reading and linking are two steps. Describe stores the number that each Pointer call
        // returned, SetPointers turns those numbers into description pointers on the resource, and
        // CheckLinked looks at the targets together to see whether the parts of one kind fit each
        // other. The individual descriptions cannot make that check, since none of them knows its
        // neighbours.
        class EntityKindRecipe : public SavedRecipe<ComponentDescription>
        {
        public:
            // One number per accepted <Description> child, in source order. SetPointers adds them
            // in the same order, so the order in the source becomes the order in the kind.
            std::vector<int32_t> descriptions;

            // A storage location keeps its goods in the kind's storage, a construction site the materials brought to
            // it, and the buildings citizens come to (homes,
            // cemeteries, healers, happiness buildings) give them a use point to stand at; the town's searches rely
            // on both. A citizen AI decides for the kind's citizen, walks its character and fills its storage.
            void CheckLinked(Report& report, const std::wstring& source) const override
            {
                // A description that needs a partner is remembered by its pointer field, not by a
                // flag, because the report quotes the field's line and its written text. Null
                // means the kind has no such description and the matching check is skipped.
                const PointerField* location = nullptr;
                const PointerField* visited = nullptr;
                const PointerField* interact = nullptr;
                const PointerField* mind = nullptr;
                const PointerField* gathering = nullptr;
                const PointerField* road = nullptr;
                const PointerField* site = nullptr;
                // These flags stand for the partners that others need. Only their presence
                // matters, so no line is kept for them.
                bool decal = false;
                bool map = false;
                bool radius = false;
                bool storage = false;
                bool character = false;
                bool citizen = false;
                for (const PointerField& pointer : pointers)
                {
                    // A pointer without a target counts for nothing: it neither demands a partner
                    // nor serves as one. A storage reference with a null target therefore leaves
                    // the storage flag false.
                    const Object::External* target = pointer.target;
                    if (target == nullptr)
                        continue;
                    // The flag is tested first, so once one storage has been found it stays true
                    // and later targets cannot clear it. The tests in this loop are not exclusive:
                    // one target may set several flags and fields if its class derives from
                    // several of the types.
                    storage = storage || target->IsDerivedFrom(StorageDescription::TypeId());
                    character = character || target->IsDerivedFrom(CharacterDescription::TypeId());
                    citizen = citizen || target->IsDerivedFrom(CitizenDescription::TypeId());
                    // A later match replaces an earlier one here, as it does for the location, the
                    // site, the interaction and the road. With two citizen AIs in a kind, the
                    // failure below names the second.
                    if (target->IsDerivedFrom(CitizenAIDescription::TypeId()))
                        mind = &pointer;
                    if (target->IsDerivedFrom(StorageLocationDescription::TypeId()))
                        location = &pointer;
                    if (target->IsDerivedFrom(BuildDescription::TypeId()))
                        site = &pointer;
                    if (target->IsDerivedFrom(InteractDescription::TypeId()))
                        interact = &pointer;
                    // Here the first match is kept, and the null test also saves the lookup once
                    // one is found. The cast relies on Describe having asked for Description as
                    // the type of every pointer it puts into this recipe.
                    if (visited == nullptr && IsVisitedBuilding(static_cast<const Description*>(target)))
                        visited = &pointer;
                    radius = radius || target->IsDerivedFrom(RadiusDescription::TypeId());
                    decal = decal || target->IsDerivedFrom(DecalDescription::TypeId());
                    map = map || target->IsDerivedFrom(MapDescription::TypeId());
                    if (target->IsDerivedFrom(CreateRoadDescription::TypeId()))
                        road = &pointer;
                    // Like visited, this keeps the first match, so the report about a missing work
                    // radius names the first gathering building of the kind.
                    if (gathering == nullptr && IsGatheringBuilding(target))
                        gathering = &pointer;
                }
                // The checks wait until the loop has ended because a partner may stand before or
                // after the description that needs it. A forester listed first and its
                // RadiusDescription listed last still pass.
                if (gathering != nullptr && !radius)
                    report.Fail(source, gathering->line,
                                L"the kind of \"" + gathering->written + L"\" has no RadiusDescription for its work's area");
                // Both partners are needed, so a road with a decal but no map fails just as one
                // with neither does. The message names both because it does not tell which is
                // missing.
                if (road != nullptr && !(decal && map))
                    report.Fail(source, road->line,
                                L"the road \"" + road->written +
                                    L"\" belongs to a kind without a DecalDescription for its surface and a "
                                    L"MapDescription for its tile type");
                // The storage location and the construction are checked separately although both
                // need a storage. A kind that has both but no storage gets two reports, each at
                // its own line.
                if (location != nullptr && !storage)
                    report.Fail(source, location->line,
                                L"the storage location \"" + location->written + L"\" belongs to a kind without a storage");
                if (site != nullptr && !storage)
                    report.Fail(source, site->line,
                                L"the construction \"" + site->written +
                                    L"\" belongs to a kind without a storage for its materials");
                // One missing partner out of the three is enough to fail. A kind with a citizen
                // and a character but no storage gives !(false && true && true), which is true,
                // and is reported at the AI's line.
                if (mind != nullptr && !(storage && character && citizen))
                    report.Fail(source, mind->line,
                                L"the citizen AI \"" + mind->written +
                                    L"\" belongs to a kind without a citizen, a character and a storage");
                // There are three cases. Without an interaction the count is 0; with an
                // interaction that has a recipe, the recipe counts its points of the use kind;
                // with a target that has no recipe, the points cannot be counted here and
                // UnknownCount is taken instead of a number.
                const int32_t usePoints =
                    interact == nullptr ? 0
                    : interact->recipe != nullptr
                        ? interact->recipe->CountNamedPoints(InteractDescription::PointKindNames[InteractDescription::UsePoint])
                        : Recipe::UnknownCount;
                // Only a count of exactly 0 fails. A home without an InteractDescription has 0 and
                // is reported at the home's own line, since that is the description that makes the
                // demand; a home whose interaction counts two use points passes.
                if (visited != nullptr && usePoints == 0)
                    report.Fail(source, visited->line,
                                L"the kind of \"" + visited->written + L"\" has no \"use\" interaction point for citizens to stand at");
            }

        protected:
            void SetPointers() override
            {
                // Clearing first makes the list hold exactly the described entries, whatever it
                // held before. Without it, a second call would append every description again.
                resource->descriptions.Clear();
                for (int32_t pointer : descriptions)
                    resource->descriptions.Add(GetTargetAs<Description>(pointer));
            }
        };

        // Describe is const and keeps nothing in the family: all that is read from an element goes
        // into the new recipe. That is what lets one static family object serve any number of
        // elements.
        class EntityKindFamily : public Family
        {
        public:
            EntityKindFamily() : Family(ComponentDescription::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                // The recipe brings its own description object, and the reads below pass the
                // current value of each field as the fallback. The defaults therefore come from
                // the description class and are not repeated in this tool, so a change there
                // carries over to the built data.
                auto recipe = std::make_unique<EntityKindRecipe>();
                ComponentDescription& kind = *recipe->resource;
                // The range alone is not enough. By the message below the groups are 0 to 4 and 6
                // means none, so 5 lies within 0 to 6 and gets through this read, and only
                // IsValidUpdateGroup refuses it.
                kind.updateGroup =
                    element.Int(L"updateGroup", kind.updateGroup, 0, ComponentDescription::NoUpdateGroup);
                if (!ComponentDescription::IsValidUpdateGroup(kind.updateGroup))
                    element.FailAttribute(L"updateGroup", std::to_wstring(kind.updateGroup) +
                                                              L" is not an update group: 0 to 4, or 6 for none");
                for (SourceElement& child : element.Children())
                {
                    if (std::wstring(child.GetName()) != L"Description")
                    {
                        // An unknown child is reported and skipped without being read or finished,
                        // and the loop goes on, so one wrong name does not hide problems in the
                        // children after it. The other families here follow the same pattern.
                        element.FailUnknownChild(child);
                        continue;
                    }
                    // The requested type is the common base Description, which lets one list take
                    // every sort of description. What a particular combination needs is left to
                    // CheckLinked.
                    recipe->descriptions.push_back(
                        EntityFamilyRequiredPointer(child, L"path", Description::TypeId(), *recipe));
                    child.Finish();
                }
                // In each Describe of this file, Finish is the last call on an element, after its
                // attributes and children have been asked for. A new attribute has to be read
                // above this call.
                element.Finish();
                return recipe;
            }
        };

        // ------------------------------------------------------------------------------------------------------------
        // Models

        struct ModelSetPointers
        {
            // Holds for one model set what ModelSet will hold as real pointers. It exists because
            // the numbers must be kept between Describe and SetPointers, and ModelSet has no place
            // for them.
            int32_t animationGroup = -1;
            std::vector<int32_t> meshes;
        };

        class ModelDescriptionRecipe : public SavedRecipe<ModelDescription>
        {
        public:
            // The position in this list is the number of the model set: entry s fills modelSets[s]
            // in SetPointers.
            std::vector<ModelSetPointers> sets;

        protected:
            void SetPointers() override
            {
                ModelDescription& model = *resource;
                // Clearing before SetCount matters because the meshes are appended further down.
                // Sets left over from before would otherwise keep their old meshes and receive the
                // new ones after them.
                model.modelSets.Clear();
                model.modelSets.SetCount(static_cast<int32_t>(sets.size()));
                for (size_t s = 0; s < sets.size(); ++s)
                {
                    ModelSet& set = model.modelSets[static_cast<int32_t>(s)];
                    set.animationGroup = GetTargetAs<Graphics::AnimationGroup>(sets[s].animationGroup);
                    // Meshes are added one by one in source order and none is skipped, so a mesh
                    // keeps the position within its set that it has in the source.
                    for (int32_t mesh : sets[s].meshes)
                        set.meshes.Add(GetTargetAs<Graphics::GraphicsMesh>(mesh));
                }
            }
        };

        class ModelDescriptionFamily : public Family
        {
        public:
            ModelDescriptionFamily() : Family(ModelDescription::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<ModelDescriptionRecipe>();
                ModelDescription& model = *recipe->resource;
                // The limits are those of int itself, so the read adds no narrower range for
                // either default. Both are stored as written.
                model.defaultModelSet = element.Int(L"defaultModelSet", model.defaultModelSet, INT_MIN, INT_MAX);
                model.defaultMeshVariant =
                    element.Int(L"defaultMeshVariant", model.defaultMeshVariant, INT_MIN, INT_MAX);
                model.randomModelSet = element.Bool(L"randomModelSet", model.randomModelSet);
                for (SourceElement& child : element.Children())
                {
                    if (std::wstring(child.GetName()) != L"ModelSet")
                    {
                        element.FailUnknownChild(child);
                        continue;
                    }
                    // A fresh object for each <ModelSet>, so meshes of one set cannot run into the
                    // next.
                    ModelSetPointers set;
                    // The animation group is read with Pointer directly and may be absent, while
                    // each <Mesh> below goes through the required check: a mesh element without a
                    // path would say nothing.
                    set.animationGroup = child.Pointer(L"animationGroup", Graphics::AnimationGroup::TypeId(), *recipe);
                    for (SourceElement& mesh : child.Children())
                    {
                        if (std::wstring(mesh.GetName()) != L"Mesh")
                        {
                            // The failure is raised on the <ModelSet>, the parent of the unknown
                            // element, and not on the outer element. The `continue` then moves on
                            // to the next mesh of the same set.
                            child.FailUnknownChild(mesh);
                            continue;
                        }
                        set.meshes.push_back(
                            EntityFamilyRequiredPointer(mesh, L"path", Graphics::GraphicsMesh::TypeId(), *recipe));
                        mesh.Finish();
                    }
                    // The set is copied into the recipe only after its meshes have been gathered.
                    // Pushed earlier, the copy would lack those read afterwards.
                    recipe->sets.push_back(set);
                    child.Finish();
                }
                element.Finish();
                return recipe;
            }
        };

        // ------------------------------------------------------------------------------------------------------------
        // Map footprints

        // Follows every row of a footprint; never read.
        constexpr wchar_t EntityFamilyRowSeparator = L'\n';

        // The carriage return is included so that text with Windows line ends gives the same rows
        // as text without. The line feed is left out because it divides the rows and is handled by
        // the caller.
        bool EntityFamilyBlank(wchar_t unit) { return unit == L' ' || unit == L'\t' || unit == L'\r'; }

        // The rows of a footprint written one per line (blanks around a row and empty lines dropped), each followed by
        // its separator; a failure of the element when the rows are not all of one width.
        System::String EntityFamilyFootprint(SourceElement& element)
        {
            const std::wstring text = element.Value();
            std::vector<std::wstring> rows;
            size_t start = 0;
            // For the text "11\n10\n" the rows start at 0 and 3. Then start is 6, equal to the
            // size, which gives one empty line that is dropped, and start becomes 7 and ends the
            // loop. An empty text takes that last pass alone and yields no rows.
            while (start <= text.size())
            {
                size_t end = text.find(L'\n', start);
                // The last row need not end with a line feed; the end of the text closes it.
                if (end == std::wstring::npos)
                    end = text.size();
                size_t first = start;
                size_t last = end;
                // Trimming moves the two ends towards each other without copying. For "  101\r"
                // first stops at 2 and last at 5, leaving the three characters "101". A blank
                // between two cells is not touched and counts as a cell.
                while (first < last && EntityFamilyBlank(text[first]))
                    ++first;
                while (last > first && EntityFamilyBlank(text[last - 1]))
                    --last;
                // A line of blanks alone ends with first equal to last and is dropped, so
                // indentation and empty lines around the rows do not change the row count.
                if (last > first)
                    rows.push_back(text.substr(first, last - first));
                // Steps over the line feed. When none was found, end is the size of the text, so
                // start passes it and the loop stops.
                start = end + 1;
            }
            std::wstring footprint;
            for (const std::wstring& row : rows)
            {
                // Each row is compared with the first one, whose width is taken as the right one.
                // Calling front() is valid here because the loop body runs only when there is a
                // row. The first row that differs ends the work.
                if (row.size() != rows.front().size())
                {
                    element.Fail(element.GetLine(), L"footprint rows of unequal widths: " +
                                                        std::to_wstring(rows.front().size()) + L" and " +
                                                        std::to_wstring(row.size()));
                    // No partial footprint leaves this function: after a failure the result is an
                    // empty string and the rows already joined are discarded.
                    return System::String();
                }
                footprint += row;
                // The separator also follows the last row, so h rows of width w take h * (w + 1)
                // characters. The rows "101" and "111" give 8. The layout check in
                // CreatePlacedFamily counts on exactly this form.
                footprint += EntityFamilyRowSeparator;
            }
            return System::String(footprint.c_str());
        }

        // A map description has no pointers to other resources among the fields read here, so the
        // plain SavedRecipe is enough and no SetPointers override is needed.
        class MapFamily : public Family
        {
        public:
            MapFamily() : Family(MapDescription::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<SavedRecipe<MapDescription>>();
                MapDescription& map = *recipe->resource;
                // The field is unsigned but Int works with signed numbers, so the default and the
                // upper limit are cast on the way in and the result on the way out. The lower
                // limit of 0 keeps a negative number from turning into a huge tile type.
                map.tileType = static_cast<uint32_t>(element.Int(L"tileType", static_cast<int32_t>(map.tileType), 0,
                                                                 static_cast<int32_t>(MapDescription::MaxTileType)));
                map.occupyOnAdd = element.Bool(L"occupyOnAdd", map.occupyOnAdd);
                map.noOccupancy = element.Bool(L"noOccupancy", map.noOccupancy);
                map.showOnMinimap = element.Bool(L"showOnMinimap", map.showOnMinimap);
                map.minimapColour = element.Unsigned(L"minimapColour", map.minimapColour);
                bool written = false;
                for (SourceElement& child : element.Children())
                {
                    // After the first <Footprint> a second one is reported like an unknown
                    // element, so it cannot silently replace the first. Without any, the footprint
                    // keeps the default of the class.
                    if (std::wstring(child.GetName()) != L"Footprint" || written)
                    {
                        element.FailUnknownChild(child);
                        continue;
                    }
                    // The flag below is set even if the rows were of unequal width and the result
                    // is empty, so a further <Footprint> is still refused and not taken as a
                    // replacement.
                    map.footprint = EntityFamilyFootprint(child);
                    written = true;
                    child.Finish();
                }
                element.Finish();
                return recipe;
            }
        };

        // ------------------------------------------------------------------------------------------------------------
        // Placed buildings

        class CreatePlacedRecipe : public SavedRecipe<CreatePlacedDescription>
        {
        public:
            // The number returned by Pointer for the attribute of the same name, held until
            // SetPointers can exchange it for the entity kind.
            int32_t replaceable = -1;

        protected:
            void SetPointers() override
            {
                resource->replaceable = GetTargetAs<ComponentDescription>(replaceable);
            }
        };

        // <Layout> and <LayoutMask> may come in any order. For that reason the layout is only
        // compared with the masks after the loop, when the number of masks is final.
        class CreatePlacedFamily : public Family
        {
        public:
            CreatePlacedFamily() : Family(CreatePlacedDescription::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<CreatePlacedRecipe>();
                CreatePlacedDescription& placed = *recipe->resource;
                placed.tileMask = element.Unsigned(L"tileMask", placed.tileMask);
                placed.entranceAngle = element.Int(L"entranceAngle", placed.entranceAngle, INT_MIN, INT_MAX);
                // The minimum of 1 for both sizes means that a valid layout has at least one row
                // with one cell, so an empty layout can never match the expected length below.
                placed.width = element.Int(L"width", placed.width, 1, INT_MAX);
                placed.height = element.Int(L"height", placed.height, 1, INT_MAX);
                recipe->replaceable = element.Pointer(L"replaceable", ComponentDescription::TypeId(), *recipe);
                // Does two jobs: a negative value says that no <Layout> has been read yet, and
                // afterwards it is the line at which a bad layout is reported.
                int32_t layoutLine = -1;
                for (SourceElement& child : element.Children())
                {
                    const std::wstring name = child.GetName();
                    // The order of the masks is part of the data: the first one is selected by the
                    // digit 0 in the layout, the second by 1, and so on. A mask without its
                    // attribute is added as 0 and still takes up its digit.
                    if (name == L"LayoutMask")
                        placed.layoutMasks.Add(child.Unsigned(L"mask", 0));
                    else if (name == L"Layout" && layoutLine < 0)
                    {
                        // Reuses the footprint reader, so rows are trimmed, checked for equal
                        // width and followed by a separator each. Since the line is set next, a
                        // second <Layout> falls through to the unknown-child branch.
                        placed.layout = EntityFamilyFootprint(child);
                        layoutLine = child.GetLine();
                    }
                    else
                    {
                        element.FailUnknownChild(child);
                        continue;
                    }
                    child.Finish();
                }
                // The game refuses a layout whose cells do not each select a mask.
                if (layoutLine >= 0 && placed.layoutMasks.GetCount() > 0)
                {
                    // The string's Get may return null, and building a std::wstring from a null
                    // pointer is undefined, so an empty text stands in for it. A layout whose rows
                    // were of unequal width also arrives here empty and fails the length test,
                    // giving a second report.
                    const std::wstring layout = placed.layout.Get() != nullptr ? placed.layout.Get() : L"";
                    // One more than the width, for the separator that EntityFamilyFootprint puts
                    // after each row.
                    const size_t lineLength = static_cast<size_t>(placed.width) + 1;
                    // With a width of 3 and a height of 2 a line is 4 characters and the layout
                    // must have 8. The factors are converted to size_t before multiplying, so the
                    // product is not formed in int. A wrong length skips the loop below
                    // altogether.
                    bool sound = layout.size() == lineLength * static_cast<size_t>(placed.height);
                    // In the 3 by 2 example the places 3 and 7 hold separators and are passed
                    // over; every other place must hold a character from '0' up to, but not
                    // including, '0' plus the number of masks. With two masks '0' and '1' pass and
                    // '2' fails, which ends the loop.
                    for (size_t i = 0; sound && i < layout.size(); ++i)
                        sound = i % lineLength == lineLength - 1 ||
                                (layout[i] >= L'0' && layout[i] < L'0' + placed.layoutMasks.GetCount());
                    if (!sound)
                        element.Fail(layoutLine, L"the layout must hold height rows of width digits, each selecting "
                                                 L"a <LayoutMask>");
                }
                element.Finish();
                return recipe;
            }
        };

        // ------------------------------------------------------------------------------------------------------------
        // Zones and floors

        class ZoneFamily : public Family
        {
        public:
            ZoneFamily() : Family(ZoneDescription::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<SavedRecipe<ZoneDescription>>();
                // Nothing is read before Finish, since this family takes no attribute and no child
                // from the element. The description is saved as its class constructs it.
                element.Finish();
                return recipe;
            }
        };

        // Adds to the plain recipe the one pointer a floor has; floorOnAdd is written straight to
        // the resource in Describe, because an ordinary value need not wait for linking.
        class FloorRecipe : public SavedRecipe<FloorDescription>
        {
        public:
            int32_t floorMesh = -1;

        protected:
            void SetPointers() override
            {
                resource->floorMesh = GetTargetAs<Picking::PickingMesh>(floorMesh);
            }
        };

        class FloorFamily : public Family
        {
        public:
            FloorFamily() : Family(FloorDescription::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<FloorRecipe>();
                recipe->floorMesh = element.Pointer(L"floorMesh", Picking::PickingMesh::TypeId(), *recipe);
                recipe->resource->floorOnAdd = element.Bool(L"floorOnAdd", recipe->resource->floorOnAdd);
                element.Finish();
                return recipe;
            }
        };

        // ------------------------------------------------------------------------------------------------------------
        // Ground under a footprint: decals, terraforming, stored goods

        class DecalRecipe : public SavedRecipe<DecalDescription>
        {
        public:
            // Numbers of the <Material> children in source order, which SetPointers carries over
            // to the description's list.
            std::vector<int32_t> materials;

        protected:
            void SetPointers() override
            {
                // Starts from an empty list so that the materials are exactly those of the source,
                // even if SetPointers runs again.
                resource->materials.Clear();
                for (int32_t pointer : materials)
                    resource->materials.Add(GetTargetAs<Graphics::MaterialInstance>(pointer));
            }
        };

        // A number the terrain draws with: it must be finite.
        float EntityFamilyFinite(SourceElement& element, const wchar_t* name, float fallback)
        {
            // Refuses infinities and NaN, but sets no range: zero and negative numbers pass. The
            // value read is returned even after a failure, so the caller needs no separate path
            // for it.
            const float value = element.Float(name, fallback);
            if (!std::isfinite(value))
                element.FailAttribute(name, L"must be a finite number");
            return value;
        }

        // <Material> and <Mapping> children may be mixed freely because they go to separate lists:
        // the materials wait in the recipe as pointer numbers, while the mappings, being plain
        // numbers, go straight into the resource. Only the order within each list is kept.
        class DecalFamily : public Family
        {
        public:
            DecalFamily() : Family(DecalDescription::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<DecalRecipe>();
                DecalDescription& decal = *recipe->resource;
                decal.initialOpacity = EntityFamilyFinite(element, L"initialOpacity", decal.initialOpacity);
                decal.autotile = element.Bool(L"autotile", decal.autotile);
                decal.topLayer = element.Bool(L"topLayer", decal.topLayer);
                decal.mappingScale = EntityFamilyFinite(element, L"mappingScale", decal.mappingScale);
                for (SourceElement& child : element.Children())
                {
                    const std::wstring name = child.GetName();
                    if (name == L"Material")
                        recipe->materials.push_back(
                            EntityFamilyRequiredPointer(child, L"path", Graphics::MaterialInstance::TypeId(), *recipe));
                    else if (name == L"Mapping")
                    {
                        // Begins with the defaults of DecalMapping, and each edge falls back to
                        // its own, so a <Mapping> may state just the edges that differ from them.
                        DecalMapping mapping;
                        mapping.uMin = EntityFamilyFinite(child, L"uMin", mapping.uMin);
                        mapping.vMin = EntityFamilyFinite(child, L"vMin", mapping.vMin);
                        mapping.uMax = EntityFamilyFinite(child, L"uMax", mapping.uMax);
                        mapping.vMax = EntityFamilyFinite(child, L"vMax", mapping.vMax);
                        decal.mappings.Add(mapping);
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

        // Digging and filling each have a mesh pointer of their own. The meshes are kept here as
        // numbers, while the tile types that belong to them go directly into the resource.
        class TerraformRecipe : public SavedRecipe<TerraformDescription>
        {
        public:
            int32_t digMesh = -1;
            int32_t fillMesh = -1;

        protected:
            void SetPointers() override
            {
                resource->digMesh = GetTargetAs<Picking::PickingMesh>(digMesh);
                resource->fillMesh = GetTargetAs<Picking::PickingMesh>(fillMesh);
            }
        };

        class TerraformFamily : public Family
        {
        public:
            TerraformFamily() : Family(TerraformDescription::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<TerraformRecipe>();
                TerraformDescription& terraform = *recipe->resource;
                // Each mesh is read with the optional Pointer call and neither depends on the
                // other, so a description may state one of them without its counterpart.
                recipe->digMesh = element.Pointer(L"digMesh", Picking::PickingMesh::TypeId(), *recipe);
                terraform.digTileTypes = element.Unsigned(L"digTileTypes", terraform.digTileTypes);
                recipe->fillMesh = element.Pointer(L"fillMesh", Picking::PickingMesh::TypeId(), *recipe);
                terraform.fillTileTypes = element.Unsigned(L"fillTileTypes", terraform.fillTileTypes);
                element.Finish();
                return recipe;
            }
        };

        class StorageDisplayFamily : public Family
        {
        public:
            StorageDisplayFamily() : Family(StorageDisplayDescription::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<SavedRecipe<StorageDisplayDescription>>();
                element.Finish();
                return recipe;
            }
        };

        // ------------------------------------------------------------------------------------------------------------
        // Particle effects

        // A time in seconds, not negative; fallback when absent.
        System::Time EntityFamilySeconds(SourceElement& element, const wchar_t* name, const System::Time& fallback)
        {
            // Absence is tested first because the fallback is a System::Time, while Float takes
            // and returns plain seconds. An attribute that is left out thus returns the caller's
            // time unchanged, with no conversion.
            if (!element.Has(name))
                return fallback;
            const float seconds = element.Float(name, 0.0f);
            // Written as a negation so that NaN fails too: every comparison with NaN is false, and
            // a test for seconds < 0 would let it through.
            if (!(seconds >= 0.0f))
                element.FailAttribute(name, L"must be 0 seconds or more");
            // A refused value becomes 0 seconds, not the fallback, so no negative or NaN time is
            // ever put into the result. For -2 the failure is reported and the time is 0.
            return System::Time(seconds >= 0.0f ? seconds : 0.0f);
        }

        // A warm-up time, 0 to the longest a particle description holds; fallback when absent.
        System::Time EntityFamilyWarmUp(SourceElement& element, const System::Time& fallback)
        {
            const wchar_t* name = L"warmUpTime";
            if (!element.Has(name))
                return fallback;
            const float seconds = element.Float(name, 0.0f);
            // Both ends are allowed, and NaN satisfies neither comparison, so it is refused along
            // with negative and overlong times.
            const bool sound = seconds >= 0.0f && seconds <= ParticleDescription::MaxWarmUpSeconds;
            // The limit is cast to a whole number for the message because std::to_wstring prints a
            // float with six decimals.
            if (!sound)
                element.FailAttribute(name, L"must be 0 to " +
                                                std::to_wstring(static_cast<int32_t>(ParticleDescription::MaxWarmUpSeconds)) +
                                                L" seconds");
            // Unlike EntityFamilySeconds, which gives 0, a refused warm-up returns the fallback,
            // so the emitter keeps the value it started with.
            return sound ? System::Time(seconds) : fallback;
        }

        // The emitters themselves are already in the resource when SetPointers runs; only their
        // particle pointers are still open. This recipe therefore holds a list of numbers that
        // runs parallel to resource->emitters.
        class ParticleRecipe : public SavedRecipe<ParticleDescription>
        {
        public:
            std::vector<int32_t> particles;
            int32_t emitterPoints = -1;

        protected:
            void SetPointers() override
            {
                // Entry i belongs to emitter i, which needs both lists to have the same length and
                // order. The emitters must not be cleared here, as the lists in other recipes are,
                // because that would drop the fields Describe has already filled in.
                for (size_t i = 0; i < particles.size(); ++i)
                    resource->emitters[static_cast<int32_t>(i)].particle =
                        GetTargetAs<Graphics::Particle>(particles[i]);
                resource->emitterPoints = GetTargetAs<Pathfinding::PointList>(emitterPoints);
            }
        };

        class ParticleFamily : public Family
        {
        public:
            ParticleFamily() : Family(ParticleDescription::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<ParticleRecipe>();
                recipe->emitterPoints = element.Pointer(L"emitterPoints", Pathfinding::PointList::TypeId(), *recipe);
                for (SourceElement& child : element.Children())
                {
                    if (std::wstring(child.GetName()) != L"Emitter")
                    {
                        element.FailUnknownChild(child);
                        continue;
                    }
                    ParticleEmitter emitter;
                    // From here to the end of the loop body nothing leaves early, so each accepted
                    // <Emitter> adds one particle number and one emitter. An added `continue`
                    // between the two pushes would shift the particles of all later emitters.
                    recipe->particles.push_back(
                        EntityFamilyRequiredPointer(child, L"particle", Graphics::Particle::TypeId(), *recipe));
                    emitter.attachName = System::String(child.Text(L"attachName").c_str());
                    emitter.followAttach = child.Bool(L"followAttach", emitter.followAttach);
                    emitter.startOnAdd = child.Bool(L"startOnAdd", emitter.startOnAdd);
                    emitter.occupancyControlled = child.Bool(L"occupancyControlled", emitter.occupancyControlled);
                    emitter.atFootprint = child.Bool(L"atFootprint", emitter.atFootprint);
                    // The two times are read by different helpers: the warm-up has an upper limit
                    // set by the description class, the fade only has to be 0 or more.
                    emitter.warmUpTime = EntityFamilyWarmUp(child, emitter.warmUpTime);
                    emitter.fadeTime = EntityFamilySeconds(child, L"fadeTime", emitter.fadeTime);
                    recipe->resource->emitters.Add(emitter);
                    child.Finish();
                }
                element.Finish();
                return recipe;
            }
        };

        // ------------------------------------------------------------------------------------------------------------
        // Ambient sounds

        class AmbientEmitterRecipe : public SavedRecipe<AmbientEmitterDescription>
        {
        public:
            std::vector<int32_t> sounds;

        protected:
            void SetPointers() override
            {
                // The list is rebuilt from nothing, so the sounds end up in source order without
                // leftovers from an earlier call.
                resource->sounds.Clear();
                for (int32_t pointer : sounds)
                    resource->sounds.Add(GetTargetAs<Audio::SoundEffect>(pointer));
            }
        };

        class AmbientEmitterFamily : public Family
        {
        public:
            AmbientEmitterFamily() : Family(AmbientEmitterDescription::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<AmbientEmitterRecipe>();
                recipe->resource->playAtStart = element.Bool(L"playAtStart", recipe->resource->playAtStart);
                for (SourceElement& child : element.Children())
                {
                    if (std::wstring(child.GetName()) != L"Sound")
                    {
                        element.FailUnknownChild(child);
                        continue;
                    }
                    // A <Sound> has only its path to give, so it is required; a description with
                    // no <Sound> at all is accepted and gets an empty list.
                    recipe->sounds.push_back(
                        EntityFamilyRequiredPointer(child, L"path", Audio::SoundEffect::TypeId(), *recipe));
                    child.Finish();
                }
                element.Finish();
                return recipe;
            }
        };

        // The three pointers of one landscape. Its plain numbers live in AmbientLandscape and go
        // into the resource at once; this part waits for SetPointers.
        struct LandscapePointers
        {
            int32_t entityKind = -1;
            int32_t warmSound = -1;
            int32_t coldSound = -1;
        };

        class AmbientEnvironmentRecipe : public SavedRecipe<AmbientEnvironmentDescription>
        {
        public:
            std::vector<LandscapePointers> landscapes;

        protected:
            void SetPointers() override
            {
                // Fills in the landscapes that Describe has already added, matched by position. As
                // with the particle emitters, clearing the list here would lose the tile types and
                // weights.
                for (size_t i = 0; i < landscapes.size(); ++i)
                {
                    AmbientLandscape& landscape = resource->landscapes[static_cast<int32_t>(i)];
                    landscape.entityKind = GetTargetAs<ComponentDescription>(landscapes[i].entityKind);
                    landscape.warmSound = GetTargetAs<Audio::SoundEffect>(landscapes[i].warmSound);
                    landscape.coldSound = GetTargetAs<Audio::SoundEffect>(landscapes[i].coldSound);
                }
            }
        };

        class AmbientEnvironmentFamily : public Family
        {
        public:
            AmbientEnvironmentFamily() : Family(AmbientEnvironmentDescription::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<AmbientEnvironmentRecipe>();
                AmbientEnvironmentDescription& environment = *recipe->resource;
                // Each temperature falls back to the class default on its own, and the comparison
                // below sees the resulting pair. Writing only one of them can therefore fail as
                // well, when it equals the default of the other.
                environment.coldTemperature = element.Float(L"coldTemperature", environment.coldTemperature);
                environment.warmTemperature = element.Float(L"warmTemperature", environment.warmTemperature);
                // The temperatures divide the cross-fade between the sounds.
                if (!(environment.coldTemperature != environment.warmTemperature))
                    element.FailAttribute(L"warmTemperature", L"must differ from coldTemperature");
                for (SourceElement& child : element.Children())
                {
                    if (std::wstring(child.GetName()) != L"Landscape")
                    {
                        element.FailUnknownChild(child);
                        continue;
                    }
                    AmbientLandscape landscape;
                    landscape.tileTypes = child.Unsigned(L"tileTypes", landscape.tileTypes);
                    landscape.weight = child.Int(L"weight", landscape.weight, INT_MIN, INT_MAX);
                    LandscapePointers pointers;
                    // All three pointers are read without the required check, so a landscape may
                    // leave out its entity kind or either of its sounds.
                    pointers.entityKind = child.Pointer(L"entityKind", ComponentDescription::TypeId(), *recipe);
                    pointers.warmSound = child.Pointer(L"warmSound", Audio::SoundEffect::TypeId(), *recipe);
                    pointers.coldSound = child.Pointer(L"coldSound", Audio::SoundEffect::TypeId(), *recipe);
                    // Both lists grow together, one entry each per accepted <Landscape>.
                    // SetPointers relies on that when it uses the same index for the two.
                    recipe->landscapes.push_back(pointers);
                    environment.landscapes.Add(landscape);
                    child.Finish();
                }
                // Counts only the landscapes accepted above. An element whose children all have
                // other names gets their failures and this one too.
                if (environment.landscapes.GetCount() == 0)
                    element.Fail(element.GetLine(), L"an AmbientEnvironmentDescription without a <Landscape>");
                element.Finish();
                return recipe;
            }
        };

        // ------------------------------------------------------------------------------------------------------------
        // Animation sound events

        class AnimAudioEventRecipe : public SavedRecipe<AnimAudioEvent>
        {
        public:
            int32_t sound = -1;

        protected:
            void SetPointers() override { resource->sound = GetTargetAs<Audio::SoundEffect>(sound); }
        };

        class AnimAudioEventFamily : public Family
        {
        public:
            AnimAudioEventFamily() : Family(AnimAudioEvent::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<AnimAudioEventRecipe>();
                // The helper is used on the element itself, not on a child, because the sound is
                // an attribute of the event. Its failure message then names the event element.
                recipe->sound = EntityFamilyRequiredPointer(element, L"sound", Audio::SoundEffect::TypeId(), *recipe);
                const float probability = element.Float(L"probability", recipe->resource->probability);
                // Both ends are valid, and the negated form also refuses NaN, for which neither
                // comparison holds.
                if (!(probability >= 0.0f && probability <= 1.0f))
                    element.FailAttribute(L"probability", L"must lie from 0 to 1");
                // Stored whether or not the check passed; the failure has been raised by then, and
                // no substitute value is chosen.
                recipe->resource->probability = probability;
                element.Finish();
                return recipe;
            }
        };

        // ------------------------------------------------------------------------------------------------------------
        // Status icons, outlines and composites

        class StatusIconRecipe : public SavedRecipe<StatusIconDescription>
        {
        public:
            int32_t iconSheet = -1;

        protected:
            void SetPointers() override { resource->iconSheet = GetTargetAs<UI::SpriteSheet>(iconSheet); }
        };

        class StatusIconFamily : public Family
        {
        public:
            StatusIconFamily() : Family(StatusIconDescription::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<StatusIconRecipe>();
                StatusIconDescription& icons = *recipe->resource;
                recipe->iconSheet = element.Pointer(L"iconSheet", UI::SpriteSheet::TypeId(), *recipe);
                // Zero is refused as well as negative sizes, and since NaN > 0 is false, the
                // negated test below catches NaN too.
                icons.iconSize = element.Float(L"iconSize", icons.iconSize);
                if (!(icons.iconSize > 0.0f))
                    element.FailAttribute(L"iconSize", L"must be above 0");
                icons.screenSizeIcons = element.Bool(L"screenSizeIcons", icons.screenSizeIcons);
                element.Finish();
                return recipe;
            }
        };

        class HighlightRecipe : public SavedRecipe<HighlightDescription>
        {
        public:
            std::vector<std::vector<int32_t>> sets;  // the outlines' pointers per model set, by variant
            int32_t outlineMaterial = -1;
            int32_t outlineMaterial2 = -1;

        protected:
            void SetPointers() override
            {
                HighlightDescription& highlight = *resource;
                // Emptying the outer list first gives each model set a fresh inner list. The
                // outlines are appended below, so sets kept from before would end up with more
                // variants than the source has.
                highlight.outlineMeshes.Clear();
                highlight.outlineMeshes.SetCount(static_cast<int32_t>(sets.size()));
                for (size_t s = 0; s < sets.size(); ++s)
                {
                    // The outer index is the model set and the inner position the variant. An
                    // entry is added for every number, with no test for a missing outline, because
                    // skipping one would move the later variants of the set onto the wrong places.
                    for (int32_t pointer : sets[s])
                        highlight.outlineMeshes[static_cast<int32_t>(s)].Add(
                            GetTargetAs<Graphics::EdgeMesh>(pointer));
                }
                highlight.outlineMaterial = GetTargetAs<Graphics::MaterialInstance>(outlineMaterial);
                highlight.outlineMaterial2 = GetTargetAs<Graphics::MaterialInstance>(outlineMaterial2);
            }
        };

        // <HighlightDescription outlineMaterial outlineMaterial2> with a <ModelSet> per model set of the entity
        // kind's model, in order, each holding a <Variant mesh/> per mesh variant (no mesh: no outline).
        class HighlightFamily : public Family
        {
        public:
            HighlightFamily() : Family(HighlightDescription::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<HighlightRecipe>();
                recipe->outlineMaterial =
                    element.Pointer(L"outlineMaterial", Graphics::MaterialInstance::TypeId(), *recipe);
                recipe->outlineMaterial2 =
                    element.Pointer(L"outlineMaterial2", Graphics::MaterialInstance::TypeId(), *recipe);
                // The children are read by the source element's own ModelSetMeshes, asked here for
                // edge meshes, so this family has no loop over children. The result already has
                // the shape of HighlightRecipe::sets and is taken over whole.
                recipe->sets = element.ModelSetMeshes(Graphics::EdgeMesh::TypeId(), *recipe);
                element.Finish();
                return recipe;
            }
        };

        class MultiObjectFamily : public Family
        {
        public:
            MultiObjectFamily() : Family(MultiObjectDescription::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<SavedRecipe<MultiObjectDescription>>();
                // The element has nothing to read, so it is closed at once and the description
                // keeps what its constructor set.
                element.Finish();
                return recipe;
            }
        };

        // ------------------------------------------------------------------------------------------------------------
        // Panels and toolbar buttons

        struct UIControllerPointers
        {
            // The pointers of one <Controller>, kept apart from its UIControllerEntry until
            // linking. The class and the element name are plain values and go into the entry
            // directly.
            int32_t content = -1;
            int32_t config = -1;
            int32_t tabButton = -1;
        };

        class UIRecipe : public SavedRecipe<UIDescription>
        {
        public:
            int32_t panelDialog = -1;
            std::vector<UIControllerPointers> controllers;

        protected:
            void SetPointers() override
            {
                resource->panelDialog = GetTargetAs<UI::Dialog>(panelDialog);
                // Entry i of the recipe completes controller i of the panel, whose type and
                // element name were stored by Describe. The controllers are changed in place and
                // not added again.
                for (size_t i = 0; i < controllers.size(); ++i)
                {
                    UIControllerEntry& entry = resource->controllers[static_cast<int32_t>(i)];
                    entry.content = GetTargetAs<UI::ElementDescription>(controllers[i].content);
                    entry.config = GetTargetAs<UI::DialogControllerConfig>(controllers[i].config);
                    entry.tabButton = GetTargetAs<UI::ElementDescription>(controllers[i].tabButton);
                }
            }
        };

        // <UIDescription panelDialog defaultPage controlCount> with a <Controller class element content config
        // tabButton/> per controller, in order: the class by its type name, a registered dialog controller other than
        // ToolUI.
        class UIFamily : public Family
        {
        public:
            UIFamily() : Family(UIDescription::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<UIRecipe>();
                UIDescription& panel = *recipe->resource;
                recipe->panelDialog = element.Pointer(L"panelDialog", UI::Dialog::TypeId(), *recipe);
                // Page and count start at 0, so negative numbers are refused. The count also has
                // an upper limit, taken from UIDescription, so that the tool follows the limit of
                // the class that uses it.
                panel.defaultPage = element.Int(L"defaultPage", panel.defaultPage, 0, INT_MAX);
                panel.controlCount = element.Int(L"controlCount", panel.controlCount, 0, UIDescription::MaxControlCount);
                for (SourceElement& child : element.Children())
                {
                    if (std::wstring(child.GetName()) != L"Controller")
                    {
                        element.FailUnknownChild(child);
                        continue;
                    }
                    UIControllerEntry entry;
                    // The written name is kept for the failure messages, as the entry stores only
                    // the type id derived from it.
                    const std::wstring className = child.Text(L"class");
                    // The id is computed before it is known whether such a class exists. The tests
                    // below decide that, so the id should not be relied on ahead of them.
                    entry.controllerType = Object::Factory::GetTypeIdFromName(className.c_str());
                    const Object::Factory* factory = Object::Factory::Get();
                    // The order matters: the factory must exist before it is asked anything, and
                    // the type must be valid before its ancestry is looked up. Any of the three
                    // failing gives the same message, for example when the name belongs to a
                    // registered class that is no dialog controller.
                    if (factory == nullptr || !factory->IsTypeValid(entry.controllerType) ||
                        !factory->IsDerivedFrom(entry.controllerType, UI::DialogController::TypeId()))
                        child.FailAttribute(L"class", L"\"" + className + L"\" is not a dialog controller class");
                    // The frame adds these panels: a frame among them would add them again without end.
                    else if (entry.controllerType == ToolUI::TypeId())
                        child.FailAttribute(L"class", L"a window's ToolUI belongs to its dialog, not to its panels");
                    // Reading goes on after a refused class, so mistakes in the other attributes
                    // of the same <Controller> come to light in the same run. The entry is still
                    // added, which keeps the two lists equal in length.
                    entry.elementName = System::String(child.Text(L"element").c_str());
                    UIControllerPointers pointers;
                    pointers.content = child.Pointer(L"content", UI::ElementDescription::TypeId(), *recipe);
                    pointers.config = child.Pointer(L"config", UI::DialogControllerConfig::TypeId(), *recipe);
                    pointers.tabButton = child.Pointer(L"tabButton", UI::ElementDescription::TypeId(), *recipe);
                    // Pushed together with the entry below, once per accepted <Controller>, since
                    // SetPointers pairs the two lists by index.
                    recipe->controllers.push_back(pointers);
                    panel.controllers.Add(entry);
                    child.Finish();
                }
                element.Finish();
                return recipe;
            }
        };

        // Only the icon sheet and the text table are pointers and wait here. The icon name and the
        // text keys are stored as strings, so Describe does not look them up in either resource.
        class ToolbarRecipe : public SavedRecipe<ToolbarDescription>
        {
        public:
            int32_t iconSheet = -1;
            int32_t textTable = -1;

        protected:
            void SetPointers() override
            {
                resource->iconSheet = GetTargetAs<UI::SpriteSheet>(iconSheet);
                resource->textTable = GetTargetAs<UI::StringTable>(textTable);
            }
        };

        // <ToolbarDescription iconSheet iconName textTable nameKey secondTextKey tooltipKey buildLimit spareValue>
        // with a <Message key/> per placement message, in the order of the placing tool's codes.
        class ToolbarFamily : public Family
        {
        public:
            ToolbarFamily() : Family(ToolbarDescription::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<ToolbarRecipe>();
                ToolbarDescription& toolbar = *recipe->resource;
                recipe->iconSheet = element.Pointer(L"iconSheet", UI::SpriteSheet::TypeId(), *recipe);
                recipe->textTable = element.Pointer(L"textTable", UI::StringTable::TypeId(), *recipe);
                toolbar.iconName = System::String(element.Text(L"iconName").c_str());
                toolbar.nameKey = System::String(element.Text(L"nameKey").c_str());
                toolbar.secondTextKey = System::String(element.Text(L"secondTextKey").c_str());
                toolbar.tooltipKey = System::String(element.Text(L"tooltipKey").c_str());
                // The lower limit is the special value NoBuildLimit itself, so a source may write
                // it out to ask for no limit, and anything below it is refused.
                toolbar.buildLimit =
                    element.Int(L"buildLimit", toolbar.buildLimit, ToolbarDescription::NoBuildLimit, INT_MAX);
                toolbar.spareValue = element.Int(L"spareValue", toolbar.spareValue, INT_MIN, INT_MAX);
                for (SourceElement& child : element.Children())
                {
                    if (std::wstring(child.GetName()) != L"Message")
                    {
                        element.FailUnknownChild(child);
                        continue;
                    }
                    // A message is found by its position, so each accepted <Message> adds an entry
                    // even if its key is absent. Leaving out a whole element would move the later
                    // messages to other codes.
                    toolbar.messageKeys.Add(System::String(child.Text(L"key").c_str()));
                    child.Finish();
                }
                element.Finish();
                return recipe;
            }
        };
    }

    // Appends one object per family to the caller's list and leaves what is already there.
    // Registering a new family takes two steps, the static object and its push_back; with the
    // first alone it would never reach the list.
    void AddEntityFamilies(std::vector<const Family*>& families)
    {
        // The objects are static because the list keeps their bare addresses: they are built on
        // the first call and live until the program ends. The list does not own them, so it must
        // not delete them. A second call would append the same addresses again.
        static const EntityKindFamily kinds;
        static const ModelDescriptionFamily modelDescriptions;
        static const MapFamily maps;
        static const CreatePlacedFamily placed;
        static const ZoneFamily zones;
        static const FloorFamily floors;
        families.push_back(&kinds);
        families.push_back(&modelDescriptions);
        families.push_back(&maps);
        families.push_back(&placed);
        families.push_back(&zones);
        families.push_back(&floors);
        static const DecalFamily decals;
        static const TerraformFamily terraforms;
        static const StorageDisplayFamily storageDisplays;
        // State machines use the generic FieldlessFamily template, so no class of their own is
        // written above.
        static const FieldlessFamily<StateMachineDescription> stateMachines;
        // The list follows the push_back calls, not the declarations: the state machines enter
        // before the decals although they are declared after them.
        families.push_back(&stateMachines);
        families.push_back(&decals);
        families.push_back(&terraforms);
        families.push_back(&storageDisplays);
        static const ParticleFamily particles;
        static const AmbientEmitterFamily emitters;
        static const AmbientEnvironmentFamily environments;
        static const AnimAudioEventFamily soundEvents;
        families.push_back(&particles);
        families.push_back(&emitters);
        families.push_back(&environments);
        families.push_back(&soundEvents);
        static const StatusIconFamily statusIcons;
        static const HighlightFamily highlights;
        static const MultiObjectFamily composites;
        static const UIFamily panels;
        static const ToolbarFamily toolbars;
        families.push_back(&statusIcons);
        families.push_back(&highlights);
        families.push_back(&composites);
        families.push_back(&panels);
        families.push_back(&toolbars);
    }
}
