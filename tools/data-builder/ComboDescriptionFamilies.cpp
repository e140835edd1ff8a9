// The family of combo-box descriptions. Besides the base fields of every description:
//
//   normal, disabled, hover, pressed, label   as for buttons: paths of the five slots' descriptions, or children
//                                             <Normal>, <Disabled>, <Hover>, <Pressed>, <Label> written inline
//   normalColor, disabledColor, hoverColor, pressedColor   the label's colour in each state, 0xAARRGGBB, 0
//   list                                      the drop-down list's description (a ListDescription), or <List>
//   item                                      one item's description in the drop-down (a LabelDescription), or
//                                             <Item>
//   stringTable                               a StringTable whose entries become the items

#include "data-builder/DescriptionFamilies.h"

#include "resource-writer/ComboDescriptionWriter.h"
#include "ui/ButtonElement.h"
#include "ui/ComboDescription.h"
#include "ui/StringTable.h"

#include <memory>
#include <vector>

namespace DataBuilder
{
    namespace
    {
        // The held descriptions: the button's five slots in slot order, then the list and the item.
        constexpr int32_t ComboFamilyListField = UI::ButtonElement::SlotCount;
        constexpr int32_t ComboFamilyItemField = ComboFamilyListField + 1;
        constexpr int32_t ComboFamilyHeldCount = ComboFamilyItemField + 1;

        const wchar_t* const ComboFamilyColorAttributes[UI::ButtonElement::StateCount] = {
            L"normalColor", L"disabledColor", L"hoverColor", L"pressedColor"};

        class ComboDescriptionRecipe : public DescriptionRecipe
        {
        public:
            HeldDescription held[ComboFamilyHeldCount] = {
                {L"normal", L"Normal"}, {L"disabled", L"Disabled"}, {L"hover", L"Hover"}, {L"pressed", L"Pressed"},
                {L"label", L"Label"},   {L"list", L"List"},         {L"item", L"Item"}};
            uint32_t colors[UI::ButtonElement::StateCount] = {};
            int32_t table = -1;  // pointer

        protected:
            void WriteData(IO::Stream& stream) override
            {
                ResourceWriter::ComboFields fields;
                fields.button.element = element;
                for (int32_t k = 0; k < UI::ButtonElement::SlotCount; ++k)
                    fields.button.slots[k] = GetTargetPath(held[k].pointer);
                for (int32_t state = 0; state < UI::ButtonElement::StateCount; ++state)
                    fields.button.colors[state] = colors[state];
                fields.listDescription = GetTargetPath(held[ComboFamilyListField].pointer);
                fields.itemDescription = GetTargetPath(held[ComboFamilyItemField].pointer);
                fields.table = GetTargetPath(table);
                ResourceWriter::WriteComboDescriptionData(stream, fields);
            }
        };

        class ComboDescriptionFamily : public DescriptionFamily
        {
        public:
            ComboDescriptionFamily() : DescriptionFamily(L"ComboDescription", UI::ComboDescription::FileVersion, 1) {}

        protected:
            std::unique_ptr<DescriptionRecipe> MakeRecipe() const override
            {
                return std::make_unique<ComboDescriptionRecipe>();
            }

            void DescribeOwn(SourceElement& element, DescriptionRecipe& recipe) const override
            {
                auto& combo = static_cast<ComboDescriptionRecipe&>(recipe);
                for (HeldDescription& held : combo.held)
                    held.ReadAttribute(element, recipe);
                for (int32_t state = 0; state < UI::ButtonElement::StateCount; ++state)
                    combo.colors[state] = element.Unsigned(ComboFamilyColorAttributes[state], 0);
                combo.table = element.Pointer(L"stringTable", UI::StringTable::TypeId(), recipe);
            }

            bool DescribeChild(SourceElement& element, SourceElement& child, DescriptionRecipe& recipe) const override
            {
                for (HeldDescription& held : static_cast<ComboDescriptionRecipe&>(recipe).held)
                {
                    if (held.TakeChild(element, child, recipe))
                        return true;
                }
                return false;
            }
        };
    }

    void AddComboDescriptionFamilies(std::vector<const Family*>& families)
    {
        static const ComboDescriptionFamily combos;
        families.push_back(&combos);
    }
}
