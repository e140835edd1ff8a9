// The descriptions that pick and parameterise a building type's tool, and the selection entry and work radius of an
// entity kind, written by the game's own classes with their own Save. Each is an element beside the entity kind
// that lists it. Also the configurations a panel's controller entry names: the upgrade button's (UpgradeUIConfig:
// upgradeTarget, an entity kind), a control button's (ControlUIConfig: controlIndex, componentType, a component
// class by its type name) and the status icons' (StatusIconUIConfig: alwaysShow).
#include "data-builder/Families.h"
#include "data-builder/SavedRecipe.h"

#include "entity/Component.h"
#include "entity/ComponentDescription.h"
#include "graphics/MaterialInstance.h"
#include "interface/hud/ControlUI.h"
#include "interface/hud/StatusIconUI.h"
#include "interface/hud/UpgradeUI.h"
#include "interface/tools/ToolDescriptions.h"
#include "object/Factory.h"
#include "ui/SpriteSheet.h"
#include "ui/StringTable.h"
#include "world/terrain/TerrainGenerator.h"

#include <climits>
#include <string>
#include <vector>

namespace DataBuilder
{
    namespace
    {
        // The entity kinds an element lists as children of one name, in order, each by its "path"; at most limit
        // (-1: any number).
        std::vector<int32_t> ToolFamilyKinds(SourceElement& element, const wchar_t* childName, int32_t limit,
                                             Recipe& recipe)
        {
            // Collects pointer indexes into the recipe, not the entity kinds themselves;
            // SetPointers turns them into targets later.
            std::vector<int32_t> kinds;
            for (SourceElement& child : element.Children())
            {
                // Reports each child of another name, so an element read with this function can
                // hold children of one name alone. Calling it twice on one element with two names
                // would make each call refuse the other's children.
                if (std::wstring(child.GetName()) != childName)
                {
                    element.FailUnknownChild(child);
                    continue;
                }
                // Tested before the child is added, so the child reported is the first one too
                // many. With a limit of 3, the first three children see sizes 0, 1 and 2, and the
                // fourth sees 3 and fails. A negative limit skips the test.
                if (limit >= 0 && static_cast<int32_t>(kinds.size()) == limit)
                    child.Fail(child.GetLine(), L"at most " + std::to_wstring(limit) + L" <" + childName + L">");
                // Checked ahead of the Pointer call, so that a missing path is reported at the
                // child's own line with its name.
                if (!child.Has(L"path"))
                    child.Fail(child.GetLine(), L"a <" + std::wstring(childName) + L"> without its \"path\"");
                kinds.push_back(child.Pointer(L"path", ComponentDescription::TypeId(), recipe));
                // Comes last, once the child's attribute has been read, as the families below do
                // with their elements.
                child.Finish();
            }
            return kinds;
        }

        // The dragged rectangle's bounds: each 1 or more, each largest not below its smallest.
        template <typename Dragged>
        void ToolFamilyBounds(SourceElement& element, Dragged& dragged)
        {
            // The values already in dragged are the defaults, so the caller passes a freshly made
            // resource. The template needs nothing but the four size fields, which lets the drag
            // and the fenced description share it.
            dragged.minWidth = element.Int(L"minWidth", dragged.minWidth, 1, INT_MAX);
            dragged.minHeight = element.Int(L"minHeight", dragged.minHeight, 1, INT_MAX);
            dragged.maxWidth = element.Int(L"maxWidth", dragged.maxWidth, 1, INT_MAX);
            dragged.maxHeight = element.Int(L"maxHeight", dragged.maxHeight, 1, INT_MAX);
            // Compared after all four values are known, defaults included: a source that raises
            // minWidth above the default maxWidth without writing maxWidth is reported as well.
            // Equal bounds pass, so 3 and 3 give a fixed width, while 3 and 2 fail.
            if (dragged.maxWidth < dragged.minWidth)
                element.FailAttribute(L"maxWidth", L"the largest width is below the smallest");
            if (dragged.maxHeight < dragged.minHeight)
                element.FailAttribute(L"maxHeight", L"the largest height is below the smallest");
        }

        // A recipe whose resource's entity-kind pointers are filled in once resolved: single ones by setter, lists
        // by the pointers gathered.
        template <typename Resource>
        class ToolRecipe : public SavedRecipe<Resource>
        {
        public:
            // Pairs a field with the index of the pointer that will fill it. The address lies
            // inside the recipe's resource, so the resource must not be replaced or moved between
            // Describe and SetPointers.
            struct Single
            {
                Object::ExternalPtr<ComponentDescription>* field;
                int32_t pointer;
            };

            // Gathers the single fields and the fixed pieces alike; SetPointers treats them the
            // same way.
            std::vector<Single> kinds;
            // Has an effect only when list is set too; the indexes are added to that array in the
            // order of the source.
            std::vector<int32_t> listed;
            // Null for a resource without an array of kinds. It points into the resource, under
            // the same condition as Single's field.
            Collection::Array<Object::ExternalPtr<ComponentDescription>>* list = nullptr;
            // This index and the two below are not touched by SetPointers here; a derived recipe
            // that uses them must assign their targets in SetOwnPointers.
            int32_t material = -1;
            int32_t iconSheet = -1;
            int32_t textTable = -1;

        protected:
            void SetPointers() override
            {
                // Writes through the stored addresses, so this one loop serves resources with
                // quite different fields. The "this->template" spelling is needed because the base
                // class depends on Resource; without it the compiler could not find GetTargetAs or
                // would read its < as less-than.
                for (const Single& single : kinds)
                    *single.field = this->template GetTargetAs<ComponentDescription>(single.pointer);
                if (list != nullptr)
                {
                    // Emptied first, so that entries already in the array don't stay ahead of the
                    // listed ones and a second run doesn't double them.
                    list->Clear();
                    for (int32_t pointer : listed)
                        list->Add(this->template GetTargetAs<ComponentDescription>(pointer));
                }
                // Runs after the entity kinds are set, so an override may rely on them.
                SetOwnPointers();
            }
            // Does nothing by default: a recipe that holds entity kinds alone needs no class of
            // its own.
            virtual void SetOwnPointers() {}
        };

        template <typename Resource>
        void ToolFamilyKind(SourceElement& element, const wchar_t* name, Object::ExternalPtr<ComponentDescription>& field,
                            ToolRecipe<Resource>& recipe)
        {
            // Reads the pointer now and notes where its target belongs. The field must be part of
            // this recipe's own resource, since its address is kept until SetPointers.
            recipe.kinds.push_back({&field, element.Pointer(name, ComponentDescription::TypeId(), recipe)});
        }

        // Fills fixed pieces from the listed kinds, in order.
        template <typename Resource, int32_t N>
        void ToolFamilyPieces(SourceElement& element, const wchar_t* childName,
                              Object::ExternalPtr<ComponentDescription> (&pieces)[N], ToolRecipe<Resource>& recipe)
        {
            // The array's length N is deduced from the argument and becomes the limit, so resizing
            // the array in the description changes how many children are allowed without an edit
            // here.
            const std::vector<int32_t> listed = ToolFamilyKinds(element, childName, N, recipe);
            // Fewer children than pieces is allowed: with four pieces and two children, pieces[0]
            // and pieces[1] are noted and the other two are left as the resource made them. The
            // test against N keeps the index inside the array whatever the list's length.
            for (size_t i = 0; i < listed.size() && i < N; ++i)
                recipe.kinds.push_back({&pieces[i], listed[i]});
        }

        // ------------------------------------------------------------------------------------------------------------

        class CreateDragFamily : public Family
        {
        public:
            CreateDragFamily() : Family(CreateDragDescription::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<ToolRecipe<CreateDragDescription>>();
                // A reference into the recipe's resource, so the values set below land directly in
                // the object that is saved. The same pattern, with the resource's current value as
                // the default for an absent attribute, recurs in the families that follow.
                CreateDragDescription& drag = *recipe->resource;
                drag.tileMask = element.Unsigned(L"tileMask", drag.tileMask);
                drag.ignoreBlocking = element.Bool(L"ignoreBlocking", drag.ignoreBlocking);
                ToolFamilyBounds(element, drag);
                // Notes the field for later; the pointer itself is still unset when Describe
                // returns.
                ToolFamilyKind(element, L"replaceable", drag.replaceable, *recipe);
                // Called after the last attribute is read; a new attribute must be read above this
                // line.
                element.Finish();
                return recipe;
            }
        };

        class CreateRoadFamily : public Family
        {
        public:
            CreateRoadFamily() : Family(CreateRoadDescription::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<ToolRecipe<CreateRoadDescription>>();
                CreateRoadDescription& road = *recipe->resource;
                // The limit of UINT8_MAX makes the narrowing cast exact. Without it, 256 would be
                // stored as 0.
                road.roadType = static_cast<uint8_t>(element.Int(L"roadType", road.roadType, 0, UINT8_MAX));
                ToolFamilyKind(element, L"buildMaterial", road.buildMaterial, *recipe);
                element.Finish();
                return recipe;
            }
        };

        class CreateRemovalFamily : public Family
        {
        public:
            CreateRemovalFamily() : Family(CreateRemovalDescription::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<ToolRecipe<CreateRemovalDescription>>();
                CreateRemovalDescription& removal = *recipe->resource;
                // The five switches are read independently and no combination is refused here.
                removal.clearResources = element.Bool(L"clearResources", removal.clearResources);
                removal.removeRoads = element.Bool(L"removeRoads", removal.removeRoads);
                removal.demolish = element.Bool(L"demolish", removal.demolish);
                removal.cancelRemoval = element.Bool(L"cancelRemoval", removal.cancelRemoval);
                removal.prioritize = element.Bool(L"prioritize", removal.prioritize);
                // Every rule needs the marker: it is placed, deleted, or kept from being demolished.
                if (!element.Has(L"marker"))
                    element.Fail(element.GetLine(), L"a CreateRemovalDescription without its \"marker\"");
                ToolFamilyKind(element, L"marker", removal.markerDescription, *recipe);
                // The -1 allows any number of <Removable> children, including none, which leaves
                // removableKinds empty.
                recipe->listed = ToolFamilyKinds(element, L"Removable", -1, *recipe);
                // Both assignments are needed: with list left null, SetPointers would skip the
                // gathered kinds.
                recipe->list = &removal.removableKinds;
                element.Finish();
                return recipe;
            }
        };

        class CreateBridgeFamily : public Family
        {
        public:
            CreateBridgeFamily() : Family(CreateBridgeDescription::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<ToolRecipe<CreateBridgeDescription>>();
                CreateBridgeDescription& bridge = *recipe->resource;
                // The five masks are taken as they stand, with no check of one against another.
                bridge.waterMask = element.Unsigned(L"waterMask", bridge.waterMask);
                bridge.shoreMask = element.Unsigned(L"shoreMask", bridge.shoreMask);
                bridge.lineMask = element.Unsigned(L"lineMask", bridge.lineMask);
                bridge.deepMask = element.Unsigned(L"deepMask", bridge.deepMask);
                bridge.sideMask = element.Unsigned(L"sideMask", bridge.sideMask);
                // Zero is allowed; the upper limit follows the terrain's largest map size, so it
                // moves along when that constant changes.
                bridge.sideReach = element.Int(L"sideReach", bridge.sideReach, 0, TerrainSize::MaxMapSize);
                // The order of the <Piece> children decides which place in pieces each one fills,
                // so reordering them in the source changes the result.
                ToolFamilyPieces(element, L"Piece", bridge.pieces, *recipe);
                element.Finish();
                return recipe;
            }
        };

        class CreatePathFamily : public Family
        {
        public:
            CreatePathFamily() : Family(CreatePathDescription::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                // Nothing is read from the element, yet the recipe is still needed: it carries the
                // resource, which keeps its default values.
                auto recipe = std::make_unique<ToolRecipe<CreatePathDescription>>();
                element.Finish();
                return recipe;
            }
        };

        class CreateFencedFamily : public Family
        {
        public:
            CreateFencedFamily() : Family(CreateFencedDescription::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<ToolRecipe<CreateFencedDescription>>();
                CreateFencedDescription& fenced = *recipe->resource;
                fenced.tileMask = element.Unsigned(L"tileMask", fenced.tileMask);
                fenced.centerOnEdge = element.Bool(L"centerOnEdge", fenced.centerOnEdge);
                // Applies the same bounds rules as the dragged rectangle above, with this
                // description's own defaults.
                ToolFamilyBounds(element, fenced);
                ToolFamilyKind(element, L"replaceable", fenced.replaceable, *recipe);
                // Adds its entries behind the one for replaceable in the same list, so SetPointers
                // assigns them all in one pass.
                ToolFamilyPieces(element, L"Piece", fenced.pieces, *recipe);
                element.Finish();
                return recipe;
            }
        };

        // Needed because a sprite sheet and a string table are not entity kinds and can't go
        // through the kinds list.
        class SelectRecipe : public ToolRecipe<SelectDescription>
        {
        protected:
            void SetOwnPointers() override
            {
                // No "this->template" here: the base is a concrete ToolRecipe, so the name is
                // found directly.
                resource->iconSheet = GetTargetAs<UI::SpriteSheet>(iconSheet);
                resource->textTable = GetTargetAs<UI::StringTable>(textTable);
            }
        };

        class SelectFamily : public Family
        {
        public:
            SelectFamily() : Family(SelectDescription::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<SelectRecipe>();
                SelectDescription& select = *recipe->resource;
                // The two resources are stored as indexes on the recipe, while the names that go
                // with them are set on the resource at once, since they need no resolving.
                recipe->iconSheet = element.Pointer(L"iconSheet", UI::SpriteSheet::TypeId(), *recipe);
                select.iconName = System::String(element.Text(L"iconName").c_str());
                recipe->textTable = element.Pointer(L"textTable", UI::StringTable::TypeId(), *recipe);
                select.textKey = System::String(element.Text(L"textKey").c_str());
                select.category = element.Unsigned(L"category", select.category);
                element.Finish();
                return recipe;
            }
        };

        // Adds the material to what the base resolves, by way of the index that RadiusFamily
        // stores.
        class RadiusRecipe : public ToolRecipe<RadiusDescription>
        {
        protected:
            void SetOwnPointers() override { resource->material = GetTargetAs<Graphics::MaterialInstance>(material); }
        };

        class RadiusFamily : public Family
        {
        public:
            RadiusFamily() : Family(RadiusDescription::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<RadiusRecipe>();
                RadiusDescription& radius = *recipe->resource;
                // Zero is a valid radius; negative values are refused.
                radius.radius = element.Int(L"radius", radius.radius, 0, INT_MAX);
                recipe->material = element.Pointer(L"material", Graphics::MaterialInstance::TypeId(), *recipe);
                element.Finish();
                return recipe;
            }
        };

        class UpgradeConfigFamily : public Family
        {
        public:
            UpgradeConfigFamily() : Family(UpgradeUIConfig::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<ToolRecipe<UpgradeUIConfig>>();
                // The configuration's single field is an entity kind, so the plain ToolRecipe
                // suffices.
                ToolFamilyKind(element, L"upgradeTarget", recipe->resource->upgradeTarget, *recipe);
                element.Finish();
                return recipe;
            }
        };

        // The component class named by the attribute (none when it is absent); anything but a registered component
        // class stops the build.
        uint32_t ToolFamilyComponentClass(SourceElement& element, const wchar_t* name)
        {
            // An absent attribute gives 0 without an error, which keeps it apart from a name that
            // is written but wrong.
            if (!element.Has(name))
                return 0;
            const std::wstring className = element.Text(name);
            // The returned id isn't trusted by itself; the test below decides whether the name was
            // a registered class.
            const uint32_t type = Object::Factory::GetTypeIdFromName(className.c_str());
            const Object::Factory* factory = Object::Factory::Get();
            // The order matters: the factory is checked for null before it is used, and ancestry
            // is asked about once the id is known to be valid. A class that exists but doesn't
            // derive from Component fails like an unknown one.
            if (factory == nullptr || !factory->IsTypeValid(type) || !factory->IsDerivedFrom(type, Component::TypeId()))
                element.FailAttribute(name, L"\"" + className + L"\" is not a component class");
            return type;
        }

        class ControlConfigFamily : public Family
        {
        public:
            ControlConfigFamily() : Family(ControlUIConfig::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                // Uses SavedRecipe directly, because this configuration holds a number and a type
                // id and has no pointers to resolve.
                auto recipe = std::make_unique<SavedRecipe<ControlUIConfig>>();
                ControlUIConfig& control = *recipe->resource;
                control.controlIndex = element.Int(L"controlIndex", control.controlIndex, 0, INT_MAX);
                // Assigned even when the attribute is missing, so the field then becomes 0
                // whatever the resource's default was.
                control.componentType = ToolFamilyComponentClass(element, L"componentType");
                element.Finish();
                return recipe;
            }
        };

        class StatusIconConfigFamily : public Family
        {
        public:
            StatusIconConfigFamily() : Family(StatusIconUIConfig::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<SavedRecipe<StatusIconUIConfig>>();
                // The resource's own value is the default, so an element without the attribute
                // leaves it unchanged.
                recipe->resource->alwaysShow = element.Bool(L"alwaysShow", recipe->resource->alwaysShow);
                element.Finish();
                return recipe;
            }
        };
    }

    void AddToolFamilies(std::vector<const Family*>& families)
    {
        // One object per family for the whole run: they hold no state of a description, as
        // Describe is const and puts its results in a new recipe. They are static so that the
        // pointers pushed below stay valid.
        static const CreateDragFamily drag;
        static const CreateRoadFamily road;
        static const CreateRemovalFamily removal;
        static const CreateBridgeFamily bridge;
        static const CreatePathFamily path;
        static const CreateFencedFamily fenced;
        static const SelectFamily select;
        static const RadiusFamily radius;
        static const UpgradeConfigFamily upgrade;
        static const ControlConfigFamily control;
        static const StatusIconConfigFamily statusIcons;
        // A new family needs both its object above and a push here; without the push it is never
        // handed to the caller.
        families.push_back(&drag);
        families.push_back(&road);
        families.push_back(&removal);
        families.push_back(&bridge);
        families.push_back(&path);
        families.push_back(&fenced);
        families.push_back(&select);
        families.push_back(&radius);
        families.push_back(&upgrade);
        families.push_back(&control);
        families.push_back(&statusIcons);
    }
}
