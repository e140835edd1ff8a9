// The tutorial: the tutorial and its steps, the steps' setups, goals and pictures, and the scenario goal that runs a
// tutorial, each written by the game's own class. Paths that the game looks up among the loaded resources (building
// types, professions, toolbar entries) are read as pointers, so that the build checks them, and stored as paths.
#include "data-builder/Families.h"
#include "data-builder/SavedRecipe.h"

#include "entity/ComponentDescription.h"
#include "interface/goals/FinishTutorialGoal.h"
#include "interface/hud/Toolbar.h"
#include "interface/tutorial/Tutorial.h"
#include "interface/tutorial/TutorialGoal.h"
#include "interface/tutorial/TutorialImage.h"
#include "interface/tutorial/TutorialSetup.h"
#include "interface/tutorial/TutorialSetupDialog.h"
#include "ui/Dialog.h"
#include "ui/ElementDescription.h"
#include "ui/StringTable.h"

#include <climits>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace DataBuilder
{
    namespace
    {
        System::String TutorialText(SourceElement& element, const wchar_t* name)
        {
            return System::String(element.Text(name).c_str());
        }

        // The pointers of the children of that name, each by its "path"; other children are refused.
        std::vector<int32_t> TutorialChildPointers(SourceElement& element, const wchar_t* childName, uint32_t type,
                                                   Recipe& recipe)
        {
            // Indices are gathered in the order of the children, and that order is later the order
            // of the resource's array.
            std::vector<int32_t> pointers;
            for (SourceElement& child : element.Children())
            {
                if (std::wstring(child.GetName()) != childName)
                {
                    // An unknown child is reported and skipped, and the loop goes on, so several
                    // wrong children are all named in one run.
                    element.FailUnknownChild(child);
                    continue;
                }
                // The missing path is reported at the child's own line, not the parent's, since a
                // parent may have many such children.
                if (!child.Has(L"path"))
                    child.Fail(child.GetLine(), std::wstring(L"a <") + childName + L"> without its \"path\"");
                pointers.push_back(child.Pointer(L"path", type, recipe));
                child.Finish();
            }
            return pointers;
        }

        // A recipe of a resource with links stored as paths: each link is filled from its pointer's target.
        template <typename Resource>
        class TutorialRecipe : public SavedRecipe<Resource>
        {
        public:
            // Each pair is the address of a path inside the resource and the index of the pointer
            // that fills it. The resource must therefore stay at the same place in memory from
            // Describe until SetPointers has run.
            std::vector<std::pair<System::String*, int32_t>> links;
            // Work put off until the targets can be fetched. A setter gets the recipe as its
            // argument instead of capturing it, and writes to the resource field it holds by
            // reference.
            std::vector<std::function<void(TutorialRecipe&)>> setters;

            // The link's path comes from the pointer of the attribute when the resource is made.
            template <typename T>
            void Link(SourceElement& element, const wchar_t* name, uint32_t type, ResourceLink<T>& link)
            {
                // The template parameter only lets links of different types in; it is not used for
                // the check. The caller passes the type id, so it has to choose one that suits the
                // link.
                links.emplace_back(&link.path, element.Pointer(name, type, *this));
            }

            using Recipe::GetTargetAs;
            using Recipe::GetTargetPath;

        protected:
            // Runs the work that Describe put off: first the links, which need a path, then the
            // setters, which need the target object itself.
            void SetPointers() override
            {
                for (auto& [path, pointer] : links)
                    *path = GetTargetPath(pointer);
                for (auto& set : setters)
                    set(*this);
            }
        };

        // A pointer attribute whose target becomes the resource field when the resource is made.
        template <typename Resource, typename T>
        void TutorialPointer(TutorialRecipe<Resource>& recipe, SourceElement& element, const wchar_t* name,
                             Object::ExternalPtr<T>& field)
        {
            // The type id comes from the field's own T, and the setter below fetches the target as
            // the same T, so the type that is asked for and the type that is stored cannot drift
            // apart.
            const int32_t pointer = element.Pointer(name, T::TypeId(), recipe);
            // The index is captured by value because this function's locals are gone when the
            // setter runs; the field is captured by reference because it lives in the resource.
            // The lambda is outside the class, which is why TutorialRecipe makes GetTargetAs
            // public.
            recipe.setters.push_back([pointer, &field](TutorialRecipe<Resource>& made) {
                field = made.template GetTargetAs<T>(pointer);
            });
        }

        // A list of pointers (children of that name) that become the resource's array.
        template <typename Resource, typename T>
        void TutorialPointers(TutorialRecipe<Resource>& recipe, SourceElement& element, const wchar_t* childName,
                              Collection::Array<Object::ExternalPtr<T>>& field)
        {
            // The children are read now, while the element is at hand, and the setter keeps its
            // own copy of the indices. This call refuses children of other names, so it suits an
            // element with a single kind of child.
            const std::vector<int32_t> pointers = TutorialChildPointers(element, childName, T::TypeId(), recipe);
            recipe.setters.push_back([pointers, &field](TutorialRecipe<Resource>& made) {
                // Emptying the array first leaves exactly the listed targets in it, even if it
                // held something before or the setter ran twice.
                field.Clear();
                for (int32_t pointer : pointers)
                    field.Add(made.template GetTargetAs<T>(pointer));
            });
        }

        // A family whose Describe fills a TutorialRecipe of its class.
        template <typename Resource>
        class TutorialFamily : public Family
        {
        public:
            using Fill = void (*)(TutorialRecipe<Resource>& recipe, Resource& resource, SourceElement& element);

            // Fill is a plain function pointer, so the lambdas given below must capture nothing; a
            // capturing lambda would not convert to it.
            explicit TutorialFamily(Fill fill) : Family(Resource::_TypeName(), 1), _fill(fill) {}

            // The class-specific part is the fill function alone. Finish is called here after it,
            // so a fill function reads its attributes and children but leaves its own element
            // unfinished.
            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<TutorialRecipe<Resource>>();
                _fill(*recipe, *recipe->resource, element);
                element.Finish();
                return recipe;
            }

        private:
            Fill _fill;
        };

        // Element paths given as <Allowed path="..."/> or <Close path="..."/> children.
        void TutorialPathChildren(SourceElement& element, Collection::Array<System::String>& allowed,
                                  Collection::Array<System::String>& close)
        {
            // The two kinds may be mixed in any order, and each array keeps the order of its own
            // children. For Allowed a, Close b, Allowed c the results are allowed = a, c and close
            // = b.
            for (SourceElement& child : element.Children())
            {
                const std::wstring name = child.GetName();
                if (name != L"Allowed" && name != L"Close")
                {
                    element.FailUnknownChild(child);
                    continue;
                }
                // These paths name interface elements and are stored as plain text; they are not
                // read as pointers, so a wrong one is not noticed here.
                if (!child.Has(L"path"))
                    child.Fail(child.GetLine(), L"<" + name + L"> without its \"path\"");
                (name == L"Allowed" ? allowed : close).Add(TutorialText(child, L"path"));
                child.Finish();
            }
        }

        // A template over the concrete picture class, because the recipe and its setters are typed
        // by that class. The families of derived pictures call it first and then read what they
        // add.
        template <typename Image>
        void FillImageBase(TutorialRecipe<Image>& recipe, Image& image, SourceElement& element)
        {
            // The field is filled through a setter, so nothing can be tested on it yet. The check
            // that follows therefore asks the element whether the attribute is there.
            TutorialPointer(recipe, element, L"elementDescription", image.elementDescription);
            if (!element.Has(L"elementDescription"))
                element.Fail(element.GetLine(), L"a picture without its \"elementDescription\"");
            // Column and row cannot be negative: the lower bound is 0, and the fallback is the
            // value the picture was constructed with.
            image.column = element.Int(L"column", image.column, 0, INT_MAX);
            image.row = element.Int(L"row", image.row, 0, INT_MAX);
        }
    }

    void AddTutorialFamilies(std::vector<const Family*>& families)
    {
        // These families are static because the list that receives them keeps their addresses
        // after this function returns.
        static const TutorialFamily<Tutorial> TutorialResourceFamily(
            [](TutorialRecipe<Tutorial>& recipe, Tutorial& tutorial, SourceElement& element) {
                TutorialPointer(recipe, element, L"windowDescription", tutorial.windowDescription);
                tutorial.nextScenario = element.Int(L"nextScenario", tutorial.nextScenario, -1, INT_MAX);
                // This asks for children of any name. A tutorial whose children are all misnamed
                // gets the unknown-child messages from TutorialPointers and not the message about
                // missing steps as well.
                const bool hasSteps = element.HasChildren();
                TutorialPointers(recipe, element, L"Step", tutorial.steps);
                if (!hasSteps)
                    element.Fail(element.GetLine(), L"a tutorial without steps");
            });

        static const TutorialFamily<TutorialStep> TutorialStepFamily(
            [](TutorialRecipe<TutorialStep>& recipe, TutorialStep& step, SourceElement& element) {
                step.resumePoint = element.Bool(L"resumePoint", step.resumePoint);
                TutorialPointer(recipe, element, L"textTable", step.textTable);
                step.preTextKey = TutorialText(element, L"preTextKey");
                step.postTextKey = TutorialText(element, L"postTextKey");
                // The step has three kinds of children, so TutorialPointers cannot be used: each
                // call would refuse the children meant for the other two. One loop sorts them into
                // three lists instead.
                std::vector<int32_t> images;
                std::vector<int32_t> setups;
                std::vector<int32_t> goals;
                for (SourceElement& child : element.Children())
                {
                    const std::wstring name = child.GetName();
                    // The chosen list also stands for the kind of child: a null list means an
                    // unknown name, and the type below is picked by comparing the list's address.
                    std::vector<int32_t>* list = name == L"Image" ? &images : name == L"Setup" ? &setups
                                                                      : name == L"Goal"    ? &goals
                                                                                           : nullptr;
                    if (list == nullptr)
                    {
                        element.FailUnknownChild(child);
                        continue;
                    }
                    if (!child.Has(L"path"))
                        child.Fail(child.GetLine(), L"<" + name + L"> without its \"path\"");
                    // Null has been dealt with above, so what is neither images nor setups must be
                    // goals.
                    const uint32_t type = list == &images   ? TutorialImage::TypeId()
                                          : list == &setups ? TutorialSetup::TypeId()
                                                            : TutorialGoal::TypeId();
                    list->push_back(child.Pointer(L"path", type, recipe));
                    child.Finish();
                }
                // The three lists are copied into the setter and the step is held by reference,
                // since the lists end with this lambda. Order is kept within a list but not
                // between lists: Image a, Goal g, Image b gives images a, b and goals g.
                recipe.setters.push_back([images, setups, goals, &step](TutorialRecipe<TutorialStep>& made) {
                    step.images.Clear();
                    step.setups.Clear();
                    step.goals.Clear();
                    for (int32_t pointer : images)
                        step.images.Add(made.GetTargetAs<TutorialImage>(pointer));
                    for (int32_t pointer : setups)
                        step.setups.Add(made.GetTargetAs<TutorialSetup>(pointer));
                    for (int32_t pointer : goals)
                        step.goals.Add(made.GetTargetAs<TutorialGoal>(pointer));
                });
            });

        static const TutorialFamily<TutorialSetupCamera> TutorialSetupCameraFamily(
            [](TutorialRecipe<TutorialSetupCamera>&, TutorialSetupCamera& setup, SourceElement& element) {
                // All four coordinates accept -1 as their lowest value; anything below it is out
                // of range. The recipe parameter is unnamed because this setup has no pointers or
                // links.
                setup.startX = element.Int(L"startX", setup.startX, -1, INT_MAX);
                setup.startY = element.Int(L"startY", setup.startY, -1, INT_MAX);
                setup.endX = element.Int(L"endX", setup.endX, -1, INT_MAX);
                setup.endY = element.Int(L"endY", setup.endY, -1, INT_MAX);
            });

        static const TutorialFamily<TutorialSetupGameSpeed> TutorialSetupGameSpeedFamily(
            [](TutorialRecipe<TutorialSetupGameSpeed>&, TutorialSetupGameSpeed& setup, SourceElement& element) {
                // The lowest speed is 1 here, while TutorialGoalGameSpeed accepts 0 as well.
                // Unpausing is a separate attribute.
                setup.speed = element.Int(L"speed", setup.speed, 1, INT_MAX);
                setup.unpause = element.Bool(L"unpause", setup.unpause);
            });

        static const TutorialFamily<TutorialSetupRestrictPlayer> TutorialSetupRestrictPlayerFamily(
            [](TutorialRecipe<TutorialSetupRestrictPlayer>& recipe, TutorialSetupRestrictPlayer& setup,
               SourceElement& element) {
                setup.startX = element.Int(L"startX", setup.startX, -1, INT_MAX);
                setup.startY = element.Int(L"startY", setup.startY, -1, INT_MAX);
                setup.endX = element.Int(L"endX", setup.endX, -1, INT_MAX);
                setup.endY = element.Int(L"endY", setup.endY, -1, INT_MAX);
                // The bounds are -1 and 270, so a full turn written as 360 is out of range and has
                // to be written as 0.
                setup.requiredRotation = element.Int(L"requiredRotation", setup.requiredRotation, -1, 270);
                // Both descriptions are stored as paths, but they are read as pointers to
                // ComponentDescription; the recipe writes the target's path into the link later.
                recipe.Link(element, L"forcedDescription", ComponentDescription::TypeId(), setup.forcedDescription);
                recipe.Link(element, L"selectableDescription", ComponentDescription::TypeId(),
                            setup.selectableDescription);
            });

        static const TutorialFamily<TutorialSetupDialog> TutorialSetupDialogFamily(
            [](TutorialRecipe<TutorialSetupDialog>& recipe, TutorialSetupDialog& setup, SourceElement& element) {
                setup.targetElement = TutorialText(element, L"targetElement");
                // The bounds span the whole 32-bit range, so negative angles and angles of more
                // than one turn are accepted.
                setup.arrowRotation = element.Int(L"arrowRotation", setup.arrowRotation, INT_MIN, INT_MAX);
                TutorialPointer(recipe, element, L"highlightDialog", setup.highlightDialog);
                recipe.Link(element, L"targetDescription", ComponentDescription::TypeId(), setup.targetDescription);
                setup.targetIndex = element.Int(L"targetIndex", setup.targetIndex, 0, INT_MAX);
                // Either kind of target needs the dialog it is found in. The reverse is allowed: a
                // highlightDialog with neither target passes, and so does a setup with none of the
                // three. A targetIndex alone does not call for a dialog.
                if ((element.Has(L"targetElement") || element.Has(L"targetDescription")) &&
                    !element.Has(L"highlightDialog"))
                    element.Fail(element.GetLine(), L"a highlight without its \"highlightDialog\"");
                TutorialPathChildren(element, setup.allowedElements, setup.closeWindows);
            });

        // The table is static, so the lambda of the next family can use it without a capture and
        // still convert to the plain function pointer Fill.
        static const NamedValue TutorialCountKindNames[] = {
            {L"BuildingsOfType", TutorialCountBuildingsOfType},
            {L"AdultsOfProfession", TutorialCountAdultsOfProfession},
            {L"Residences", TutorialCountResidences},
            {L"WorkplacesOfProfession", TutorialCountWorkplacesOfProfession},
            {L"StorageLocations", TutorialCountStorageLocations},
            {L"PlannedRoads", TutorialCountPlannedRoads},
            {L"JobsOfProfession", TutorialCountJobsOfProfession},
            {L"TradeStockTarget", TutorialCountTradeStockTarget},
            {L"TradeGoods", TutorialCountTradeGoods},
            {L"SpinnerValue", TutorialCountSpinnerValue},
            {L"BuildingsOfTypeNonZeroState", TutorialCountBuildingsOfTypeNonZeroState},
        };

        static const TutorialFamily<TutorialGoalCount> TutorialGoalCountFamily(
            [](TutorialRecipe<TutorialGoalCount>& recipe, TutorialGoalCount& goal, SourceElement& element) {
                // A goal that does not name its kind counts buildings of a type. The fallback is
                // written out here, unlike the other fields, which fall back to the constructed
                // value.
                goal.kind = static_cast<uint32_t>(
                    element.Choice(L"kind", TutorialCountKindNames, TutorialCountBuildingsOfType));
                goal.target = element.Int(L"target", goal.target, INT_MIN, INT_MAX);
                goal.atLeast = element.Bool(L"atLeast", goal.atLeast);
                // The kinds count things as different as buildings, professions and goods, so the
                // subject is asked for as Object::External and not as a ComponentDescription like
                // the other links.
                recipe.Link(element, L"subject", Object::External::TypeId(), goal.subject);
                goal.elementPath = TutorialText(element, L"elementPath");
            });

        static const TutorialFamily<TutorialGoalGameSpeed> TutorialGoalGameSpeedFamily(
            [](TutorialRecipe<TutorialGoalGameSpeed>&, TutorialGoalGameSpeed& goal, SourceElement& element) {
                // Zero is allowed as the speed to reach, in contrast to the setup that sets a
                // speed, which starts at 1.
                goal.speed = element.Int(L"speed", goal.speed, 0, INT_MAX);
            });

        static const TutorialFamily<TutorialGoalDialog> TutorialGoalDialogFamily(
            [](TutorialRecipe<TutorialGoalDialog>& recipe, TutorialGoalDialog& goal, SourceElement& element) {
                goal.dialogPath = TutorialText(element, L"dialogPath");
                // The dialog itself is named by plain text, while its owner is a link, so the
                // build resolves the owner and stores its path.
                recipe.Link(element, L"ownerDescription", ComponentDescription::TypeId(), goal.ownerDescription);
            });

        static const TutorialFamily<TutorialGoalButton> TutorialGoalButtonFamily(
            [](TutorialRecipe<TutorialGoalButton>&, TutorialGoalButton& goal, SourceElement& element) {
                goal.buttonPath = TutorialText(element, L"buttonPath");
                goal.requireEnabled = element.Bool(L"requireEnabled", goal.requireEnabled);
            });

        static const TutorialFamily<TutorialImage> TutorialImageFamily(
            [](TutorialRecipe<TutorialImage>& recipe, TutorialImage& image, SourceElement& element) {
                // The basic picture has nothing beyond the shared part, so the shared function
                // does all the work.
                FillImageBase(recipe, image, element);
            });

        static const TutorialFamily<TutorialImageToolbarIcon> TutorialImageToolbarIconFamily(
            [](TutorialRecipe<TutorialImageToolbarIcon>& recipe, TutorialImageToolbarIcon& image,
               SourceElement& element) {
                FillImageBase(recipe, image, element);
                // The entry is read as a pointer to a Toolbar and kept as a path, so Toolbar is
                // the type a target has to match.
                recipe.Link(element, L"toolbarEntry", Toolbar::TypeId(), image.toolbarEntry);
            });

        static const TutorialFamily<TutorialImageInputKey> TutorialImageInputKeyFamily(
            [](TutorialRecipe<TutorialImageInputKey>& recipe, TutorialImageInputKey& image, SourceElement& element) {
                FillImageBase(recipe, image, element);
                image.keyId = element.Unsigned(L"keyId", image.keyId);
            });

        static const TutorialFamily<TutorialImageHotKey> TutorialImageHotKeyFamily(
            [](TutorialRecipe<TutorialImageHotKey>& recipe, TutorialImageHotKey& image, SourceElement& element) {
                // This reads the same attributes as the toolbar icon. It is a family of its own
                // because a family is registered under the type name of its resource class.
                FillImageBase(recipe, image, element);
                recipe.Link(element, L"toolbarEntry", Toolbar::TypeId(), image.toolbarEntry);
            });

        static const TutorialFamily<FinishTutorialGoal> FinishTutorialGoalFamily(
            [](TutorialRecipe<FinishTutorialGoal>& recipe, FinishTutorialGoal& goal, SourceElement& element) {
                // As with the pictures, the pointer is recorded first and its absence reported
                // afterwards, because the field itself is still unset at this point.
                TutorialPointer(recipe, element, L"tutorial", goal.tutorial);
                if (!element.Has(L"tutorial"))
                    element.Fail(element.GetLine(), L"a goal without its \"tutorial\"");
            });
        // The families have different types, so the list names the base pointer type explicitly;
        // it could not be deduced from the addresses. A family declared above but left out of this
        // list would not be added.
        for (const Family* family : std::initializer_list<const Family*>{
                 &TutorialResourceFamily, &TutorialStepFamily, &TutorialSetupCameraFamily,
                 &TutorialSetupGameSpeedFamily, &TutorialSetupRestrictPlayerFamily, &TutorialSetupDialogFamily,
                 &TutorialGoalCountFamily, &TutorialGoalGameSpeedFamily, &TutorialGoalDialogFamily,
                 &TutorialGoalButtonFamily, &TutorialImageFamily, &TutorialImageToolbarIconFamily,
                 &TutorialImageInputKeyFamily, &TutorialImageHotKeyFamily, &FinishTutorialGoalFamily})
            families.push_back(family);
    }
}
