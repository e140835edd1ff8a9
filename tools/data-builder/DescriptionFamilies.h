#pragma once

// The families of element descriptions, one per description class, all with one source form: an element named by
// the class's type name whose attributes give the base fields every description has, followed by the class's own
// attributes and children:
//
//   paddingLeft, paddingRight, paddingTop, paddingBottom, minWidth, minHeight   whole numbers, 0
//   alignment       TopLeft ... BottomRight or 0 to 8, MiddleLeft
//   flags           flag names (hidden, events, fillWidth, ...) or numbers, OR-ed, 0
//   color           0xAARRGGBB, 0xFFFFFFFF
//   cursor          whole number, 0
//   border          the path of a description; or a child <Border> holding one description inline
//   toolTipDialog, toolTipTable   paths of a dialog and a string table
//   toolTipName     the entry's name in the table
//
// A description written inline is a resource of its own in the same source: its identifier is its "id", or the
// enclosing one's followed by "_" and the field ("resource_Border"). A widget's family adds only its own fields.

#include "data-builder/Families.h"
#include "data-builder/Recipe.h"
#include "data-builder/SourceElement.h"
#include "resource-writer/ElementDescriptionWriter.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace IO
{
    class Stream;
}

namespace DataBuilder
{
    // The nine alignments' names (TopLeft ... BottomRight), for every field that takes an alignment.
    constexpr int32_t DescriptionAlignmentCount = 9;
    extern const NamedValue DescriptionAlignments[DescriptionAlignmentCount];

    // The text and label descriptions' families.
    void AddTextDescriptionFamilies(std::vector<const Family*>& families);

    class DescriptionRecipe : public Recipe
    {
    public:
        bool Make(Maker& maker, const std::wstring& file) override;

        uint32_t type = 0;
        int32_t fileVersion = 0;
        ResourceWriter::ElementFields element;  // its paths are filled from the pointers when made
        int32_t border = -1;                    // pointers
        int32_t toolTipDialog = -1;
        int32_t toolTipTable = -1;

    protected:
        // The description's blocks: the base block, then the class's own.
        virtual void WriteData(IO::Stream& stream);
    };

    class DescriptionFamily : public Family
    {
    public:
        DescriptionFamily(const wchar_t* typeName, int32_t fileVersion, int32_t converterVersion);

        std::unique_ptr<Recipe> Describe(SourceElement& element) const override;

        // A field that takes a description: the attribute's path, or the child element of that name holding one
        // description written inline, which becomes a nested resource of the recipe. The pointer's index; -1
        // without either. The child is the one given (its name is the field's, capitalised in the source).
        static int32_t DescriptionField(SourceElement& element, const wchar_t* attribute, SourceElement* child,
                                        const wchar_t* field, Recipe& recipe);

    protected:
        virtual std::unique_ptr<DescriptionRecipe> MakeRecipe() const { return std::make_unique<DescriptionRecipe>(); }
        // The class's own attributes.
        virtual void DescribeOwn(SourceElement& element, DescriptionRecipe& recipe) const {}
        // A child element the base does not take: true when the class takes it.
        virtual bool DescribeChild(SourceElement& element, SourceElement& child, DescriptionRecipe& recipe) const
        {
            return false;
        }

    private:
        int32_t _fileVersion;
    };

    // A description field held by path (the attribute) or inline (the child element of the capitalised name).
    struct HeldDescription
    {
        const wchar_t* attribute;
        const wchar_t* child;
        int32_t pointer = -1;
        bool inlined = false;

        // The attribute's path, when given.
        void ReadAttribute(SourceElement& element, Recipe& recipe);
        // True when the child is this field's (and the first of its name).
        bool TakeChild(SourceElement& element, SourceElement& written, Recipe& recipe);
    };

    // The families of button and check-box descriptions (ButtonDescriptionFamilies.cpp).
    void AddButtonDescriptionFamilies(std::vector<const Family*>& families);
    // The text and number field families (EditDescriptionFamilies.cpp).
    void AddEditDescriptionFamilies(std::vector<const Family*>& families);
    // The scroll bar, group, clip region and container families (ContainerDescriptionFamilies.cpp).
    void AddContainerDescriptionFamilies(std::vector<const Family*>& families);
    // Images, animated images and document texts (ImageDescriptionFamilies.cpp).
    void AddImageDescriptionFamilies(std::vector<const Family*>& families);
    // The table, ribbon and relative-layout families (ArrangementDescriptionFamilies.cpp).
    void AddArrangementDescriptionFamilies(std::vector<const Family*>& families);
    // The spinner family (SpinnerDescriptionFamilies.cpp).
    void AddSpinnerDescriptionFamilies(std::vector<const Family*>& families);
    // The number, progress-bar, graph and slider families (NumberDescriptionFamilies.cpp).
    void AddNumberDescriptionFamilies(std::vector<const Family*>& families);
    // The list, radio group, page set and tab set families (ChoiceDescriptionFamilies.cpp).
    void AddChoiceDescriptionFamilies(std::vector<const Family*>& families);
    // The combo-box family (ComboDescriptionFamilies.cpp).
    void AddComboDescriptionFamilies(std::vector<const Family*>& families);
}
