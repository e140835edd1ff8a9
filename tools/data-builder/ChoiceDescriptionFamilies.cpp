// The families of lists, radio groups, page sets and tab sets (DescriptionFamilies.h tells the base fields every
// description takes). Their own fields:
//
//   <ListDescription>   background, content: paths, or <Background>, <Content> holding one description each (the
//                       content a container whose clip region holds the items ribbon); highlightSheet (a sprite
//                       sheet's path), highlight (the sprite's name), hoverColor (0xFF808080), selectionColor
//                       (0xFFFFFFFF)
//   <RadioDescription>  initialRadio (-1); children as a group's: <Child description="..."/> or <Child> holding one
//                       description inline ("resource_Child0", ...)
//   <PageDescription>   initialPage (0); children as a group's
//   <TabDescription>    strip, body, frame: paths, or <Strip>, <Body>, <Frame> holding one description each;
//                       connectorSheet (a sprite sheet's path), connectorLeft, connectorMiddle, connectorRight (sprite
//                       names), margin (0); tabs in order: <Tab button="..." container="..."/>, either written
//                       inline instead as <Button> or <Container> inside the <Tab> ("resource_Tab0Button", ...)

#include "data-builder/DescriptionFamilies.h"
#include "data-builder/Families.h"
#include "resource-writer/ChoiceDescriptionWriter.h"
#include "ui/ElementDescription.h"
#include "ui/ListDescription.h"
#include "ui/PageDescription.h"
#include "ui/RadioDescription.h"
#include "ui/SpriteSheet.h"
#include "ui/TabDescription.h"

#include <climits>
#include <string>
#include <vector>

namespace DataBuilder
{
    namespace
    {
        // ------------------------------------------------------------------------------------------------------------
        // Lists.

        class ListDescriptionRecipe : public DescriptionRecipe
        {
        public:
            // Reads lists, radio groups, page sets and tab sets into recipes and writes the
            // recipes out as resource data. In each family DescribeOwn takes the element's
            // attributes and DescribeChild its child elements, both storing into the same recipe.
            // References to other resources are kept as pointer numbers until WriteData replaces
            // them with paths, while plain values go straight into the writer's fields. Lists and
            // tab sets have fixed slots that an attribute or a child can fill; radio groups and
            // page sets share one pair of templates. Repeated children keep their source order,
            // and that order also numbers the names of inline descriptions.
            ResourceWriter::ListFields fields;
            // WriteData picks these by position, 0 for the background and 1 for the content, so
            // reordering them would swap the two in the compiled file.
            HeldDescription held[2] = {{L"background", L"Background"}, {L"content", L"Content"}};
            int32_t highlightSheet = -1;

        protected:
            void WriteData(IO::Stream& stream) override
            {
                // Completes the fields with the element and the paths; the highlight name and the
                // two colours were already stored by DescribeOwn.
                fields.element = element;
                fields.background = GetTargetPath(held[0].pointer);
                fields.content = GetTargetPath(held[1].pointer);
                fields.highlightSheet = GetTargetPath(highlightSheet);
                ResourceWriter::WriteListDescriptionData(stream, fields);
            }
        };

        class ListDescriptionFamily : public DescriptionFamily
        {
        public:
            ListDescriptionFamily() : DescriptionFamily(L"ListDescription", UI::ListDescription::FileVersion, 1) {}

        protected:
            std::unique_ptr<DescriptionRecipe> MakeRecipe() const override
            {
                return std::make_unique<ListDescriptionRecipe>();
            }

            void DescribeOwn(SourceElement& element, DescriptionRecipe& recipe) const override
            {
                auto& list = static_cast<ListDescriptionRecipe&>(recipe);
                // Fills the recipe's own slots, the same ones DescribeChild later offers child
                // elements to, so both ways of writing a description end in one pointer.
                for (HeldDescription& held : list.held)
                    held.ReadAttribute(element, recipe);
                // The type id names the class the target must have, here a sprite sheet. The
                // highlight below is a sprite's name within it, kept as text rather than as a
                // pointer.
                list.highlightSheet = element.Pointer(L"highlightSheet", UI::SpriteSheet::TypeId(), recipe);
                list.fields.highlightName = System::String(element.Text(L"highlight").c_str());
                list.fields.hoverColor = element.Unsigned(L"hoverColor", 0xFF808080);
                list.fields.selectionColor = element.Unsigned(L"selectionColor", 0xFFFFFFFF);
            }

            // Offers the child to each slot in turn and stops at the first that takes it. A child
            // that no slot takes yields false, which marks it as not belonging to a list.
            bool DescribeChild(SourceElement& element, SourceElement& child, DescriptionRecipe& recipe) const override
            {
                for (HeldDescription& held : static_cast<ListDescriptionRecipe&>(recipe).held)
                {
                    if (held.TakeChild(element, child, recipe))
                        return true;
                }
                return false;
            }
        };

        // ------------------------------------------------------------------------------------------------------------
        // Radio groups and page sets: a group's children and one initial index.

        constexpr const wchar_t* ChoiceGroupChildElement = L"Child";

        // The writer is a template argument, so each recipe type is bound at compile time to the
        // function that fits its fields. Fields must have a group member holding an element and a
        // list of children.
        template <typename Fields, void (*Write)(IO::Stream&, const Fields&)>
        class ChoiceGroupRecipe : public DescriptionRecipe
        {
        public:
            Fields fields;
            // In source order, with referenced and inline children mixed; the position of a child
            // here is the number the initial index refers to.
            std::vector<int32_t> children;  // pointers

        protected:
            void WriteData(IO::Stream& stream) override
            {
                fields.group.element = element;
                // Emptied first so that writing the same recipe again does not append the children
                // a second time.
                fields.group.children.SetCount(0);
                for (int32_t child : children)
                    fields.group.children.Add(GetTargetPath(child));
                Write(stream, fields);
            }
        };

        using RadioDescriptionRecipe =
            ChoiceGroupRecipe<ResourceWriter::RadioFields, &ResourceWriter::WriteRadioDescriptionData>;
        using PageDescriptionRecipe =
            ChoiceGroupRecipe<ResourceWriter::PageFields, &ResourceWriter::WritePageDescriptionData>;

        // The family of a group description with one initial index (the attribute, read into the field).
        template <typename GroupRecipe>
        class ChoiceGroupFamily : public DescriptionFamily
        {
        public:
            using IndexField = int32_t& (*)(GroupRecipe&);

            // The index field has a different name in each fields type, so the family is given a
            // function that returns a reference to it and DescribeOwn assigns through that.
            ChoiceGroupFamily(const wchar_t* typeName, int32_t fileVersion, const wchar_t* indexAttribute,
                              int32_t indexDefault, IndexField indexField)
                : DescriptionFamily(typeName, fileVersion, 1), _indexAttribute(indexAttribute),
                  _indexDefault(indexDefault), _indexField(indexField)
            {
            }

        protected:
            std::unique_ptr<DescriptionRecipe> MakeRecipe() const override { return std::make_unique<GroupRecipe>(); }

            void DescribeOwn(SourceElement& element, DescriptionRecipe& recipe) const override
            {
                // The whole range of int32_t is accepted, so negative values such as the radio
                // group's default of -1 can also be written out in a source.
                _indexField(static_cast<GroupRecipe&>(recipe)) =
                    element.Int(_indexAttribute, _indexDefault, INT_MIN, INT_MAX);
            }

            bool DescribeChild(SourceElement& element, SourceElement& child, DescriptionRecipe& recipe) const override
            {
                if (std::wstring(child.GetName()) != ChoiceGroupChildElement)
                    return false;
                auto& group = static_cast<GroupRecipe&>(recipe);
                // A child with no elements inside refers to its description by attribute; one with
                // elements inside holds the description itself. An empty <Child/> without the
                // attribute also goes the first way.
                if (!child.HasChildren())
                {
                    group.children.push_back(child.Pointer(L"description", UI::ElementDescription::TypeId(), recipe));
                    child.Finish();
                    return true;
                }
                // The number is the count of children before this one, referenced ones included.
                // After one referenced child, an inline second child is named Child1, not Child0.
                // Inserting a child therefore renames the inline ones after it.
                const std::wstring field = ChoiceGroupChildElement + std::to_wstring(group.children.size());
                group.children.push_back(DescriptionField(element, L"", &child, field.c_str(), recipe));
                return true;
            }

        private:
            const wchar_t* _indexAttribute;
            int32_t _indexDefault;
            IndexField _indexField;
        };

        // ------------------------------------------------------------------------------------------------------------
        // Tab sets.

        constexpr const wchar_t* ChoiceTabElement = L"Tab";

        struct TabSourcePointers
        {
            // Pointer numbers, as in the recipe's other fields, with -1 for none.
            int32_t button = -1;
            int32_t container = -1;
        };

        class TabDescriptionRecipe : public DescriptionRecipe
        {
        public:
            ResourceWriter::TabFields fields;
            // Read by position in WriteData, so the order strip, body, frame must be kept.
            HeldDescription held[3] = {{L"strip", L"Strip"}, {L"body", L"Body"}, {L"frame", L"Frame"}};
            int32_t connectorSheet = -1;
            std::vector<TabSourcePointers> tabs;

        protected:
            void WriteData(IO::Stream& stream) override
            {
                fields.element = element;
                fields.strip = GetTargetPath(held[0].pointer);
                fields.body = GetTargetPath(held[1].pointer);
                fields.frame = GetTargetPath(held[2].pointer);
                fields.connectorSheet = GetTargetPath(connectorSheet);
                // Cleared for the same reason as a group's children: the list is rebuilt from the
                // recipe's pointers on each write.
                fields.tabs.SetCount(0);
                // The pair is filled by position, the button's path first and the container's
                // second.
                for (const TabSourcePointers& tab : tabs)
                    fields.tabs.Add({GetTargetPath(tab.button), GetTargetPath(tab.container)});
                ResourceWriter::WriteTabDescriptionData(stream, fields);
            }
        };

        class TabDescriptionFamily : public DescriptionFamily
        {
        public:
            TabDescriptionFamily() : DescriptionFamily(L"TabDescription", UI::TabDescription::FileVersion, 1) {}

        protected:
            std::unique_ptr<DescriptionRecipe> MakeRecipe() const override
            {
                return std::make_unique<TabDescriptionRecipe>();
            }

            void DescribeOwn(SourceElement& element, DescriptionRecipe& recipe) const override
            {
                auto& tabs = static_cast<TabDescriptionRecipe&>(recipe);
                for (HeldDescription& held : tabs.held)
                    held.ReadAttribute(element, recipe);
                tabs.connectorSheet = element.Pointer(L"connectorSheet", UI::SpriteSheet::TypeId(), recipe);
                // In the order of the connector's piece numbers, since the loop below uses one
                // index for both the attribute and the stored name.
                const wchar_t* const names[UI::TabElement::ConnectorPieceCount] = {L"connectorLeft",
                                                                                    L"connectorMiddle",
                                                                                    L"connectorRight"};
                for (int32_t piece = 0; piece < UI::TabElement::ConnectorPieceCount; ++piece)
                    tabs.fields.connectorNames[piece] = System::String(element.Text(names[piece]).c_str());
                // No limit is set beyond that of the type, so a negative margin is accepted too.
                tabs.fields.margin = element.Int(L"margin", 0, INT_MIN, INT_MAX);
            }

            bool DescribeChild(SourceElement& element, SourceElement& child, DescriptionRecipe& recipe) const override
            {
                auto& tabs = static_cast<TabDescriptionRecipe&>(recipe);
                // The three single slots get the first chance at a child; only what they leave is
                // compared with <Tab>.
                for (HeldDescription& held : tabs.held)
                {
                    if (held.TakeChild(element, child, recipe))
                        return true;
                }
                if (std::wstring(child.GetName()) != ChoiceTabElement)
                    return false;
                // Taken before the tab is added, so the first tab gets Tab0. Adding the part's
                // element name gives Tab0Button and Tab0Container.
                const std::wstring prefix = ChoiceTabElement + std::to_wstring(tabs.tabs.size());
                // Fresh slots for each <Tab>, so one tab's attributes and inline marks cannot
                // carry over to the next. Only the two resulting pointers are kept.
                HeldDescription parts[2] = {{L"button", L"Button"}, {L"container", L"Container"}};
                // The attributes are read from the <Tab> itself, not from the element of the whole
                // set.
                for (HeldDescription& part : parts)
                    part.ReadAttribute(child, recipe);
                std::vector<SourceElement> inner = child.Children();
                for (SourceElement& written : inner)
                {
                    bool taken = false;
                    for (HeldDescription& part : parts)
                    {
                        // A part already written inline is skipped, so a second <Button> in one
                        // tab matches nothing, leaves taken false and is reported below as an
                        // unknown child.
                        if (part.inlined || std::wstring(written.GetName()) != part.child)
                            continue;
                        // A part may come from the attribute or from an inline element, not both.
                        // The failure is put on the attribute of the <Tab>.
                        if (child.Has(part.attribute))
                            child.FailAttribute(part.attribute, L"the description is also written inline as <" +
                                                                    std::wstring(part.child) + L">");
                        part.inlined = true;
                        const std::wstring field = prefix + part.child;
                        // The outer element is passed rather than the <Tab>, together with a field
                        // name that includes the tab's number. This keeps the inline descriptions
                        // of different tabs apart under the set's own resource name.
                        part.pointer = DescriptionField(element, L"", &written, field.c_str(), recipe);
                        taken = true;
                        break;
                    }
                    // Reported against the <Tab>, because this method's return value speaks only
                    // for the <Tab> as a child of the set.
                    if (!taken)
                        child.FailUnknownChild(written);
                }
                // Comes after the attributes and inner elements have been handled, just as a
                // referenced <Child> is finished after its attribute is read.
                child.Finish();
                // Added last, which moves the number on for the next tab. The order of the parts,
                // button then container, matches that of the struct's members.
                tabs.tabs.push_back({parts[0].pointer, parts[1].pointer});
                // True even if something inside the tab failed: the element itself was recognised,
                // and the failures were raised where they were found.
                return true;
            }
        };

        // These two give the shared family template access to the field that differs between radio
        // groups and page sets.
        int32_t& RadioInitialField(RadioDescriptionRecipe& recipe) { return recipe.fields.initialRadio; }
        int32_t& PageInitialField(PageDescriptionRecipe& recipe) { return recipe.fields.initialPage; }
    }

    void AddChoiceDescriptionFamilies(std::vector<const Family*>& families)
    {
        // The static families live until the program ends, as the list keeps only their addresses.
        // Calling this again would add the same four addresses once more.
        static const ListDescriptionFamily lists;
        // The two groups differ in their default: without the attribute a radio group stores -1,
        // which is no child's position, while a page set stores 0, the position of its first
        // child.
        static const ChoiceGroupFamily<RadioDescriptionRecipe> radios(
            L"RadioDescription", UI::RadioDescription::FileVersion, L"initialRadio", -1, &RadioInitialField);
        static const ChoiceGroupFamily<PageDescriptionRecipe> pages(
            L"PageDescription", UI::PageDescription::FileVersion, L"initialPage", 0, &PageInitialField);
        static const TabDescriptionFamily tabs;
        families.push_back(&lists);
        families.push_back(&radios);
        families.push_back(&pages);
        families.push_back(&tabs);
    }
}
