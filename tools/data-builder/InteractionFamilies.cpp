// How the entities of a kind are picked and where characters stand at them: picking and interaction descriptions,
// made with the game's own classes and written as they write themselves.
#include "data-builder/Families.h"
#include "data-builder/SavedRecipe.h"

#include "entity/InteractDescription.h"
#include "entity/PickingDescription.h"

#include "graphics/MaterialInstance.h"
#include "pathfinding/PointList.h"
#include "picking/PickingMesh.h"

#include <string>
#include <vector>

namespace DataBuilder
{
    namespace
    {
        // ------------------------------------------------------------------------------------------------------------
        // Picking descriptions

        class PickingRecipe : public SavedRecipe<PickingDescription>
        {
        public:
            std::vector<std::vector<int32_t>> sets;  // the meshes' pointers per model set, by variant
            int32_t pickMaterial = -1;

        protected:
            void SetPointers() override
            {
                PickingDescription& picking = *resource;
                picking.pickingMeshes.Clear();
                picking.pickingMeshes.SetCount(static_cast<int32_t>(sets.size()));
                for (size_t s = 0; s < sets.size(); ++s)
                {
                    for (int32_t pointer : sets[s])
                        picking.pickingMeshes[static_cast<int32_t>(s)].Add(
                            GetTargetAs<Picking::PickingMesh>(pointer));
                }
                picking.pickMaterial = GetTargetAs<Graphics::MaterialInstance>(pickMaterial);
            }
        };

        // <PickingDescription pickMaterial pickOption> with a <ModelSet> per model set of the entity kind's model, in
        // order, each holding a <Variant mesh/> per mesh variant (no mesh: the variant is not picked).
        class PickingFamily : public Family
        {
        public:
            PickingFamily() : Family(L"PickingDescription", 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<PickingRecipe>();
                recipe->pickMaterial = element.Pointer(L"pickMaterial", Graphics::MaterialInstance::TypeId(), *recipe);
                recipe->resource->pickOption = element.Bool(L"pickOption", recipe->resource->pickOption);
                recipe->sets = element.ModelSetMeshes(Picking::PickingMesh::TypeId(), *recipe);
                element.Finish();
                return recipe;
            }
        };

        // ------------------------------------------------------------------------------------------------------------
        // Interaction descriptions

        class InteractRecipe : public SavedRecipe<InteractDescription>
        {
        public:
            int32_t pointList = -1;

            int32_t CountNamedPoints(const std::wstring& name) const override
            {
                if (pointList < 0)
                    return 0;
                const Recipe* list = pointers[pointList].recipe;
                return list != nullptr ? list->CountNamedPoints(name) : UnknownCount;
            }

        protected:
            void SetPointers() override
            {
                resource->pointList = GetTargetAs<Pathfinding::PointList>(pointList);
            }
        };

        // <InteractDescription pointList/>: the point list whose "use", "build" and "create" points an entity offers.
        class InteractFamily : public Family
        {
        public:
            InteractFamily() : Family(L"InteractDescription", 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<InteractRecipe>();
                recipe->pointList = element.Pointer(L"pointList", Pathfinding::PointList::TypeId(), *recipe);
                for (SourceElement& child : element.Children())
                    element.FailUnknownChild(child);
                element.Finish();
                return recipe;
            }
        };
    }

    void AddInteractionFamilies(std::vector<const Family*>& families)
    {
        static const PickingFamily pickings;
        static const InteractFamily interacts;
        families.push_back(&pickings);
        families.push_back(&interacts);
    }
}
