// The text and label descriptions' families. Beside the base fields of DescriptionFamilies.h:
//
//   TextDescription    font (a Font), stringTable (a StringTable), textName (the entry's name), shadow, wrap,
//                      wrapWidth (200), lineAlignment (Left Center Right or 0 to 2, Left)
//   LabelDescription   the text's fields, and textAlignment (TopLeft ... BottomRight, MiddleLeft), iconPlacement
//                      (Right Left Below Above or 0 to 3, Left), minTextWidth (0), gap (2), iconWidth and
//                      iconHeight (-1: the sprite's own), iconSheet (a SpriteSheet), iconName (the sprite's name)

#include "data-builder/DescriptionFamilies.h"

#include "ui/Font.h"
#include "ui/LabelDescription.h"
#include "ui/LabelElement.h"
#include "ui/SpriteSheet.h"
#include "ui/StringTable.h"
#include "ui/TextDescription.h"
#include "ui/TextElement.h"
#include "resource-writer/TextDescriptionWriter.h"

#include <climits>

namespace DataBuilder
{
    namespace
    {
        // Each row carries its own value, so the order of rows doesn't matter to the result; a new
        // alignment needs a row here before a source can name it.
        const NamedValue TextLineAlignments[] = {
            {L"Left", UI::TextElement::LineLeft},
            {L"Center", UI::TextElement::LineCenter},
            {L"Right", UI::TextElement::LineRight},
        };

        const NamedValue LabelIconPlacements[] = {
            {L"Right", UI::LabelElement::IconRight},
            {L"Left", UI::LabelElement::IconLeft},
            {L"Below", UI::LabelElement::IconBelow},
            {L"Above", UI::LabelElement::IconAbove},
        };

        // Splits a text in two: plain values sit in text, while the font and string table are held
        // as pointer indexes until writing. The label's recipe inherits both halves.
        class TextDescriptionRecipe : public DescriptionRecipe
        {
        public:
            // Works on a copy, so the stored text never carries the element or the paths and the
            // call can be repeated. WriteData uses it here and in the label's recipe, which keeps
            // the two kinds of description filling the shared part alike.
            ResourceWriter::TextFields TextOf() const
            {
                ResourceWriter::TextFields fields = text;
                fields.element = element;
                fields.font = GetTargetPath(font);
                fields.table = GetTargetPath(table);
                return fields;
            }

            // A negative index means no table was given and yields null. Otherwise the result is
            // the address of the entry inside pointers, not a copy of it.
            const PointerField* GetTextTable() const override { return table >= 0 ? &pointers[table] : nullptr; }

            ResourceWriter::TextFields text;  // its paths are filled from the pointers when made
            // Index into pointers, with -1 for none; index 0 is a valid pointer, so tests must
            // compare with 0 and not treat the value as a flag.
            int32_t font = -1;
            int32_t table = -1;

        protected:
            void WriteData(IO::Stream& stream) override { ResourceWriter::WriteTextDescriptionData(stream, TextOf()); }
        };

        // Derives from the text's recipe so that TextDescriptionFamily::DescribeOwn can fill a
        // label through the same cast.
        class LabelDescriptionRecipe : public TextDescriptionRecipe
        {
        public:
            // Its nested text part stays at the defaults here; the values read from the source are
            // in the inherited text member, and WriteData joins the two.
            ResourceWriter::LabelFields label;
            int32_t iconSheet = -1;

        protected:
            void WriteData(IO::Stream& stream) override
            {
                // Copied first, then completed: assigning text replaces the whole nested part, so
                // anything set in label.text earlier would be lost.
                ResourceWriter::LabelFields fields = label;
                fields.text = TextOf();
                fields.iconSheet = GetTargetPath(iconSheet);
                ResourceWriter::WriteLabelDescriptionData(stream, fields);
            }
        };

        class TextDescriptionFamily : public DescriptionFamily
        {
        public:
            TextDescriptionFamily() : DescriptionFamily(L"TextDescription", UI::TextDescription::FileVersion, 1) {}

        protected:
            // Lets the label family pass its own type name and file version while it shares the
            // reading of the text fields.
            TextDescriptionFamily(const wchar_t* typeName, int32_t fileVersion)
                : DescriptionFamily(typeName, fileVersion, 1)
            {
            }

            std::unique_ptr<DescriptionRecipe> MakeRecipe() const override
            {
                return std::make_unique<TextDescriptionRecipe>();
            }

            void DescribeOwn(SourceElement& element, DescriptionRecipe& recipe) const override
            {
                auto& text = static_cast<TextDescriptionRecipe&>(recipe);
                // A default-constructed set of fields supplies the defaults, so the writer's
                // struct remains the one place to change them.
                const ResourceWriter::TextFields initial;
                // Stores the index that Pointer returns; TextOf asks for the matching path later.
                text.font = element.Pointer(L"font", UI::Font::TypeId(), recipe);
                text.table = element.Pointer(L"stringTable", UI::StringTable::TypeId(), recipe);
                text.text.textName = System::String(element.Text(L"textName").c_str());
                text.text.shadow = element.Bool(L"shadow", initial.shadow);
                text.text.wrap = element.Bool(L"wrap", initial.wrap);
                // Read whether or not wrap is set, and without a narrower range than int.
                text.text.wrapWidth = element.Int(L"wrapWidth", initial.wrapWidth, INT_MIN, INT_MAX);
                // Choice works with signed values while the field is unsigned, hence a cast on the
                // way in and another on the way out.
                text.text.lineAlignment = static_cast<uint32_t>(element.Choice(
                    L"lineAlignment", TextLineAlignments, static_cast<int32_t>(initial.lineAlignment)));
            }
        };

        class LabelDescriptionFamily : public TextDescriptionFamily
        {
        public:
            LabelDescriptionFamily() : TextDescriptionFamily(L"LabelDescription", UI::LabelDescription::FileVersion) {}

        protected:
            // This override is required by DescribeOwn below: the inherited one would make a plain
            // TextDescriptionRecipe, and casting that to the label's recipe would be undefined
            // behaviour.
            std::unique_ptr<DescriptionRecipe> MakeRecipe() const override
            {
                return std::make_unique<LabelDescriptionRecipe>();
            }

            void DescribeOwn(SourceElement& element, DescriptionRecipe& recipe) const override
            {
                // Fills the font, table and text fields first. The class name in the call is
                // essential, because a plain DescribeOwn would call this method again without end.
                TextDescriptionFamily::DescribeOwn(element, recipe);
                auto& label = static_cast<LabelDescriptionRecipe&>(recipe);
                const ResourceWriter::LabelFields initial;
                label.label.textAlignment = static_cast<uint32_t>(element.Choice(
                    L"textAlignment", DescriptionAlignments, static_cast<int32_t>(initial.textAlignment)));
                label.label.iconPlacement = static_cast<uint32_t>(element.Choice(
                    L"iconPlacement", LabelIconPlacements, static_cast<int32_t>(initial.iconPlacement)));
                label.label.minTextWidth = element.Int(L"minTextWidth", initial.minTextWidth, INT_MIN, INT_MAX);
                label.label.gap = element.Int(L"gap", initial.gap, INT_MIN, INT_MAX);
                // The full int range also lets through the -1 that stands for the sprite's own
                // size; a lower limit of 0 would refuse it when written out.
                label.label.iconWidth = element.Int(L"iconWidth", initial.iconWidth, INT_MIN, INT_MAX);
                label.label.iconHeight = element.Int(L"iconHeight", initial.iconHeight, INT_MIN, INT_MAX);
                // Goes to the recipe and not into label.label, whose iconSheet is a path that
                // WriteData fills in.
                label.iconSheet = element.Pointer(L"iconSheet", UI::SpriteSheet::TypeId(), recipe);
                label.label.iconName = System::String(element.Text(L"iconName").c_str());
            }
        };
    }

    void AddTextDescriptionFamilies(std::vector<const Family*>& families)
    {
        // The label family is a separate object from the text family though it derives from it;
        // each is listed under its own type name. Both are static because their addresses outlive
        // this call in the vector.
        static const TextDescriptionFamily texts;
        static const LabelDescriptionFamily labels;
        families.push_back(&texts);
        families.push_back(&labels);
    }
}
