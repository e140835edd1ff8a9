// The cemeteries and their tombstones, the quarries and mines, and the production trackers, written by the game's
// own classes with their own Save. A cemetery whose tombstone kind is missing or lacks the tombstone or the map
// description the game builds tombstones with, and a quarry without its pit mesh, are refused here.
#include "data-builder/FieldlessFamily.h"
#include "data-builder/Families.h"
#include "data-builder/Report.h"
#include "data-builder/SavedRecipe.h"

#include "economy/CemeteryComponent.h"
#include "economy/QuarryComponent.h"
#include "economy/TombstoneComponent.h"
#include "economy/TrackerComponent.h"
#include "entity/ComponentDescription.h"
#include "entity/MapDescription.h"
#include "picking/PickingMesh.h"

#include <string>
#include <vector>

namespace DataBuilder
{
    namespace
    {
        // The pointer of an attribute that may not be left out.
        int32_t TownServiceRequiredPointer(SourceElement& element, const wchar_t* name, uint32_t type, Recipe& recipe)
        {
            // A missing attribute is reported at the element's line, with the names of both the
            // element and the attribute. There is no early return, so the pointer is read on both
            // paths and the caller gets whatever index that read gives.
            if (!element.Has(name))
                element.Fail(element.GetLine(),
                             L"a <" + std::wstring(element.GetName()) + L"> without its \"" + name + L"\"");
            return element.Pointer(name, type, recipe);
        }

        // Carries the tombstone as an index from Describe to the later steps. CheckLinked looks at
        // the target through that index, and SetPointers turns it into the field of the resource.
        class CemeteryRecipe : public SavedRecipe<CemeteryDescription>
        {
        public:
            // An index into the recipe's pointers, not an address. It stays -1 until Describe
            // stores the result of the pointer read.
            int32_t tombstone = -1;

            void CheckLinked(Report& report, const std::wstring& source) const override
            {
                // A negative index would read before the start of pointers below, so a recipe
                // without a recorded pointer is passed over here.
                if (tombstone < 0)
                    return;
                // What the game needs on the tombstone kind, with the name to print for each. A
                // further requirement is one more row.
                const struct
                {
                    uint32_t type;
                    const wchar_t* name;
                } needed[] = {{TombstoneDescription::TypeId(), L"TombstoneDescription"},
                              {MapDescription::TypeId(), L"MapDescription"}};
                // The loop does not stop at the first gap, so a kind that lacks both descriptions
                // gets two messages.
                for (const auto& description : needed)
                {
                    // The message quotes the pointer as the source wrote it and gives that
                    // attribute's line, so the reader is led to the cemetery's source and not to
                    // the tombstone kind's.
                    if (!KindHasDescription(tombstone, description.type))
                        report.Fail(source, pointers[tombstone].line,
                                    L"the tombstone kind \"" + pointers[tombstone].written + L"\" has no " +
                                        description.name);
                }
            }

        protected:
            // Fetches the target under the same type, ComponentDescription, that Describe asked
            // for when it read the pointer. The two must be changed together.
            void SetPointers() override { resource->tombstoneTemplate = GetTargetAs<ComponentDescription>(tombstone); }
        };

        class CemeteryFamily : public Family
        {
        public:
            CemeteryFamily() : Family(CemeteryDescription::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<CemeteryRecipe>();
                // The recipe is handed over because the pointer is recorded in it; the returned
                // index has a meaning for this recipe alone.
                recipe->tombstone =
                    TownServiceRequiredPointer(element, L"tombstone", ComponentDescription::TypeId(), *recipe);
                element.Finish();
                return recipe;
            }
        };

        class TombstoneFamily : public Family
        {
        public:
            TombstoneFamily() : Family(TombstoneDescription::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                // No link has to be filled in later, so the plain SavedRecipe is enough and the
                // values go straight into its resource.
                auto recipe = std::make_unique<SavedRecipe<TombstoneDescription>>();
                TombstoneDescription& tombstone = *recipe->resource;
                // The value the resource was constructed with serves as the fallback, so the
                // defaults stay in the game's class and are not repeated here.
                tombstone.lifetimeBase = element.Float(L"lifetimeBase", tombstone.lifetimeBase);
                tombstone.lifetimeRandom = element.Float(L"lifetimeRandom", tombstone.lifetimeRandom);
                element.Finish();
                return recipe;
            }
        };

        class QuarryRecipe : public SavedRecipe<QuarryDescription>
        {
        public:
            int32_t pitMesh = -1;

        protected:
            // As for the cemetery, the type here has to match the one given in Describe, which is
            // PickingMesh.
            void SetPointers() override { resource->pitMesh = GetTargetAs<Picking::PickingMesh>(pitMesh); }
        };

        class QuarryFamily : public Family
        {
        public:
            QuarryFamily() : Family(QuarryDescription::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<QuarryRecipe>();
                QuarryDescription& quarry = *recipe->resource;
                recipe->pitMesh =
                    TownServiceRequiredPointer(element, L"pitMesh", Picking::PickingMesh::TypeId(), *recipe);
                quarry.startDepth = element.Float(L"startDepth", quarry.startDepth);
                quarry.finalDepth = element.Float(L"finalDepth", quarry.finalDepth);
                element.Finish();
                return recipe;
            }
        };
    }

    void AddTownServiceFamilies(std::vector<const Family*>& families)
    {
        // The list keeps bare addresses, so the families are static and outlive this call. A
        // second call would append the same five addresses again.
        static const CemeteryFamily cemeteries;
        static const TombstoneFamily tombstones;
        static const QuarryFamily quarries;
        static const FieldlessFamily<MineDescription> mines;
        static const FieldlessFamily<TrackerDescription> trackers;
        families.push_back(&cemeteries);
        families.push_back(&tombstones);
        families.push_back(&quarries);
        families.push_back(&mines);
        families.push_back(&trackers);
    }
}
