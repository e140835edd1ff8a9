// The work places' descriptions, construction's (costs and clearing), the goods' (raw materials and storages) and
// the town's buildings' (storage locations, market stalls, healers, happiness buildings, wells) and trade's (goods'
// values, the trade post, the boat), written by the game's own classes with their own Save. Values the game could not run (an area unit below 1, a negative worker
// count, a storage size below 1, a negative yield, use count or capacity, a happiness kind above the tiles-only
// kind, a cost of more materials than a delivery can name, a negative or too large amount, negative steps, a cost
// material that names nothing) are refused here as the game refuses them; whether a cost's material is a raw
// material the game checks as it loads the cost. A trade post without a merchant kind or an arrival row, or with a
// divisor below 1, is refused as well. A workshop's products are refused with a step count below 1, a step time not
// above 0, an input amount below 1, a maximum below -1, an initial choice naming no product or a task type naming no
// class.
#include "data-builder/FieldlessFamily.h"
#include "data-builder/Families.h"
#include "data-builder/Report.h"
#include "data-builder/SavedRecipe.h"

#include "application/Profession.h"
#include "economy/AbsorbResourceComponent.h"
#include "economy/AutoPickupComponent.h"
#include "economy/BoatComponent.h"
#include "economy/BuildComponent.h"
#include "economy/ClearAreaComponent.h"
#include "economy/ConsumeProduceComponent.h"
#include "economy/CropFieldComponent.h"
#include "economy/DestroyComponent.h"
#include "economy/FishingComponent.h"
#include "economy/ForesterComponent.h"
#include "economy/HappinessComponent.h"
#include "economy/HealerComponent.h"
#include "economy/HerbalistComponent.h"
#include "economy/HuntComponent.h"
#include "economy/MarketComponent.h"
#include "economy/MarketLocationComponent.h"
#include "economy/OrchardComponent.h"
#include "economy/PastureComponent.h"
#include "economy/RawMaterialComponent.h"
#include "economy/StorageComponent.h"
#include "economy/StorageLocationComponent.h"
#include "economy/TownManager.h"
#include "economy/TradeComponent.h"
#include "economy/WellComponent.h"
#include "economy/WorkComponent.h"
#include "economy/WorkPlaceComponent.h"
#include "entity/ComponentDescription.h"
#include "object/Factory.h"
#include "ui/SpriteSheet.h"
#include "ui/StringTable.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace DataBuilder
{
    namespace
    {
        // None of the work fields is a pointer to another resource, so the plain SavedRecipe is
        // enough and no SetPointers is needed.
        class WorkFamily : public Family
        {
        public:
            WorkFamily() : Family(WorkDescription::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<SavedRecipe<WorkDescription>>();
                // Writing through the reference fills the description the recipe owns. Each field
                // is passed as its own fallback, so a missing attribute leaves the class's default
                // in place; this pattern returns in the families below.
                WorkDescription& work = *recipe->resource;
                work.adjustable = element.Bool(L"adjustable", work.adjustable);
                work.defaultWorkers = element.Int(L"defaultWorkers", work.defaultWorkers, 0, INT_MAX);
                work.minWorkers = element.Int(L"minWorkers", work.minWorkers, 0, INT_MAX);
                work.maxWorkers = element.Int(L"maxWorkers", work.maxWorkers, 0, INT_MAX);
                // The worker counts may be 0, but the area unit starts at 1.
                work.areaUnit = element.Int(L"areaUnit", work.areaUnit, 1, INT_MAX);
                work.scaleByArea = element.Bool(L"scaleByArea", work.scaleByArea);
                element.Finish();
                return recipe;
            }
        };

        class AutoPickupFamily : public Family
        {
        public:
            AutoPickupFamily() : Family(AutoPickupDescription::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<SavedRecipe<AutoPickupDescription>>();
                recipe->resource->enabled = element.Bool(L"enabled", recipe->resource->enabled);
                element.Finish();
                return recipe;
            }
        };
    }

    namespace
    {
        // References to other resources are filled in two stages. Describe keeps the number that
        // Pointer returns, and SetPointers later turns that number into a typed pointer. The plain
        // values skip this and are written into the description at once.
        class WorkPlaceRecipe : public SavedRecipe<WorkPlaceDescription>
        {
        public:
            // Both start at -1, below any number that stands for a target: the families here treat
            // a negative result of Pointer as "names nothing".
            int32_t profession = -1;
            int32_t secondProfession = -1;

        protected:
            void SetPointers() override
            {
                // The type asked for here has to agree with the TypeId that Describe gives to
                // Pointer for the same member; change the two together.
                resource->profession = GetTargetAs<Profession>(profession);
                resource->secondProfession = GetTargetAs<Profession>(secondProfession);
            }
        };

        class WorkPlaceFamily : public Family
        {
        public:
            WorkPlaceFamily() : Family(WorkPlaceDescription::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<WorkPlaceRecipe>();
                // The recipe itself is handed to Pointer, and the same recipe later resolves the
                // number in SetPointers, so a number must not be moved to another recipe. Neither
                // profession is compared with 0 here, so this family itself doesn't demand them.
                recipe->profession = element.Pointer(L"profession", Profession::TypeId(), *recipe);
                recipe->secondProfession = element.Pointer(L"secondProfession", Profession::TypeId(), *recipe);
                element.Finish();
                return recipe;
            }
        };

        // The list of goods runs parallel to the description's materials: entry i of one belongs
        // to entry i of the other. Describe keeps them in step by adding to both once for each
        // Material child.
        class BuildRecipe : public SavedRecipe<BuildDescription>
        {
        public:
            std::vector<int32_t> goods;

        protected:
            void SetPointers() override
            {
                // Only the material pointer is set; the amount was stored while the child was
                // read. With goods {4, 9}, materials[0] gets target 4 and materials[1] gets target
                // 9. The loop relies on materials having at least as many entries as goods.
                for (size_t i = 0; i < goods.size(); ++i)
                    resource->materials[static_cast<int32_t>(i)].material = GetTargetAs<ComponentDescription>(goods[i]);
            }
        };

        // The materials per part are <Material good="..." amount="..."/> children, in order.
        class BuildFamily : public Family
        {
        public:
            BuildFamily() : Family(BuildDescription::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<BuildRecipe>();
                BuildDescription& cost = *recipe->resource;
                cost.steps = element.Int(L"steps", cost.steps, 0, INT_MAX);
                cost.spare = element.Bool(L"spare", cost.spare);
                for (SourceElement& child : element.Children())
                {
                    if (std::wstring(child.GetName()) != L"Material")
                    {
                        // An unknown child is reported by its parent and then skipped before
                        // either list grows, so the pairing of goods and materials isn't
                        // disturbed.
                        element.FailUnknownChild(child);
                        continue;
                    }
                    // The count is taken before this child is added, so equality means the list is
                    // already full: MaxMaterials children pass and the next one is reported.
                    if (cost.materials.GetCount() == BuildDescription::MaxMaterials)
                        child.Fail(child.GetLine(), L"more materials than a cost can hold (" +
                                                        std::to_wstring(BuildDescription::MaxMaterials) + L")");
                    BuildDescription::Material material;
                    // An amount left out counts as 0, which is inside the accepted range. The
                    // upper limit comes from the description class, so it follows the game if that
                    // constant changes.
                    material.amount = child.Int(L"amount", 0, 0, BuildDescription::MaxAmount);
                    const int32_t good = child.Pointer(L"good", ComponentDescription::TypeId(), *recipe);
                    // A missing good is an error here, unlike the optional references of the work
                    // place, because each Material entry stands for one good.
                    if (good < 0)
                        child.FailAttribute(L"good", L"names no good");
                    // The number is added even if it was just refused. This keeps goods as long as
                    // materials whenever reading goes on after a failure; leaving it out would
                    // shift the later goods onto the wrong amounts.
                    recipe->goods.push_back(good);
                    cost.materials.Add(material);
                    child.Finish();
                }
                element.Finish();
                return recipe;
            }
        };

        // One reference and no list, so a single number is enough to carry the filter from
        // Describe to SetPointers.
        class ClearAreaRecipe : public SavedRecipe<ClearAreaDescription>
        {
        public:
            int32_t resourceFilter = -1;

        protected:
            void SetPointers() override { resource->resourceFilter = GetTargetAs<ComponentDescription>(resourceFilter); }
        };

        class ClearAreaFamily : public Family
        {
        public:
            ClearAreaFamily() : Family(ClearAreaDescription::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<ClearAreaRecipe>();
                ClearAreaDescription& area = *recipe->resource;
                // The filter goes into the recipe, not into the description, since its pointer is
                // set later. A negative result isn't refused, so an area may be described without
                // a filter.
                recipe->resourceFilter = element.Pointer(L"resourceFilter", ComponentDescription::TypeId(), *recipe);
                area.clearResources = element.Bool(L"clearResources", area.clearResources);
                area.clearGround = element.Bool(L"clearGround", area.clearGround);
                area.pickUpPiles = element.Bool(L"pickUpPiles", area.pickUpPiles);
                area.keepPriority = element.Bool(L"keepPriority", area.keepPriority);
                area.levelGround = element.Bool(L"levelGround", area.levelGround);
                area.removeOccupants = element.Bool(L"removeOccupants", area.removeOccupants);
                // The full int range means that no value is refused for its size.
                area.spare = element.Int(L"spare", area.spare, INT_MIN, INT_MAX);
                element.Finish();
                return recipe;
            }
        };

        // Same two stages as the clear area: the target's number waits in the recipe while the
        // plain fields are written at once.
        class DestroyRecipe : public SavedRecipe<DestroyDescription>
        {
        public:
            int32_t target = -1;

        protected:
            void SetPointers() override { resource->target = GetTargetAs<ComponentDescription>(target); }
        };

        class DestroyFamily : public Family
        {
        public:
            DestroyFamily() : Family(DestroyDescription::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<DestroyRecipe>();
                DestroyDescription& life = *recipe->resource;
                // No check follows, so this family accepts a description that names no target.
                recipe->target = element.Pointer(L"target", ComponentDescription::TypeId(), *recipe);
                // The three numbers below may be 0 but not negative.
                life.damagedMaterialSet = element.Int(L"damagedMaterialSet", life.damagedMaterialSet, 0, INT_MAX);
                life.ruinDecalVariant = element.Int(L"ruinDecalVariant", life.ruinDecalVariant, 0, INT_MAX);
                life.lowestDamageStage = element.Int(L"lowestDamageStage", life.lowestDamageStage, 0, INT_MAX);
                element.Finish();
                return recipe;
            }
        };
    }

    namespace
    {
        // The flag bits of goods by name; whole numbers are taken too.
        const NamedValue GoodFlags[] = {
            {L"foodGroup1", RawMaterialDescription::FoodGroup1},
            {L"foodGroup2", RawMaterialDescription::FoodGroup2},
            {L"foodGroup3", RawMaterialDescription::FoodGroup3},
            {L"foodGroup4", RawMaterialDescription::FoodGroup4},
            {L"food", RawMaterialDescription::FlagFood},
            {L"fuel", RawMaterialDescription::FlagFuel},
            {L"firewood", RawMaterialDescription::FlagFirewood},
            {L"coal", RawMaterialDescription::FlagCoal},
            {L"tools", RawMaterialDescription::FlagTools},
            {L"wood", RawMaterialDescription::FlagWood},
            {L"stone", RawMaterialDescription::FlagStone},
            {L"iron", RawMaterialDescription::FlagIron},
            {L"herbs", RawMaterialDescription::FlagHerbs},
            {L"clothes", RawMaterialDescription::FlagClothes},
            {L"textile", RawMaterialDescription::FlagTextile},
            {L"alcohol", RawMaterialDescription::FlagAlcohol},
        };

        // Both references belong to the user interface, and they have different types: the icon is
        // a sprite sheet and the texts a string table. Each needs its own number.
        class RawMaterialRecipe : public SavedRecipe<RawMaterialDescription>
        {
        public:
            int32_t icon = -1;
            int32_t stringTable = -1;

        protected:
            void SetPointers() override
            {
                // Swapping the two numbers would ask for a target under the wrong type, since both
                // are plain int32_t and the compiler can't tell them apart.
                resource->icon = GetTargetAs<UI::SpriteSheet>(icon);
                resource->stringTable = GetTargetAs<UI::StringTable>(stringTable);
            }
        };

        class RawMaterialFamily : public Family
        {
        public:
            RawMaterialFamily() : Family(RawMaterialDescription::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<RawMaterialRecipe>();
                RawMaterialDescription& good = *recipe->resource;
                recipe->icon = element.Pointer(L"icon", UI::SpriteSheet::TypeId(), *recipe);
                recipe->stringTable = element.Pointer(L"stringTable", UI::StringTable::TypeId(), *recipe);
                // The attribute is called "name" but fills nameKey, and "secondName" fills
                // secondKey. The temporary wide string lives to the end of the full expression, so
                // the pointer from c_str is valid during the construction of the System::String.
                good.nameKey = System::String(element.Text(L"name").c_str());
                good.secondKey = System::String(element.Text(L"secondName").c_str());
                good.yield = element.Int(L"yield", good.yield, 0, INT_MAX);
                good.educatedYield = element.Int(L"educatedYield", good.educatedYield, 0, INT_MAX);
                // The storage size starts at 1, while the yields above and the use count below may
                // be 0.
                good.storageSize = element.Int(L"storageSize", good.storageSize, 1, INT_MAX);
                good.spare = element.Int(L"spare", good.spare, INT_MIN, INT_MAX);
                // GoodFlags is shared with the storages, storage locations, happiness buildings,
                // trade and markets below. Renaming or removing an entry therefore changes which
                // sources all these families accept, not just the goods.
                good.flags = element.Flags(L"flags", GoodFlags, good.flags);
                good.carryScale = element.Float(L"carryScale", good.carryScale);
                good.useCount = element.Int(L"useCount", good.useCount, 0, INT_MAX);
                good.favourite = element.Bool(L"favourite", good.favourite);
                element.Finish();
                return recipe;
            }
        };

        // Entry i of goods belongs to entry i of the description's initial contents, the same
        // pairing that BuildRecipe uses for its materials.
        class StorageRecipe : public SavedRecipe<StorageDescription>
        {
        public:
            std::vector<int32_t> goods;

        protected:
            void SetPointers() override
            {
                // The contents were added in source order with their amounts, so the index alone
                // finds the right entry. For a second Good child of amount 50, i is 1 and only the
                // good pointer of initialContents[1] is set here.
                for (size_t i = 0; i < goods.size(); ++i)
                    resource->initialContents[static_cast<int32_t>(i)].good = GetTargetAs<ComponentDescription>(goods[i]);
            }
        };

        // Initial contents are <Good good="..." amount="..."/> children, put in in order.
        class StorageFamily : public Family
        {
        public:
            StorageFamily() : Family(StorageDescription::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<StorageRecipe>();
                StorageDescription& storage = *recipe->resource;
                // The mask uses the same names as the flags of the goods, so a source can write
                // both in the same words.
                storage.acceptedMask = element.Flags(L"acceptedMask", GoodFlags, storage.acceptedMask);
                storage.scaleByArea = element.Bool(L"scaleByArea", storage.scaleByArea);
                storage.setUpOnEntry = element.Bool(L"setUpOnEntry", storage.setUpOnEntry);
                // A capacity of 0 is accepted; only negative values are outside the range.
                storage.capacity = element.Int(L"capacity", storage.capacity, 0, INT_MAX);
                for (SourceElement& child : element.Children())
                {
                    if (std::wstring(child.GetName()) != L"Good")
                    {
                        element.FailUnknownChild(child);
                        continue;
                    }
                    StorageDescription::InitialGood initial;
                    // The amount goes straight into the entry, while the good waits as a number in
                    // the recipe. A child without an amount gives an entry of 0.
                    initial.amount = child.Int(L"amount", 0, 0, INT_MAX);
                    const int32_t good = child.Pointer(L"good", ComponentDescription::TypeId(), *recipe);
                    if (good < 0)
                        child.FailAttribute(L"good", L"names no good");
                    // Both lists grow together, also for a good that was refused, so that the
                    // index in SetPointers keeps its meaning.
                    recipe->goods.push_back(good);
                    storage.initialContents.Add(initial);
                    child.Finish();
                }
                element.Finish();
                return recipe;
            }
        };
    }

    namespace
    {
        // A single mask is all this family reads, and it has no references to resolve, so it uses
        // the plain SavedRecipe.
        class StorageLocationFamily : public Family
        {
        public:
            StorageLocationFamily() : Family(StorageLocationDescription::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<SavedRecipe<StorageLocationDescription>>();
                StorageLocationDescription& location = *recipe->resource;
                // An attribute left out keeps the description's own mask and doesn't clear it.
                location.acceptedMask = element.Flags(L"acceptedMask", GoodFlags, location.acceptedMask);
                element.Finish();
                return recipe;
            }
        };

        class HappinessFamily : public Family
        {
        public:
            HappinessFamily() : Family(HappinessDescription::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<SavedRecipe<HappinessDescription>>();
                HappinessDescription& happiness = *recipe->resource;
                // Int works with signed numbers while the field is unsigned, so the default is
                // cast on the way in and the result on the way out. The lower bound 0 matters:
                // without it a -1 would turn into the largest unsigned value. TilesOnlyKind itself
                // is still accepted.
                happiness.kind = static_cast<uint32_t>(element.Int(
                    L"kind", static_cast<int32_t>(happiness.kind), 0, HappinessDescription::TilesOnlyKind));
                happiness.needsStaff = element.Bool(L"needsStaff", happiness.needsStaff);
                happiness.needsGoods = element.Bool(L"needsGoods", happiness.needsGoods);
                // The flags are read whether or not needsGoods is set, so the order and the values
                // of the two attributes don't affect each other here.
                happiness.goodsFlags = element.Flags(L"goodsFlags", GoodFlags, happiness.goodsFlags);
                happiness.visitMargin = element.Int(L"visitMargin", happiness.visitMargin, INT_MIN, INT_MAX);
                element.Finish();
                return recipe;
            }
        };
    }

    namespace
    {
        // The sheet and the table are resolved late, but the sprite and text that go with them are
        // strings and are stored in the description during Describe.
        class ValueRecipe : public SavedRecipe<ValueDescription>
        {
        public:
            int32_t spriteSheet = -1;
            int32_t stringTable = -1;

        protected:
            void SetPointers() override
            {
                resource->spriteSheet = GetTargetAs<UI::SpriteSheet>(spriteSheet);
                resource->stringTable = GetTargetAs<UI::StringTable>(stringTable);
            }
        };

        class ValueFamily : public Family
        {
        public:
            ValueFamily() : Family(ValueDescription::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<ValueRecipe>();
                ValueDescription& worth = *recipe->resource;
                // The source gives the picture in two parts: the sheet as a reference, resolved in
                // SetPointers, and the sprite as text, kept as written. No check here ties the two
                // together.
                recipe->spriteSheet = element.Pointer(L"spriteSheet", UI::SpriteSheet::TypeId(), *recipe);
                worth.sprite = System::String(element.Text(L"sprite").c_str());
                recipe->stringTable = element.Pointer(L"stringTable", UI::StringTable::TypeId(), *recipe);
                worth.text = System::String(element.Text(L"text").c_str());
                // Worth and lot sizes may be 0, while negative ones are refused. Each is checked
                // by itself and not against the others.
                worth.value = element.Int(L"value", worth.value, 0, INT_MAX);
                worth.lotSize = element.Int(L"lotSize", worth.lotSize, 0, INT_MAX);
                worth.minimumLot = element.Int(L"minimumLot", worth.minimumLot, 0, INT_MAX);
                element.Finish();
                return recipe;
            }
        };

        // Besides three single references, the recipe carries two levels of lists. merchantTables
        // has one number per merchant kind and merchantGoods one list per merchant kind, both in
        // the order of the description's merchants.
        class TradeRecipe : public SavedRecipe<TradeDescription>
        {
        public:
            int32_t boat = -1;
            int32_t spriteSheet = -1;
            int32_t stringTable = -1;
            std::vector<int32_t> merchantTables;
            // The outer index is the merchant kind, the inner one the good within that kind. It
            // must have as many outer entries as merchantTables, since SetPointers loops over the
            // tables and uses the same index here.
            std::vector<std::vector<int32_t>> merchantGoods;

        protected:
            void SetPointers() override
            {
                resource->boat = GetTargetAs<ComponentDescription>(boat);
                resource->spriteSheet = GetTargetAs<UI::SpriteSheet>(spriteSheet);
                resource->stringTable = GetTargetAs<UI::StringTable>(stringTable);
                for (size_t k = 0; k < merchantTables.size(); ++k)
                {
                    // This has to be a reference: with a copy the pointers would be set on a
                    // temporary kind and the one inside the description would keep its empty ones.
                    TradeDescription::MerchantKind& kind = resource->merchants[static_cast<int32_t>(k)];
                    kind.stringTable = GetTargetAs<UI::StringTable>(merchantTables[k]);
                    // The slots already exist, as DescribeMerchant added an empty pointer for each
                    // good. With merchantGoods {{3, 5}, {8}}, the first kind's goods[1] gets
                    // target 5 and the second kind's goods[0] gets target 8.
                    for (size_t g = 0; g < merchantGoods[k].size(); ++g)
                        kind.goods[static_cast<int32_t>(g)] = GetTargetAs<ComponentDescription>(merchantGoods[k][g]);
                }
            }
        };

        // The standing-order categories are <Category flagMask="..." sprite="..." text="..."/> children, the
        // merchant kinds <Merchant ...> children holding <Good good="..."/> children, the arrival rows <Arrival .../>
        // children by rising populationLimit; each kind of child in its order.
        class TradeFamily : public Family
        {
        public:
            TradeFamily() : Family(TradeDescription::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<TradeRecipe>();
                TradeDescription& trade = *recipe->resource;
                recipe->boat = element.Pointer(L"boat", ComponentDescription::TypeId(), *recipe);
                recipe->spriteSheet = element.Pointer(L"spriteSheet", UI::SpriteSheet::TypeId(), *recipe);
                recipe->stringTable = element.Pointer(L"stringTable", UI::StringTable::TypeId(), *recipe);
                // The exposure is read without a range, while the months below it must not be
                // negative.
                trade.exposure = element.Float(L"exposure", trade.exposure);
                trade.exposureMonths = element.Int(L"exposureMonths", trade.exposureMonths, 0, INT_MAX);
                // The three kinds of child may be mixed freely in the source. Each goes to its own
                // list, so Merchant, Arrival, Merchant gives merchants 0 and 1 and arrival row 0.
                for (SourceElement& child : element.Children())
                {
                    const std::wstring name = child.GetName();
                    if (name == L"Category")
                        trade.categories.Add(DescribeCategory(child));
                    else if (name == L"Merchant")
                        trade.merchants.Add(DescribeMerchant(child, *recipe));
                    else if (name == L"Arrival")
                        trade.arrivalRows.Add(DescribeArrival(child));
                    else
                        element.FailUnknownChild(child);
                }
                // The two checks can run only after the loop, when all children have been sorted
                // into their lists. They are put on the element's own line because there is no
                // child to blame. Categories have no such check and may be absent.
                if (trade.merchants.GetCount() == 0)
                    element.Fail(element.GetLine(), L"a trade post needs a <Merchant> kind");
                if (trade.arrivalRows.GetCount() == 0)
                    element.Fail(element.GetLine(), L"a trade post needs an <Arrival> row");
                element.Finish();
                return recipe;
            }

        private:
            // A category holds no references, so this helper doesn't need the recipe and returns a
            // finished value.
            static TradeDescription::OrderCategory DescribeCategory(SourceElement& child)
            {
                TradeDescription::OrderCategory category;
                // The fallback is a plain 0 and not the class's default, so a category without the
                // attribute has no flag set.
                category.flagMask = child.Flags(L"flagMask", GoodFlags, 0);
                category.sprite = System::String(child.Text(L"sprite").c_str());
                category.text = System::String(child.Text(L"text").c_str());
                child.Finish();
                return category;
            }

            // The work is split: the plain fields go into the returned kind, the reference numbers
            // into the recipe. The caller must add the returned kind exactly once per call,
            // because SetPointers matches both by position.
            static TradeDescription::MerchantKind DescribeMerchant(SourceElement& child, TradeRecipe& recipe)
            {
                TradeDescription::MerchantKind kind;
                // Pushed once per call, whether or not a table is named, so the position in
                // merchantTables stays the position of the merchant kind.
                recipe.merchantTables.push_back(child.Pointer(L"stringTable", UI::StringTable::TypeId(), recipe));
                kind.name = System::String(child.Text(L"name").c_str());
                kind.offerFlags = child.Flags(L"offerFlags", GoodFlags, 0);
                kind.wantedFlags = child.Flags(L"wantedFlags", GoodFlags, 0);
                kind.acceptedFlags = child.Flags(L"acceptedFlags", GoodFlags, 0);
                kind.volume = child.Int(L"volume", 0, 0, INT_MAX);
                // The goods are gathered in a local list first and handed to the recipe as one
                // entry, which gives each merchant its own inner list.
                std::vector<int32_t> goods;
                for (SourceElement& good : child.Children())
                {
                    if (std::wstring(good.GetName()) != L"Good")
                    {
                        // The stray element is reported by the Merchant that holds it, not by the
                        // trade post.
                        child.FailUnknownChild(good);
                        continue;
                    }
                    const int32_t target = good.Pointer(L"good", ComponentDescription::TypeId(), recipe);
                    if (target < 0)
                        good.FailAttribute(L"good", L"names no good");
                    goods.push_back(target);
                    // An empty pointer holds the place that SetPointers fills later. Without it
                    // kind.goods would be too short for the index used there.
                    kind.goods.Add(Object::ExternalPtr<ComponentDescription>());
                    good.Finish();
                }
                // This runs also for a merchant with no Good children. The empty list it adds is
                // needed: without it the goods of the next merchant would move up to this one, and
                // the last index would run past the end.
                recipe.merchantGoods.push_back(goods);
                child.Finish();
                return kind;
            }

            // The fallbacks here are fixed numbers for all five fields, so the row's own initial
            // values play no part in the result.
            static TradeDescription::ArrivalRow DescribeArrival(SourceElement& child)
            {
                TradeDescription::ArrivalRow row;
                // Any int is accepted, and rows are added in source order; nothing here sorts them
                // or compares a limit with the one before.
                row.populationLimit = child.Int(L"populationLimit", 0, INT_MIN, INT_MAX);
                row.baseMonths = child.Float(L"baseMonths", 0.0f);
                row.spreadMonths = child.Float(L"spreadMonths", 0.0f);
                // Both divisors start from 1 when left out, which changes nothing in a division,
                // and 1 is also the lowest value accepted, so 0 can't get in.
                row.volumeDivisor = child.Int(L"volumeDivisor", 1, 1, INT_MAX);
                row.lotDivisor = child.Int(L"lotDivisor", 1, 1, INT_MAX);
                child.Finish();
                return row;
            }
        };
    }

    namespace
    {
        // The town's resource classes by name; whole numbers are taken too.
        const NamedValue ResourceClasses[] = {
            {L"wood", TownManager::ClassWood},       {L"stone", TownManager::ClassStone},
            {L"iron", TownManager::ClassIron},       {L"firewood", TownManager::ClassFirewood},
            {L"tools", TownManager::ClassTools},     {L"food", TownManager::ClassFood},
            {L"herbs", TownManager::ClassHerbs},     {L"clothes", TownManager::ClassClothes},
            {L"alcohol", TownManager::ClassAlcohol}, {L"coal", TownManager::ClassCoal},
        };

        // outputs and inputs run parallel to the description's products. The first holds one
        // number per product, the second one list of numbers per product.
        class ConsumeProduceRecipe : public SavedRecipe<ConsumeProduceDescription>
        {
        public:
            int32_t productNames = -1;
            // Per product: its output, then its inputs' materials in order.
            std::vector<int32_t> outputs;
            std::vector<std::vector<int32_t>> inputs;

        protected:
            void SetPointers() override
            {
                resource->productNames = GetTargetAs<UI::StringTable>(productNames);
                for (size_t p = 0; p < outputs.size(); ++p)
                {
                    // Taken by reference so that the pointers land in the product the description
                    // holds and not in a copy.
                    ConsumeProduceDescription::Product& product = resource->products[static_cast<int32_t>(p)];
                    product.output = GetTargetAs<ComponentDescription>(outputs[p]);
                    // The amounts are already in place, and only the material is missing. With
                    // inputs {{7, 2}}, product 0 gets target 7 in its first input and target 2 in
                    // its second.
                    for (size_t i = 0; i < inputs[p].size(); ++i)
                        product.inputs[static_cast<int32_t>(i)].material =
                            GetTargetAs<ComponentDescription>(inputs[p][i]);
                }
            }
        };

        // A workshop's products are <Product output="..." outputClass="..." name="..."> children holding <Input
        // good="..." amount="..."/> children, each kind in its order. The task type names the component class the
        // production task messages; an initial choice outside -1 to the product count - 1 is refused.
        class ConsumeProduceFamily : public Family
        {
        public:
            ConsumeProduceFamily() : Family(ConsumeProduceDescription::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<ConsumeProduceRecipe>();
                ConsumeProduceDescription& workshop = *recipe->resource;
                recipe->productNames = element.Pointer(L"productNames", UI::StringTable::TypeId(), *recipe);
                // The lowest step count is 1.
                workshop.stepsPerProduct = element.Int(L"stepsPerProduct", workshop.stepsPerProduct, 1, INT_MAX);
                workshop.workAnimation = element.Unsigned(L"workAnimation", workshop.workAnimation);
                // The type is settled at once from its name, so it needs no number in the recipe
                // and no work in SetPointers.
                workshop.taskType = DescribeTaskType(element);
                workshop.taskValue = element.Int(L"taskValue", workshop.taskValue, INT_MIN, INT_MAX);
                workshop.stepDuration = element.Float(L"stepDuration", workshop.stepDuration);
                // Both halves are needed: NaN <= 0.0f is false, so the comparison alone would
                // accept NaN, and it would accept infinity as well. The message covers all three
                // cases.
                if (!std::isfinite(workshop.stepDuration) || workshop.stepDuration <= 0.0f)
                    element.FailAttribute(L"stepDuration", L"is no time above 0");
                // NoMaximum is itself the lowest accepted value, so a source can write it out to
                // say that there is no limit, and anything lower is refused.
                workshop.maximumProducts = element.Int(L"maximumProducts", workshop.maximumProducts,
                                                       ConsumeProduceDescription::NoMaximum, INT_MAX);
                // Remembered now because the choice can be judged only after the products are
                // counted, and by then the value alone doesn't tell a written choice from the
                // default.
                const bool chosen = element.Has(L"initialChoice");
                // The lower end is checked here, where RandomChoice is the lowest value accepted.
                // The upper end is left open until the products have been read.
                workshop.initialChoice = element.Int(L"initialChoice", workshop.initialChoice,
                                                     ConsumeProduceComponent::RandomChoice, INT_MAX);
                for (SourceElement& child : element.Children())
                {
                    if (std::wstring(child.GetName()) != L"Product")
                    {
                        element.FailUnknownChild(child);
                        continue;
                    }
                    // DescribeProduct adds its reference numbers to the recipe and this line adds
                    // the product, so after each turn the recipe's lists and products have the
                    // same length. An unknown child skips both.
                    workshop.products.Add(DescribeProduct(child, *recipe));
                }
                // With three products the choices 0 to 2 pass and 3 is refused. The max with 1
                // matters for a workshop without products: a written 0 still passes, because 0 >=
                // 1 is false, while 1 is refused. A default that wasn't written in the source
                // isn't checked.
                if (chosen && workshop.initialChoice >= std::max(workshop.products.GetCount(), 1))
                    element.FailAttribute(L"initialChoice", L"names no product");
                element.Finish();
                return recipe;
            }

        private:
            // Turns a class name into the type value stored in the description. An empty name
            // isn't an error and gives the default Object::Type.
            static Object::Type DescribeTaskType(SourceElement& element)
            {
                const std::wstring name = element.Text(L"taskType");
                // This must come before the lookup, or the empty text would be looked up as if it
                // were a class name.
                if (name.empty())
                    return Object::Type();
                const uint32_t type = Object::Factory::GetTypeIdFromName(name.c_str());
                // The id is made from the text alone, so having an id doesn't prove that the class
                // exists. The factory is asked for a name under that id, and none means no such
                // class. If there is no factory, the name isn't checked and its id is used as it
                // is.
                const Object::Factory* factory = Object::Factory::Get();
                if (factory != nullptr && factory->GetTypeName(type) == nullptr)
                    element.FailAttribute(L"taskType", L"names no class");
                return Object::Type(type);
            }

            // Gathers one product: plain fields go into the returned value, the numbers of its
            // output and input goods into the recipe. As with the merchants, the caller has to add
            // the result once for each call.
            static ConsumeProduceDescription::Product DescribeProduct(SourceElement& child, ConsumeProduceRecipe& recipe)
            {
                ConsumeProduceDescription::Product product;
                const int32_t output = child.Pointer(L"output", ComponentDescription::TypeId(), recipe);
                // Output and input goods are both required; a product that names none is reported
                // on the attribute itself.
                if (output < 0)
                    child.FailAttribute(L"output", L"names no good");
                // The class is chosen by name from ResourceClasses, with wood as the fallback when
                // the attribute is left out. The result is cast because the field is unsigned.
                product.outputClass = static_cast<uint32_t>(
                    child.Choice(L"outputClass", ResourceClasses, TownManager::ClassWood));
                product.name = System::String(child.Text(L"name").c_str());
                std::vector<int32_t> materials;
                for (SourceElement& input : child.Children())
                {
                    if (std::wstring(input.GetName()) != L"Input")
                    {
                        child.FailUnknownChild(input);
                        continue;
                    }
                    ConsumeProduceDescription::Input needed;
                    // An input left without an amount needs 1, and 1 is also the lowest amount
                    // accepted. This differs from a building's materials, where a missing amount
                    // is 0.
                    needed.amount = input.Int(L"amount", 1, 1, INT_MAX);
                    const int32_t good = input.Pointer(L"good", ComponentDescription::TypeId(), recipe);
                    if (good < 0)
                        input.FailAttribute(L"good", L"names no good");
                    // The material's number and the input with its amount are added side by side,
                    // so position i means the same input in both lists.
                    materials.push_back(good);
                    product.inputs.Add(needed);
                    input.Finish();
                }
                // Both lists grow here and nowhere else, once per product. A product without
                // inputs still adds its empty list, which keeps inputs[p] valid for each p that
                // SetPointers visits through outputs.
                recipe.outputs.push_back(output);
                recipe.inputs.push_back(materials);
                child.Finish();
                return product;
            }
        };
    }

    // The gathering buildings' producers: the hunting lodge's interval, the forester's tree, the fishing dock's catch
    // and water, the herbalist's plants and limit class. An interval that is negative or no number, a plant list
    // naming nothing or a limit class outside the town's classes is refused as the game refuses it.
    namespace
    {
        // The interval is the single value of this family, and as a plain number it needs no
        // recipe class of its own.
        class HuntFamily : public Family
        {
        public:
            HuntFamily() : Family(HuntDescription::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<SavedRecipe<HuntDescription>>();
                HuntDescription& hunt = *recipe->resource;
                hunt.huntInterval = element.Float(L"huntInterval", hunt.huntInterval);
                // An interval of 0 is accepted, unlike the workshop's step time. isfinite is
                // needed beside the comparison, because NaN < 0.0f is false and would otherwise
                // get through.
                if (!std::isfinite(hunt.huntInterval) || hunt.huntInterval < 0.0f)
                    element.FailAttribute(L"huntInterval", L"must be a number of months of at least 0");
                element.Finish();
                return recipe;
            }
        };

        // The tree is the description's one value read here, and it is a reference, so the recipe
        // carries just its number.
        class ForesterRecipe : public SavedRecipe<ForesterDescription>
        {
        public:
            int32_t tree = -1;

        protected:
            void SetPointers() override { resource->tree = GetTargetAs<ComponentDescription>(tree); }
        };

        class ForesterFamily : public Family
        {
        public:
            ForesterFamily() : Family(ForesterDescription::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<ForesterRecipe>();
                // A missing tree is reported on the element's line, since there is no attribute to
                // point to. The check comes before Pointer, so absence gets its own message.
                if (!element.Has(L"tree"))
                    element.Fail(element.GetLine(), L"a forester needs the \"tree\" it plants");
                recipe->tree = element.Pointer(L"tree", ComponentDescription::TypeId(), *recipe);
                element.Finish();
                return recipe;
            }
        };

        class FishingRecipe : public SavedRecipe<FishingDescription>
        {
        public:
            // Called fishCatch because catch is a reserved word in C++; the source attribute can
            // still be "catch".
            int32_t fishCatch = -1;

        protected:
            void SetPointers() override { resource->fishCatch = GetTargetAs<ComponentDescription>(fishCatch); }
        };

        class FishingFamily : public Family
        {
        public:
            FishingFamily() : Family(FishingDescription::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<FishingRecipe>();
                FishingDescription& fishing = *recipe->resource;
                // As with the forester, absence is tested with Has and reported on the element
                // itself.
                if (!element.Has(L"catch"))
                    element.Fail(element.GetLine(), L"a fishing dock needs its \"catch\"");
                recipe->fishCatch = element.Pointer(L"catch", ComponentDescription::TypeId(), *recipe);
                // Read as an unsigned number without a narrower range or a table of names, so the
                // source has to give the value itself.
                fishing.waterTypes = element.Unsigned(L"waterTypes", fishing.waterTypes);
                element.Finish();
                return recipe;
            }
        };

        // Only pointers are listed here, with no amounts beside them, so plants[i] fills the whole
        // of resources[i].
        class HerbalistRecipe : public SavedRecipe<HerbalistDescription>
        {
        public:
            std::vector<int32_t> plants;

        protected:
            void SetPointers() override
            {
                // The assignment replaces the empty pointers that Describe added, one for each
                // plant, so the two lists must have the same length.
                for (size_t i = 0; i < plants.size(); ++i)
                    resource->resources[static_cast<int32_t>(i)] = GetTargetAs<ComponentDescription>(plants[i]);
            }
        };

        // The plants are <Plant kind="..."/> children, in order.
        class HerbalistFamily : public Family
        {
        public:
            HerbalistFamily() : Family(HerbalistDescription::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<HerbalistRecipe>();
                HerbalistDescription& herbalist = *recipe->resource;
                // The bounds are those of an index: with ten classes, 0 to 9 would pass and 10 be
                // refused. Unlike a product's outputClass, which uses names through Choice, this
                // attribute is read with Int.
                herbalist.limitClass = static_cast<uint32_t>(
                    element.Int(L"limitClass", static_cast<int32_t>(herbalist.limitClass), 0,
                                TownManager::ResourceClassCount - 1));
                for (SourceElement& child : element.Children())
                {
                    if (std::wstring(child.GetName()) != L"Plant")
                    {
                        element.FailUnknownChild(child);
                        continue;
                    }
                    const int32_t plant = child.Pointer(L"kind", ComponentDescription::TypeId(), *recipe);
                    if (plant < 0)
                        child.FailAttribute(L"kind", L"names no plant");
                    recipe->plants.push_back(plant);
                    // Makes the slot that SetPointers fills. It pairs with the push above, and
                    // removing either would break the match by position.
                    herbalist.resources.Add(Object::ExternalPtr<ComponentDescription>());
                    child.Finish();
                }
                element.Finish();
                return recipe;
            }
        };

        // Appends four families to the caller's list. They are static because the list keeps their
        // addresses after the function has returned.
        void AddGatheringFamilies(std::vector<const Family*>& families)
        {
            static const HuntFamily hunts;
            static const ForesterFamily foresters;
            static const FishingFamily fishing;
            static const HerbalistFamily herbalists;
            families.push_back(&hunts);
            families.push_back(&foresters);
            families.push_back(&fishing);
            families.push_back(&herbalists);
        }
    }

    // The crop field's tend factor: a factor that is negative or no number is refused as the game refuses it.
    namespace
    {
        // One number without references, so the plain SavedRecipe serves here as for the hunting
        // lodge.
        class CropFieldFamily : public Family
        {
        public:
            CropFieldFamily() : Family(CropFieldDescription::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<SavedRecipe<CropFieldDescription>>();
                CropFieldDescription& field = *recipe->resource;
                field.tendFactor = element.Float(L"tendFactor", field.tendFactor);
                // A factor of 0 is accepted, and there is no upper limit apart from being finite:
                // 1.5 passes, while -0.1, infinity and NaN are refused.
                if (!std::isfinite(field.tendFactor) || field.tendFactor < 0.0f)
                    element.FailAttribute(L"tendFactor", L"must be a share of the growing time of at least 0");
                element.Finish();
                return recipe;
            }
        };

        // The orchard's grid and tend factor: a spacing below 1 or a factor that is negative or no number is refused.
        class OrchardFamily : public Family
        {
        public:
            OrchardFamily() : Family(OrchardDescription::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<SavedRecipe<OrchardDescription>>();
                OrchardDescription& orchard = *recipe->resource;
                // Column and row spacing each start at 1, so neither a 0 nor a negative step
                // between trees can be described.
                orchard.columnSpacing = element.Int(L"columnSpacing", orchard.columnSpacing, 1, INT_MAX);
                orchard.rowSpacing = element.Int(L"rowSpacing", orchard.rowSpacing, 1, INT_MAX);
                orchard.tendFactor = element.Float(L"tendFactor", orchard.tendFactor);
                // The same rule as for the crop field, but the message speaks of the ripening
                // time, so the two texts are kept apart.
                if (!std::isfinite(orchard.tendFactor) || orchard.tendFactor < 0.0f)
                    element.FailAttribute(L"tendFactor", L"must be a share of the ripening time of at least 0");
                element.Finish();
                return recipe;
            }
        };

        // Groups the field families as AddGatheringFamilies groups the gathering ones. It must be
        // defined above AddEconomyFamilies, which calls it.
        void AddFieldFamilies(std::vector<const Family*>& families)
        {
            static const CropFieldFamily cropFields;
            static const OrchardFamily orchards;
            families.push_back(&cropFields);
            families.push_back(&orchards);
            // FieldlessFamily takes the description class as its template argument, so the pasture
            // needs no family class in this file.
            static const FieldlessFamily<PastureDescription> pastures;
            families.push_back(&pastures);
        }
    }

    // The market's fill limit and supply kinds, <Supply flagMask="..." targetFraction="..."/> children in priority
    // order: a fill limit that is no number or a target share not above 0 is refused as the game refuses it.
    namespace
    {
        // The supply kinds hold masks and shares but no references to other resources, so there is
        // no list of numbers to keep in step and no SetPointers.
        class MarketFamily : public Family
        {
        public:
            MarketFamily() : Family(MarketDescription::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<SavedRecipe<MarketDescription>>();
                MarketDescription& market = *recipe->resource;
                market.fillLimit = element.Float(L"fillLimit", market.fillLimit);
                // Only NaN is refused. The test is looser than the isfinite checks above, so the
                // limit has no lower or upper bound here.
                if (std::isnan(market.fillLimit))
                    element.FailAttribute(L"fillLimit", L"must be a share of the market's capacity");
                for (SourceElement& child : element.Children())
                {
                    if (std::wstring(child.GetName()) != L"Supply")
                    {
                        element.FailUnknownChild(child);
                        continue;
                    }
                    MarketDescription::SupplyKind kind;
                    // A supply kind without the attribute has no flag set, as the fallback is 0
                    // and not a default of the class.
                    kind.flagMask = child.Flags(L"flagMask", GoodFlags, 0);
                    // The fallback 0.0f fails the check below, so leaving the share out is refused
                    // just as writing 0 is. The attribute is thereby required without a separate
                    // Has.
                    kind.targetFraction = child.Float(L"targetFraction", 0.0f);
                    // Negated so that NaN is refused along with 0 and negative shares; there is no
                    // upper bound, so a share above 1 passes.
                    if (!(kind.targetFraction > 0.0f))
                        child.FailAttribute(L"targetFraction", L"must be a share of the capacity above 0");
                    // Add keeps the source order, and that order is the priority, so sorting or
                    // regrouping the kinds would change the meaning of the market.
                    market.supplyKinds.Add(kind);
                    child.Finish();
                }
                element.Finish();
                return recipe;
            }
        };
    }

    // Appends all families of this file, 27 pointers in one call. The list doesn't own them: they
    // are static objects, built on the first call and kept until the program ends. A second call
    // would add the same pointers again, so one call per list is enough.
    void AddEconomyFamilies(std::vector<const Family*>& families)
    {
        static const StorageLocationFamily storageLocations;
        static const FieldlessFamily<MarketLocationDescription> marketLocations;
        static const FieldlessFamily<HealerDescription> healers;
        static const HappinessFamily happiness;
        static const FieldlessFamily<WellDescription> wells;
        static const FieldlessFamily<AbsorbResourceDescription> absorbing;
        // The order of the list comes from these pushes and not from the declarations: absorbing
        // is declared last in this group but stands second in the list.
        families.push_back(&storageLocations);
        families.push_back(&absorbing);
        families.push_back(&marketLocations);
        families.push_back(&healers);
        families.push_back(&happiness);
        families.push_back(&wells);
        static const WorkFamily works;
        static const WorkPlaceFamily workPlaces;
        static const BuildFamily costs;
        static const ClearAreaFamily clearings;
        // A new family needs both a static object here and a push below; with the object alone the
        // list would never hold it.
        static const FieldlessFamily<ClearResourceDescription> clearedResources;
        static const DestroyFamily lifeCycles;
        static const AutoPickupFamily pickups;
        static const RawMaterialFamily goods;
        static const StorageFamily storages;
        families.push_back(&works);
        families.push_back(&workPlaces);
        families.push_back(&costs);
        families.push_back(&clearings);
        families.push_back(&clearedResources);
        families.push_back(&lifeCycles);
        families.push_back(&pickups);
        families.push_back(&goods);
        families.push_back(&storages);
        static const ValueFamily values;
        static const TradeFamily trades;
        static const FieldlessFamily<BoatDescription> boats;
        families.push_back(&values);
        families.push_back(&trades);
        families.push_back(&boats);
        static const ConsumeProduceFamily workshops;
        families.push_back(&workshops);
        // The helpers push onto the same list, so their families stand between the workshops and
        // the markets.
        AddGatheringFamilies(families);
        AddFieldFamilies(families);
        static const MarketFamily markets;
        families.push_back(&markets);
    }
}
