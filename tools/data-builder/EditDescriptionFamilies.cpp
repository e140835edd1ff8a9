/*
 * Turns edit-field and number-field source elements into resource data for a data builder. Each
 * kind pairs a family, which reads the element's attributes, with a recipe, which holds the values
 * until they are written. DescribeOwn fills the recipe and WriteData later hands its fields to the
 * matching ResourceWriter function, so reading has to come first. The font is kept as a number in
 * between and becomes a path only at writing time.
 */
#include "data-builder/DescriptionFamilies.h"

#include "resource-writer/EditDescriptionWriter.h"
#include "ui/EditDescription.h"
#include "ui/Font.h"
#include "ui/NumberEditDescription.h"

#include <climits>

namespace DataBuilder
{
    namespace
    {
        // ------------------------------------------------------------------------------------------------------------
        // Text fields: font, text, maxLength (0), password (false), allowed (every character).

        class EditDescriptionRecipe : public DescriptionRecipe
        {
        public:
            // Holds the result of Pointer; -1 means that DescribeOwn has not yet set it.
            int32_t font = -1;
            ResourceWriter::EditFields fields;

        protected:
            void WriteData(IO::Stream& stream) override
            {
                // The element and font path are filled in here, not in DescribeOwn, so fields is
                // incomplete until this point.
                fields.element = element;
                fields.font = GetTargetPath(font);
                ResourceWriter::WriteEditDescriptionData(stream, fields);
            }
        };

        class EditDescriptionFamily : public DescriptionFamily
        {
        public:
            // The version comes from the UI class, so a change to FileVersion there reaches the
            // builder without an edit here.
            EditDescriptionFamily() : DescriptionFamily(L"EditDescription", UI::EditDescription::FileVersion, 1) {}

        protected:
            std::unique_ptr<DescriptionRecipe> MakeRecipe() const override
            {
                return std::make_unique<EditDescriptionRecipe>();
            }

            void DescribeOwn(SourceElement& element, DescriptionRecipe& recipe) const override
            {
                // The unchecked cast relies on MakeRecipe creating this same recipe type; change
                // both together.
                auto& edit = static_cast<EditDescriptionRecipe&>(recipe);
                edit.font = element.Pointer(L"font", UI::Font::TypeId(), recipe);
                edit.fields.initialText = System::String(element.Text(L"text").c_str());
                // The arguments after the name are the default, then the lowest and highest
                // values, so a missing maxLength gives 0.
                edit.fields.maxLength = element.Int(L"maxLength", 0, 0, INT_MAX);
                edit.fields.password = element.Bool(L"password", false);
                edit.fields.allowedCharacters = System::String(element.Text(L"allowed").c_str());
            }
        };

        // ------------------------------------------------------------------------------------------------------------
        // Number fields: font, value (0), maxLength (6), minimum (-32767), maximum (32767), allowNegative (true).

        class NumberEditDescriptionRecipe : public DescriptionRecipe
        {
        public:
            int32_t font = -1;
            ResourceWriter::NumberEditFields fields;

        protected:
            void WriteData(IO::Stream& stream) override
            {
                fields.element = element;
                fields.font = GetTargetPath(font);
                ResourceWriter::WriteNumberEditDescriptionData(stream, fields);
            }
        };

        class NumberEditDescriptionFamily : public DescriptionFamily
        {
        public:
            NumberEditDescriptionFamily()
                : DescriptionFamily(L"NumberEditDescription", UI::NumberEditDescription::FileVersion, 1)
            {
            }

        protected:
            std::unique_ptr<DescriptionRecipe> MakeRecipe() const override
            {
                return std::make_unique<NumberEditDescriptionRecipe>();
            }

            void DescribeOwn(SourceElement& element, DescriptionRecipe& recipe) const override
            {
                // As with text fields, this cast is valid only while MakeRecipe returns a
                // NumberEditDescriptionRecipe.
                auto& edit = static_cast<NumberEditDescriptionRecipe&>(recipe);
                edit.font = element.Pointer(L"font", UI::Font::TypeId(), recipe);
                // The limits span the whole int range, so the initial value is not held to minimum
                // and maximum here.
                edit.fields.initialValue = element.Int(L"value", 0, INT_MIN, INT_MAX);
                edit.fields.maxLength =
                    element.Int(L"maxLength", UI::NumberEditDescription::DefaultMaxLength, 0, INT_MAX);
                edit.fields.minimum = element.Int(L"minimum", UI::NumberEditDescription::DefaultMinimum, INT_MIN,
                                                  INT_MAX);
                edit.fields.maximum = element.Int(L"maximum", UI::NumberEditDescription::DefaultMaximum, INT_MIN,
                                                  INT_MAX);
                edit.fields.allowNegative = element.Bool(L"allowNegative", true);
            }
        };
    }

    void AddEditDescriptionFamilies(std::vector<const Family*>& families)
    {
        // The list stores plain pointers, so the families are static to outlive this call. They
        // are built once, on the first call; a second call would append the same two addresses
        // again.
        static const EditDescriptionFamily edits;
        static const NumberEditDescriptionFamily numberEdits;
        families.push_back(&edits);
        families.push_back(&numberEdits);
    }
}
