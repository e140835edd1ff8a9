// The families of button and check-box descriptions. Besides the base fields of every description:
//
//   normal, disabled, hover, pressed, label   paths of the descriptions of the five child slots; or children
//                                             <Normal>, <Disabled>, <Hover>, <Pressed>, <Label> holding one
//                                             description inline each; a slot given neither stays empty
//   normalColor, disabledColor, hoverColor, pressedColor   the label's colour in each state, 0xAARRGGBB, 0
//   checkMark                                 (check boxes) the check mark's description, or a child <CheckMark>

#include "data-builder/DescriptionFamilies.h"

#include "resource-writer/ButtonDescriptionWriter.h"
#include "ui/ButtonDescription.h"
#include "ui/ButtonElement.h"
#include "ui/CheckDescription.h"
#include "ui/CheckElement.h"

#include <memory>
#include <string>
#include <vector>

namespace DataBuilder
{
    namespace
    {
        // Turns button and check-box elements into recipes and writes each recipe out as resource
        // data. One recipe class and one family class serve both kinds, with a flag that adds the
        // check mark as a last slot. DescribeOwn does all the reading, colours and slots alike,
        // while DescribeChild only decides whether a child element is known and not yet used. The
        // slots are kept as pointer numbers, and WriteData turns them into paths. The field table,
        // the recipe's arrays and the slot numbers of the UI classes share one order, so they must
        // change together.
        struct ButtonFamilySlotField
        {
            const wchar_t* attribute;
            const wchar_t* child;
        };

        // In slot order; a check box has one more, its check mark.
        const ButtonFamilySlotField ButtonFamilySlotFields[] = {
            {L"normal", L"Normal"}, {L"disabled", L"Disabled"}, {L"hover", L"Hover"},
            {L"pressed", L"Pressed"}, {L"label", L"Label"},      {L"checkMark", L"CheckMark"},
        };
        // SlotCheckMark is an index, so adding 1 gives the number of slots. The table has six
        // rows, so the assertion below holds only while SlotCheckMark is 5.
        constexpr int32_t ButtonFamilyCheckFields = UI::CheckElement::SlotCheckMark + 1;
        static_assert(sizeof(ButtonFamilySlotFields) / sizeof(ButtonFamilySlotFields[0]) == ButtonFamilyCheckFields,
                      "a field per slot of a check box");

        // Indexed by state number, so the order must follow that of the button's states. Too many
        // names would not compile, but a missing one would leave a null entry here.
        const wchar_t* const ButtonFamilyColorAttributes[UI::ButtonElement::StateCount] = {
            L"normalColor", L"disabledColor", L"hoverColor", L"pressedColor"};

        class ButtonDescriptionRecipe : public DescriptionRecipe
        {
        public:
            bool check = false;
            // Every -1 is written out because a shorter list would fill the remaining slots with 0
            // instead of the empty mark. In a plain button the last entry keeps its -1 and is not
            // written.
            int32_t slots[ButtonFamilyCheckFields] = {-1, -1, -1, -1, -1, -1};  // pointers
            // Marks the slots whose child element DescribeChild has accepted; it does not tell
            // whether the slot came from an attribute.
            bool childTaken[ButtonFamilyCheckFields] = {};
            uint32_t colors[UI::ButtonElement::StateCount] = {};

        protected:
            void WriteData(IO::Stream& stream) override
            {
                // The check-box fields contain the button's, so filling the inner part serves both
                // kinds and only the writer called at the end differs.
                ResourceWriter::CheckFields fields;
                ResourceWriter::ButtonFields& button = fields.button;
                button.element = element;
                for (int32_t k = 0; k < UI::ButtonElement::SlotCount; ++k)
                    button.slots[k] = GetTargetPath(slots[k]);
                for (int32_t state = 0; state < UI::ButtonElement::StateCount; ++state)
                    button.colors[state] = colors[state];
                // A plain button leaves here, before the check mark's slot is looked at.
                if (!check)
                {
                    ResourceWriter::WriteButtonDescriptionData(stream, button);
                    return;
                }
                fields.checkMark = GetTargetPath(slots[UI::CheckElement::SlotCheckMark]);
                ResourceWriter::WriteCheckDescriptionData(stream, fields);
            }
        };

        class ButtonDescriptionFamily : public DescriptionFamily
        {
        public:
            ButtonDescriptionFamily() : ButtonDescriptionFamily(L"ButtonDescription", UI::ButtonDescription::FileVersion, false) {}

        protected:
            // Lets the check-box family reuse everything below with its own type name, file
            // version and flag.
            ButtonDescriptionFamily(const wchar_t* typeName, int32_t fileVersion, bool check)
                : DescriptionFamily(typeName, fileVersion, 1), _check(check)
            {
            }

            // Bounds both slot loops below. With the check flag off the checkMark row is not
            // reached, so a <CheckMark> child inside a button is turned down as unknown.
            int32_t FieldCount() const { return _check ? ButtonFamilyCheckFields : UI::ButtonElement::SlotCount; }

            std::unique_ptr<DescriptionRecipe> MakeRecipe() const override
            {
                auto recipe = std::make_unique<ButtonDescriptionRecipe>();
                // The recipe carries its own copy of the flag because WriteData runs on the recipe
                // and has no access to the family.
                recipe->check = _check;
                return recipe;
            }

            void DescribeOwn(SourceElement& element, DescriptionRecipe& recipe) const override
            {
                // The cast relies on the recipe having come from this family's MakeRecipe.
                auto& button = static_cast<ButtonDescriptionRecipe&>(recipe);
                for (int32_t state = 0; state < UI::ButtonElement::StateCount; ++state)
                    button.colors[state] = element.Unsigned(ButtonFamilyColorAttributes[state], 0);
                // The first child of a slot's name holds its description; a second one is unknown (DescribeChild).
                std::vector<SourceElement> children = element.Children();
                for (int32_t k = 0; k < FieldCount(); ++k)
                {
                    const ButtonFamilySlotField& field = ButtonFamilySlotFields[k];
                    // Stays null when no child bears the slot's name; DescriptionField then has
                    // only the attribute to go by.
                    SourceElement* written = nullptr;
                    for (SourceElement& child : children)
                    {
                        if (std::wstring(child.GetName()) == field.child)
                        {
                            // Points into the children vector, which must therefore stay unchanged
                            // until DescriptionField has used it.
                            written = &child;
                            break;
                        }
                    }
                    button.slots[k] = DescriptionField(element, field.attribute, written, field.child, recipe);
                }
            }

            // Reads nothing from the child, since DescribeOwn takes the contents. With two <Hover>
            // children, the first sets childTaken[2] and returns true, and the second finds it set
            // and returns false.
            bool DescribeChild(SourceElement&, SourceElement& child, DescriptionRecipe& recipe) const override
            {
                auto& button = static_cast<ButtonDescriptionRecipe&>(recipe);
                for (int32_t k = 0; k < FieldCount(); ++k)
                {
                    if (std::wstring(child.GetName()) != ButtonFamilySlotFields[k].child)
                        continue;
                    if (button.childTaken[k])
                        return false;
                    button.childTaken[k] = true;
                    return true;
                }
                return false;
            }

        private:
            bool _check;
        };

        class CheckDescriptionFamily : public ButtonDescriptionFamily
        {
        public:
            CheckDescriptionFamily() : ButtonDescriptionFamily(L"CheckDescription", UI::CheckDescription::FileVersion, true) {}
        };
    }

    void AddButtonDescriptionFamilies(std::vector<const Family*>& families)
    {
        // Static objects outlive the call, so the pointers put in the list stay valid. Sharing one
        // object per family works because what is read from an element goes into its recipe, not
        // into the family.
        static const ButtonDescriptionFamily buttons;
        static const CheckDescriptionFamily checks;
        families.push_back(&buttons);
        families.push_back(&checks);
    }
}
