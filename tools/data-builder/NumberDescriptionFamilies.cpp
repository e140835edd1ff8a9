// The families of number, progress-bar, graph and slider descriptions. Besides the base fields of every description:
//
//   NumberDescription    font (path), numberType (Integer, Float; Integer), value (whole, 0), floatValue (0),
//                        showSign (false)
//   ProgressDescription  sheet (path), fillLeft, fillMiddle, fillRight, backgroundLeft, backgroundMiddle,
//                        backgroundRight (sprite names), text (the text child's description, or a child <Text>
//                        holding one inline)
//   GraphDescription     plotWidth (100), plotHeight (100), tickLength (4), sheet (path), line (sprite name)
//   SliderDescription    valueDisplay (the value child's description, or a child <ValueDisplay> holding one inline),
//                        sheet (path), trackLeft, trackMiddle, trackRight, thumb, thumbHover (sprite names),
//                        trackOffset (0), thumbInset (0), minimum (0), maximum (1), steps (10)

#include "data-builder/DescriptionFamilies.h"

#include "resource-writer/NumberDescriptionWriter.h"
#include "ui/Font.h"
#include "ui/GraphDescription.h"
#include "ui/NumberDescription.h"
#include "ui/ProgressDescription.h"
#include "ui/SliderDescription.h"
#include "ui/SpriteSheet.h"

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace DataBuilder
{
    namespace
    {
        // The words accepted by the numberType attribute, each with the value that is written for
        // it. Matching the attribute against this table is left to Choice.
        const NamedValue NumberFamilyTypes[] = {
            {L"Integer", UI::NumberDescription::NumberInteger},
            {L"Float", UI::NumberDescription::NumberFloat},
        };

        // Position k names the attribute that fills fields.names[k], so changing the order here
        // would give sprites to the wrong pieces. If PieceCount grew without a new name in the
        // list, the language would fill the last places with null pointers.
        const wchar_t* const ProgressFamilyPieces[UI::ProgressElement::PieceCount] = {
            L"fillLeft", L"fillMiddle", L"fillRight", L"backgroundLeft", L"backgroundMiddle", L"backgroundRight"};

        // Follows the same rule as the progress pieces: the position in the array is the piece's
        // index in SliderFields.
        const wchar_t* const SliderFamilyPieces[UI::SliderElement::PieceCount] = {
            L"trackLeft", L"trackMiddle", L"trackRight", L"thumb", L"thumbHover"};

        // A recipe with one child description, given by path or written inline once as a child element.
        class NumberFamilyChildRecipe : public DescriptionRecipe
        {
        public:
            int32_t child = -1;  // pointer
            // Set by DescribeChild when it accepts the inline child, so that a second one of the
            // same name is turned down.
            bool childTaken = false;
        };

        // A family whose class has one child description: the attribute's path or the child element of that name.
        class NumberFamilyWithChild : public DescriptionFamily
        {
        public:
            // Both names are kept as bare pointers and not copied, so they must outlive the
            // family. The families below pass string literals, which last for the whole run.
            NumberFamilyWithChild(const wchar_t* typeName, int32_t fileVersion, const wchar_t* attribute,
                                  const wchar_t* childName)
                : DescriptionFamily(typeName, fileVersion, 1), _attribute(attribute), _childName(childName)
            {
            }

        protected:
            // Finds the inline child, if there is one, and leaves the choice between it and the
            // attribute to DescriptionField. Derived families call this from their DescribeOwn;
            // without that call the recipe's child would stay at -1.
            void DescribeChildField(SourceElement& element, NumberFamilyChildRecipe& recipe) const
            {
                // Kept in a named vector because written points into it. Looping over the
                // temporary result instead would leave that pointer dangling by the time
                // DescriptionField is called.
                std::vector<SourceElement> children = element.Children();
                SourceElement* written = nullptr;
                for (SourceElement& child : children)
                {
                    // One side is made a std::wstring so that the characters are compared; two
                    // bare pointers would be compared by address.
                    if (std::wstring(child.GetName()) == _childName)
                    {
                        written = &child;
                        // The first match is the one used. A further child of that name is refused
                        // in DescribeChild.
                        break;
                    }
                }
                // written is still null when no child has the name, which leaves the attribute as
                // the source.
                recipe.child = DescriptionField(element, _attribute, written, _childName, recipe);
            }

            // Tells whether this family accepts a child element. With two <Text> children in a
            // progress bar, the first call returns true and the second false.
            bool DescribeChild(SourceElement&, SourceElement& child, DescriptionRecipe& recipe) const override
            {
                // The cast is unchecked. It holds because the families derived from this class
                // make recipes that derive from NumberFamilyChildRecipe, and a new one must do the
                // same.
                auto& owner = static_cast<NumberFamilyChildRecipe&>(recipe);
                if (std::wstring(child.GetName()) != _childName || owner.childTaken)
                    return false;
                owner.childTaken = true;
                return true;
            }

        private:
            // The attribute with the path and the element name of the inline form, such as "text"
            // and "Text". They differ in case, and the comparison is exact.
            const wchar_t* _attribute;
            const wchar_t* _childName;
        };

        // ------------------------------------------------------------------------------------------------------------

        class NumberDescriptionRecipe : public DescriptionRecipe
        {
        public:
            // Index of the font's pointer; WriteData turns it into a path.
            int32_t font = -1;
            ResourceWriter::NumberFields fields;

        protected:
            // Fills in the parts that are not known from the element's own values, then passes the
            // complete set to the writer. The description stores the font as a path, so the
            // target's path is asked for and not the object.
            void WriteData(IO::Stream& stream) override
            {
                fields.element = element;
                fields.font = GetTargetPath(font);
                ResourceWriter::WriteNumberDescriptionData(stream, fields);
            }
        };

        // Pairs with NumberDescriptionRecipe: MakeRecipe creates it and DescribeOwn fills it from
        // the attributes.
        class NumberDescriptionFamily : public DescriptionFamily
        {
        public:
            NumberDescriptionFamily() : DescriptionFamily(L"NumberDescription", UI::NumberDescription::FileVersion, 1) {}

        protected:
            // DescribeOwn casts to this very type without a check, so the two have to be changed
            // together.
            std::unique_ptr<DescriptionRecipe> MakeRecipe() const override
            {
                return std::make_unique<NumberDescriptionRecipe>();
            }

            void DescribeOwn(SourceElement& element, DescriptionRecipe& recipe) const override
            {
                auto& number = static_cast<NumberDescriptionRecipe&>(recipe);
                number.font = element.Pointer(L"font", UI::Font::TypeId(), recipe);
                // Integer is the fallback when the attribute is not given. The choice is stored as
                // an unsigned 32-bit number, the type passed on to the writer's fields.
                number.fields.numberType = static_cast<uint32_t>(
                    element.Choice(L"numberType", NumberFamilyTypes, UI::NumberDescription::NumberInteger));
                // Both value and floatValue are read whatever the numberType is, and both reach
                // the writer.
                number.fields.intValue = element.Int(L"value", 0, INT_MIN, INT_MAX);
                number.fields.floatValue = element.Float(L"floatValue", 0.0f);
                number.fields.showSign = element.Bool(L"showSign", false);
            }
        };

        // ------------------------------------------------------------------------------------------------------------

        class ProgressDescriptionRecipe : public NumberFamilyChildRecipe
        {
        public:
            // Index of the sprite sheet's pointer. The sprite names in fields are plain text and
            // need no lookup.
            int32_t sheet = -1;
            ResourceWriter::ProgressFields fields;

        protected:
            // The child index comes from the base recipe, where DescribeChildField put it. Here it
            // becomes a path, so the writer gets the text child by path even if it was written
            // inline.
            void WriteData(IO::Stream& stream) override
            {
                fields.element = element;
                fields.sheet = GetTargetPath(sheet);
                fields.textChild = GetTargetPath(child);
                ResourceWriter::WriteProgressDescriptionData(stream, fields);
            }
        };

        // Adds the sheet and the six piece names to the child handling inherited from
        // NumberFamilyWithChild.
        class ProgressDescriptionFamily : public NumberFamilyWithChild
        {
        public:
            ProgressDescriptionFamily()
                : NumberFamilyWithChild(L"ProgressDescription", UI::ProgressDescription::FileVersion, L"text", L"Text")
            {
            }

        protected:
            std::unique_ptr<DescriptionRecipe> MakeRecipe() const override
            {
                return std::make_unique<ProgressDescriptionRecipe>();
            }

            void DescribeOwn(SourceElement& element, DescriptionRecipe& recipe) const override
            {
                auto& progress = static_cast<ProgressDescriptionRecipe&>(recipe);
                progress.sheet = element.Pointer(L"sheet", UI::SpriteSheet::TypeId(), recipe);
                // Reads one attribute per piece, with k selecting both the attribute's name and
                // the place it is stored: k = 0 reads fillLeft into names[0].
                for (int32_t k = 0; k < UI::ProgressElement::PieceCount; ++k)
                    progress.fields.names[k] = System::String(element.Text(ProgressFamilyPieces[k]).c_str());
                // Needed for the text child, whether it is given as a path or inline; the base
                // class does not do this by itself.
                DescribeChildField(element, progress);
            }
        };

        // ------------------------------------------------------------------------------------------------------------

        class GraphDescriptionRecipe : public DescriptionRecipe
        {
        public:
            // Index of the sheet that goes with the line's sprite name.
            int32_t sheet = -1;
            ResourceWriter::GraphFields fields;

        protected:
            // The sizes and the line's name are already in fields from DescribeOwn; the base
            // element and the sheet's path are added just before writing.
            void WriteData(IO::Stream& stream) override
            {
                fields.element = element;
                fields.sheet = GetTargetPath(sheet);
                ResourceWriter::WriteGraphDescriptionData(stream, fields);
            }
        };

        // A graph has no child description of its own, so it derives from DescriptionFamily
        // directly and not from NumberFamilyWithChild.
        class GraphDescriptionFamily : public DescriptionFamily
        {
        public:
            GraphDescriptionFamily() : DescriptionFamily(L"GraphDescription", UI::GraphDescription::FileVersion, 1) {}

        protected:
            std::unique_ptr<DescriptionRecipe> MakeRecipe() const override
            {
                return std::make_unique<GraphDescriptionRecipe>();
            }

            void DescribeOwn(SourceElement& element, DescriptionRecipe& recipe) const override
            {
                auto& graph = static_cast<GraphDescriptionRecipe&>(recipe);
                // Width and height share one default, so a graph with neither attribute is square.
                // The limits exclude negative sizes but allow 0.
                graph.fields.plotWidth = element.Int(L"plotWidth", UI::GraphDescription::DefaultPlotSize, 0, INT_MAX);
                graph.fields.plotHeight =
                    element.Int(L"plotHeight", UI::GraphDescription::DefaultPlotSize, 0, INT_MAX);
                graph.fields.tickLength =
                    element.Int(L"tickLength", UI::GraphDescription::DefaultTickLength, 0, INT_MAX);
                graph.sheet = element.Pointer(L"sheet", UI::SpriteSheet::TypeId(), recipe);
                // A graph has a single sprite, so there is no table of piece names as for progress
                // bars and sliders.
                graph.fields.lineName = System::String(element.Text(L"line").c_str());
            }
        };

        // ------------------------------------------------------------------------------------------------------------

        class SliderDescriptionRecipe : public NumberFamilyChildRecipe
        {
        public:
            // Index of the sheet for the track and thumb sprites, turned into a path in WriteData.
            int32_t sheet = -1;
            ResourceWriter::SliderFields fields;

        protected:
            // Resolves two pointers: the inherited child, which shows the value, and the sheet.
            // Both are set in DescribeOwn, so that has to run first.
            void WriteData(IO::Stream& stream) override
            {
                fields.element = element;
                fields.valueChild = GetTargetPath(child);
                fields.sheet = GetTargetPath(sheet);
                ResourceWriter::WriteSliderDescriptionData(stream, fields);
            }
        };

        // Handles its value child in the same way as the progress bar handles its text, with the
        // names "valueDisplay" and "ValueDisplay" passed to the base class.
        class SliderDescriptionFamily : public NumberFamilyWithChild
        {
        public:
            SliderDescriptionFamily()
                : NumberFamilyWithChild(L"SliderDescription", UI::SliderDescription::FileVersion, L"valueDisplay",
                                        L"ValueDisplay")
            {
            }

        protected:
            // The type must derive from NumberFamilyChildRecipe for the cast in DescribeChild and
            // match the one in DescribeOwn.
            std::unique_ptr<DescriptionRecipe> MakeRecipe() const override
            {
                return std::make_unique<SliderDescriptionRecipe>();
            }

            void DescribeOwn(SourceElement& element, DescriptionRecipe& recipe) const override
            {
                auto& slider = static_cast<SliderDescriptionRecipe&>(recipe);
                // Registers the value child before the sheet. Each index is kept in its own field,
                // so WriteData does not depend on this order.
                DescribeChildField(element, slider);
                slider.sheet = element.Pointer(L"sheet", UI::SpriteSheet::TypeId(), recipe);
                // The same pairing as for progress bars, over the five slider pieces: k = 3 reads
                // thumb into names[3].
                for (int32_t k = 0; k < UI::SliderElement::PieceCount; ++k)
                    slider.fields.names[k] = System::String(element.Text(SliderFamilyPieces[k]).c_str());
                // Offset and inset may be negative, unlike the sizes of a graph, which start at 0.
                slider.fields.trackOffset = element.Int(L"trackOffset", 0, INT_MIN, INT_MAX);
                slider.fields.thumbInset = element.Int(L"thumbInset", 0, INT_MIN, INT_MAX);
                // Without attributes the slider runs from 0 to 1, with the number of steps taken
                // from SliderDescription.
                slider.fields.minimum = element.Float(L"minimum", 0.0f);
                slider.fields.maximum = element.Float(L"maximum", 1.0f);
                slider.fields.steps = element.Int(L"steps", UI::SliderDescription::DefaultSteps, INT_MIN, INT_MAX);
            }
        };
    }

    void AddNumberDescriptionFamilies(std::vector<const Family*>& families)
    {
        // The families are handed out by address, so they are static and remain valid after the
        // call. They hold no data from the elements they read; what is read goes into the recipes.
        static const NumberDescriptionFamily numbers;
        static const ProgressDescriptionFamily progressBars;
        static const GraphDescriptionFamily graphs;
        static const SliderDescriptionFamily sliders;
        families.push_back(&numbers);
        families.push_back(&progressBars);
        families.push_back(&graphs);
        families.push_back(&sliders);
    }
}
