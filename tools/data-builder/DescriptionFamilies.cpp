/*
 * Turns the source elements of UI descriptions into recipes and later writes those recipes as
 * compiled resources. Describe reads the base fields, lets the derived family read its own
 * attributes, then sorts the children, and leaves a recipe whose references are indices into its
 * list of pointers. Make runs afterwards, turns the base indices into paths and calls the virtual
 * WriteData for the rest. A description written inside another becomes a nested resource with a
 * pointer to it, so path and inline forms look the same once read. The border family and the
 * function that gathers the description families stand at the end.
 */
#include "data-builder/DescriptionFamilies.h"

#include "data-builder/Maker.h"
#include "data-builder/SourcePaths.h"
#include "ui/BorderDescription.h"
#include "ui/Dialog.h"
#include "ui/Element.h"
#include "ui/ElementDescription.h"
#include "ui/StringTable.h"

#include <climits>

namespace DataBuilder
{
    // Shared with other families through the header. A const array at namespace scope would be
    // private to its source file; the header's extern declaration is what makes it visible
    // elsewhere.
    const NamedValue DescriptionAlignments[DescriptionAlignmentCount] = {
        {L"TopLeft", UI::ElementDescription::AlignTopLeft},
        {L"TopCenter", UI::ElementDescription::AlignTopCenter},
        {L"TopRight", UI::ElementDescription::AlignTopRight},
        {L"MiddleLeft", UI::ElementDescription::AlignMiddleLeft},
        {L"MiddleCenter", UI::ElementDescription::AlignMiddleCenter},
        {L"MiddleRight", UI::ElementDescription::AlignMiddleRight},
        {L"BottomLeft", UI::ElementDescription::AlignBottomLeft},
        {L"BottomCenter", UI::ElementDescription::AlignBottomCenter},
        {L"BottomRight", UI::ElementDescription::AlignBottomRight},
    };

    namespace
    {
        // The flags a resource sets; the others are written as numbers.
        const NamedValue DescriptionFlagNames[] = {
            {L"hidden", UI::Element::FlagHidden},
            {L"mouseTransparent", UI::Element::FlagMouseTransparent},
            {L"fillWidth", UI::Element::FlagFillWidth},
            {L"fillHeight", UI::Element::FlagFillHeight},
            {L"fullScreenHeight", UI::Element::FlagFullScreenHeight},
            {L"fullScreenWidth", UI::Element::FlagFullScreenWidth},
            {L"events", UI::Element::FlagEvents},
            {L"dimmed", UI::Element::FlagDimmed},
            {L"toolTip", UI::Element::FlagToolTip},
            {L"disabled", UI::Element::FlagDisabled},
            {L"systemDisabled", static_cast<int32_t>(UI::Element::FlagSystemDisabled)},
        };

        // Serves both as the child element's name and as the field's part of the nested
        // identifier.
        constexpr const wchar_t* BorderChild = L"Border";
        constexpr const wchar_t* NestedSeparator = L"_";
    }

    bool DescriptionRecipe::Make(Maker& maker, const std::wstring& file)
    {
        // These paths have to be set before WriteCompiled, since WriteData runs in its callback
        // and derived recipes copy element there. Derived recipes resolve their own pointers in
        // WriteData.
        element.border = GetTargetPath(border);
        element.toolTipDialog = GetTargetPath(toolTipDialog);
        element.toolTipTable = GetTargetPath(toolTipTable);
        return maker.WriteCompiled(file, type, fileVersion, line, [&](IO::Stream& stream) { WriteData(stream); });
    }

    // Used as it stands by a recipe that adds no fields to the base ones.
    void DescriptionRecipe::WriteData(IO::Stream& stream) { ResourceWriter::WriteElementDescriptionData(stream, element); }

    DescriptionFamily::DescriptionFamily(const wchar_t* typeName, int32_t fileVersion, int32_t converterVersion)
        : Family(typeName, converterVersion), _fileVersion(fileVersion)
    {
    }

    std::unique_ptr<Recipe> DescriptionFamily::Describe(SourceElement& element) const
    {
        std::unique_ptr<DescriptionRecipe> recipe = MakeRecipe();
        // Type and file version travel with the recipe because Make has no access to the family.
        recipe->type = GetType();
        recipe->fileVersion = _fileVersion;
        ResourceWriter::ElementFields& fields = recipe->element;
        // The full int range sets no limit here, so negative paddings and sizes are accepted.
        fields.paddingLeft = element.Int(L"paddingLeft", 0, INT_MIN, INT_MAX);
        fields.paddingRight = element.Int(L"paddingRight", 0, INT_MIN, INT_MAX);
        fields.paddingTop = element.Int(L"paddingTop", 0, INT_MIN, INT_MAX);
        fields.paddingBottom = element.Int(L"paddingBottom", 0, INT_MIN, INT_MAX);
        fields.minWidth = element.Int(L"minWidth", 0, INT_MIN, INT_MAX);
        fields.minHeight = element.Int(L"minHeight", 0, INT_MIN, INT_MAX);
        fields.alignment = static_cast<uint32_t>(
            element.Choice(L"alignment", DescriptionAlignments, UI::ElementDescription::AlignMiddleLeft));
        fields.flags = element.Flags(L"flags", DescriptionFlagNames, 0);
        fields.color = element.Unsigned(L"color", 0xFFFFFFFF);
        fields.cursorIndex = element.Int(L"cursor", 0, INT_MIN, INT_MAX);
        recipe->toolTipDialog = element.Pointer(L"toolTipDialog", UI::Dialog::TypeId(), *recipe);
        recipe->toolTipTable = element.Pointer(L"toolTipTable", UI::StringTable::TypeId(), *recipe);
        fields.toolTipName = System::String(element.Text(L"toolTipName").c_str());
        // The family's attributes are read before the children are looked at, which
        // HeldDescription relies on: an inline child may then replace the pointer its attribute
        // gave.
        DescribeOwn(element, *recipe);

        // Has to live until the border is read below, because borderChild points into this vector.
        std::vector<SourceElement> children = element.Children();
        SourceElement* borderChild = nullptr;
        for (SourceElement& child : children)
        {
            // A second <Border> goes on to DescribeChild like other children and is reported as
            // unknown unless the class takes it.
            if (std::wstring(child.GetName()) == BorderChild && borderChild == nullptr)
                borderChild = &child;
            else if (!DescribeChild(element, child, *recipe))
                element.FailUnknownChild(child);
        }
        // Also called without a <Border>: a null child makes it read the attribute instead. Finish
        // follows once this last field has been read.
        recipe->border = DescriptionField(element, L"border", borderChild, BorderChild, *recipe);
        element.Finish();
        return recipe;
    }

    int32_t DescriptionFamily::DescriptionField(SourceElement& element, const wchar_t* attribute, SourceElement* child,
                                                const wchar_t* field, Recipe& recipe)
    {
        if (child == nullptr)
            return element.Pointer(attribute, UI::ElementDescription::TypeId(), recipe);
        // Giving both forms is reported, but reading goes on with the inline one, so mistakes
        // inside it are reported in the same run.
        if (element.Has(attribute))
            element.FailAttribute(attribute, L"the description is also written inline as <" + std::wstring(field) + L">");
        std::vector<SourceElement> inner = child->Children();
        child->Finish();
        // An empty element fails here just as one holding two descriptions does. The failing
        // returns in this function come before anything is added to the recipe, so no half-filled
        // entry stays behind.
        if (inner.size() != 1)
        {
            child->Fail(child->GetLine(), L"<" + std::wstring(field) + L"> holds one description");
            return -1;
        }
        SourceElement& written = inner[0];
        // The cast gives null both for an unknown name and for a family that is not a description,
        // such as Dialog, so one test covers both.
        const DescriptionFamily* family = dynamic_cast<const DescriptionFamily*>(FindFamily(written.GetName()));
        if (family == nullptr)
        {
            child->FailUnknownChild(written);
            return -1;
        }
        // An enclosing element with the id "menu" and the field "Border" gives "menu_Border"; an
        // id on the inline description replaces the whole name.
        const std::wstring outer = element.Has(L"id") ? element.Text(L"id") : DefaultIdentifier;
        std::wstring identifier = outer + NestedSeparator + field;
        if (written.Has(L"id"))
        {
            identifier = written.Text(L"id");
            if (!IsIdentifier(identifier))
            {
                written.FailAttribute(L"id", L"\"" + identifier + L"\" is not an identifier (letters, digits, \"_\")");
                return -1;
            }
        }
        NestedResource nested;
        nested.identifier = identifier;
        nested.line = written.GetLine();
        nested.family = family;
        // Describe calls back into this function for descriptions nested deeper. Those are added
        // to the inner recipe, so the indices of this one do not shift.
        nested.recipe = std::shared_ptr<Recipe>(family->Describe(written));
        recipe.nested.push_back(nested);

        PointerField pointer;
        // A path starting with ":" names a resource in the same source, so it is resolved against
        // the enclosing element's file.
        pointer.written = L":" + identifier;
        pointer.field = field;
        pointer.path = ResourcePathOf(pointer.written, element.GetFile().path);
        pointer.line = written.GetLine();
        // The base type is given whatever the concrete class is, the same as for a description
        // given by path.
        pointer.type = UI::ElementDescription::TypeId();
        recipe.pointers.push_back(pointer);
        // The index of the entry just added: with two pointers there before, the size is now 3 and
        // the result 2.
        return static_cast<int32_t>(recipe.pointers.size()) - 1;
    }

    void HeldDescription::ReadAttribute(SourceElement& element, Recipe& recipe)
    {
        pointer = element.Pointer(attribute, UI::ElementDescription::TypeId(), recipe);
    }

    bool HeldDescription::TakeChild(SourceElement& element, SourceElement& written, Recipe& recipe)
    {
        // The flag refuses a second child of the same name, which would otherwise silently replace
        // the first.
        if (inlined || std::wstring(written.GetName()) != child)
            return false;
        // Set before the result is known, so a child that fails still counts as the field's and a
        // repeated one is not taken in its place.
        inlined = true;
        pointer = DescriptionFamily::DescriptionField(element, attribute, &written, child, recipe);
        return true;
    }

    namespace
    {
        // ------------------------------------------------------------------------------------------------------------
        // Borders: a sprite sheet and the names of the nine pieces.

        const wchar_t* const BorderPieceAttributes[UI::BorderElement::PieceCount] = {
            L"topLeft", L"top", L"topRight", L"left", L"center", L"right", L"bottomLeft", L"bottom", L"bottomRight"};

        // A border is itself a description with all the base fields, so it can have a border of
        // its own.
        class BorderDescriptionRecipe : public DescriptionRecipe
        {
        public:
            int32_t sheet = -1;
            System::String names[UI::BorderElement::PieceCount];

        protected:
            void WriteData(IO::Stream& stream) override
            {
                ResourceWriter::BorderFields fields;
                fields.element = element;
                fields.sheet = GetTargetPath(sheet);
                for (int32_t k = 0; k < UI::BorderElement::PieceCount; ++k)
                    fields.names[k] = names[k];
                ResourceWriter::WriteBorderDescriptionData(stream, fields);
            }
        };

        class BorderDescriptionFamily : public DescriptionFamily
        {
        public:
            BorderDescriptionFamily() : DescriptionFamily(L"BorderDescription", UI::BorderDescription::FileVersion, 1) {}

        protected:
            std::unique_ptr<DescriptionRecipe> MakeRecipe() const override
            {
                return std::make_unique<BorderDescriptionRecipe>();
            }

            void DescribeOwn(SourceElement& element, DescriptionRecipe& recipe) const override
            {
                auto& border = static_cast<BorderDescriptionRecipe&>(recipe);
                border.sheet = element.Pointer(L"sheet", UI::SpriteSheet::TypeId(), recipe);
                // Attribute and name share the index, row by row from the top left: k = 4 is the
                // center piece.
                for (int32_t k = 0; k < UI::BorderElement::PieceCount; ++k)
                    border.names[k] = System::String(element.Text(BorderPieceAttributes[k]).c_str());
            }
        };
    }

    void AddDescriptionFamilies(std::vector<const Family*>& families)
    {
        // Static, as the list keeps its address after the call.
        static const BorderDescriptionFamily borders;
        families.push_back(&borders);
        AddButtonDescriptionFamilies(families);
        AddEditDescriptionFamilies(families);
        AddSpinnerDescriptionFamilies(families);
        AddTextDescriptionFamilies(families);
        AddContainerDescriptionFamilies(families);
        AddImageDescriptionFamilies(families);
        AddArrangementDescriptionFamilies(families);
        AddNumberDescriptionFamilies(families);
        AddChoiceDescriptionFamilies(families);
        AddComboDescriptionFamilies(families);
    }
}
