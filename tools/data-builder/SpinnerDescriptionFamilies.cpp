// The family of spinner descriptions. Besides the base fields of every description:
//
//   numberEdit, incrementButton, decrementButton   paths of the descriptions of the three child slots; or children
//                                                  <NumberEdit>, <IncrementButton>, <DecrementButton> holding one
//                                                  description inline each; a slot given neither stays empty
//   increment                                      whole number, 1

#include "data-builder/DescriptionFamilies.h"

#include "resource-writer/SpinnerDescriptionWriter.h"
#include "ui/SpinnerDescription.h"
#include "ui/SpinnerElement.h"

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace DataBuilder
{
    namespace
    {
        // Ties one slot to its two spellings. DescribeOwn reads both, DescribeChild matches child
        // alone, and the index in the table below is the slot's index everywhere in the recipe, so
        // the rows must keep the element's slot order.
        struct SpinnerFamilySlotField
        {
            const wchar_t* attribute;
            const wchar_t* child;
        };

        // In slot order.
        const SpinnerFamilySlotField SpinnerFamilySlotFields[UI::SpinnerElement::SlotCount] = {
            {L"numberEdit", L"NumberEdit"},
            {L"incrementButton", L"IncrementButton"},
            {L"decrementButton", L"DecrementButton"},
        };

        class SpinnerDescriptionRecipe : public DescriptionRecipe
        {
        public:
            // Holds pointer indexes, not paths. The three -1 are written out one by one: with a
            // fourth slot the last value would start at 0, which is a real index, and the name
            // table above would need a fourth row too.
            int32_t slots[UI::SpinnerElement::SlotCount] = {-1, -1, -1};  // pointers
            // Kept in the recipe because the family is const and one static object serves all
            // spinners; each description needs its own marks.
            bool childTaken[UI::SpinnerElement::SlotCount] = {};
            int32_t increment = UI::SpinnerDescription::DefaultIncrement;

        protected:
            void WriteData(IO::Stream& stream) override
            {
                // Built at writing time, since DescribeOwn stores indexes and the paths are looked
                // up here. The slot order of the recipe passes unchanged into the written fields.
                ResourceWriter::SpinnerFields fields;
                fields.element = element;
                for (int32_t k = 0; k < UI::SpinnerElement::SlotCount; ++k)
                    fields.slots[k] = GetTargetPath(slots[k]);
                fields.increment = increment;
                ResourceWriter::WriteSpinnerDescriptionData(stream, fields);
            }
        };

        class SpinnerDescriptionFamily : public DescriptionFamily
        {
        public:
            SpinnerDescriptionFamily() : DescriptionFamily(L"SpinnerDescription", UI::SpinnerDescription::FileVersion, 1)
            {
            }

        protected:
            std::unique_ptr<DescriptionRecipe> MakeRecipe() const override
            {
                return std::make_unique<SpinnerDescriptionRecipe>();
            }

            // Runs on the recipe made by MakeRecipe. The downcast is unchecked, so the two methods
            // must agree on the type.
            void DescribeOwn(SourceElement& element, DescriptionRecipe& recipe) const override
            {
                auto& spinner = static_cast<SpinnerDescriptionRecipe&>(recipe);
                // The limits span the whole int range, so zero and negative steps are accepted as
                // written.
                spinner.increment =
                    element.Int(L"increment", UI::SpinnerDescription::DefaultIncrement, INT_MIN, INT_MAX);
                // The first child of a slot's name holds its description; a second one is unknown (DescribeChild).
                std::vector<SourceElement> children = element.Children();
                // Looks each slot's child up by name, so the children may stand in any order in
                // the source.
                for (int32_t k = 0; k < UI::SpinnerElement::SlotCount; ++k)
                {
                    const SpinnerFamilySlotField& field = SpinnerFamilySlotFields[k];
                    // Points into the local children vector, which must stay unchanged until
                    // DescriptionField has used it. It remains null when the slot has no child.
                    SourceElement* written = nullptr;
                    for (SourceElement& child : children)
                    {
                        // The wstring makes this a comparison of characters; two plain pointers
                        // would be compared by address.
                        if (std::wstring(child.GetName()) == field.child)
                        {
                            written = &child;
                            break;
                        }
                    }
                    spinner.slots[k] = DescriptionField(element, field.attribute, written, field.child, recipe);
                }
            }

            // Returns true when the child belongs to a slot and false for an unknown name or a
            // repeat. With two <NumberEdit> children the first sets childTaken[0] and is accepted,
            // the second finds it set and is refused.
            bool DescribeChild(SourceElement&, SourceElement& child, DescriptionRecipe& recipe) const override
            {
                auto& spinner = static_cast<SpinnerDescriptionRecipe&>(recipe);
                for (int32_t k = 0; k < UI::SpinnerElement::SlotCount; ++k)
                {
                    if (std::wstring(child.GetName()) != SpinnerFamilySlotFields[k].child)
                        continue;
                    if (spinner.childTaken[k])
                        return false;
                    spinner.childTaken[k] = true;
                    return true;
                }
                return false;
            }
        };
    }

    void AddSpinnerDescriptionFamilies(std::vector<const Family*>& families)
    {
        // Static because the vector receives a bare pointer, which must remain valid after this
        // function returns.
        static const SpinnerDescriptionFamily spinners;
        families.push_back(&spinners);
    }
}
