// The families of scroll bars, groups, clip regions and containers (DescriptionFamilies.h tells the base fields every
// description takes). Their own fields:
//
//   <ScrollDescription>      sheet (a sprite sheet's path), the pieces' sprite names trackStart, trackMiddle,
//                            trackEnd, barStart, barMiddle, barEnd, hoverStart, hoverMiddle, hoverEnd; vertical
//                            (true), endInset (1), barColor (0xFFFFFFFF)
//   <GroupDescription>       children in display order: <Child description="..."/> or <Child> holding one
//                            description inline ("resource_Child0", "resource_Child1", ... when it has no id)
//   <ClipRegionDescription>  width (100), height (100); content: a path, or <Content> holding one description
//   <ContainerDescription>   width (100), height (100), 0 or less meaning the content's; spacing (0);
//                            shrinkWidth, shrinkHeight (false); content, verticalBar, horizontalBar: paths, or
//                            <Content>, <VerticalBar>, <HorizontalBar> holding one description each

#include "data-builder/DescriptionFamilies.h"
#include "data-builder/Families.h"
#include "resource-writer/ContainerDescriptionWriter.h"
#include "ui/ClipRegionDescription.h"
#include "ui/ContainerDescription.h"
#include "ui/ElementDescription.h"
#include "ui/GroupDescription.h"
#include "ui/ScrollDescription.h"
#include "ui/SpriteSheet.h"

#include <climits>
#include <string>
#include <vector>

namespace DataBuilder
{
    namespace
    {
        // ------------------------------------------------------------------------------------------------------------
        // Scroll bars: a sprite sheet, the nine pieces' names, direction, end inset and bar colour.

        const wchar_t* const ScrollPieceAttributes[UI::ScrollElement::PieceCount] = {
            L"trackStart", L"trackMiddle", L"trackEnd",   L"barStart",  L"barMiddle",
            L"barEnd",     L"hoverStart",  L"hoverMiddle", L"hoverEnd"};

        // Holds a scroll bar's description between reading and writing. Plain values go straight
        // into the writer's fields while the source is read; the base fields and the sheet's path
        // are added in WriteData, because paths are resolved when the resource is made.
        class ScrollDescriptionRecipe : public DescriptionRecipe
        {
        public:
            // An index into the recipe's pointers, not a path; -1 stands for no pointer.
            int32_t sheet = -1;
            ResourceWriter::ScrollFields fields;

        protected:
            // Runs inside the base class's Make, after the border and tool-tip paths have been put
            // into element, so the copy taken here carries them. A copy taken while the source is
            // read would lack those paths.
            void WriteData(IO::Stream& stream) override
            {
                fields.element = element;
                fields.sheet = GetTargetPath(sheet);
                ResourceWriter::WriteScrollDescriptionData(stream, fields);
            }
        };

        class ScrollDescriptionFamily : public DescriptionFamily
        {
        public:
            ScrollDescriptionFamily() : DescriptionFamily(L"ScrollDescription", UI::ScrollDescription::FileVersion, 1) {}

        protected:
            std::unique_ptr<DescriptionRecipe> MakeRecipe() const override
            {
                // The class made here has to be the one DescribeOwn casts to: Describe hands this
                // same recipe back to the family, and the static_cast there checks nothing.
                return std::make_unique<ScrollDescriptionRecipe>();
            }

            void DescribeOwn(SourceElement& element, DescriptionRecipe& recipe) const override
            {
                auto& scroll = static_cast<ScrollDescriptionRecipe&>(recipe);
                scroll.sheet = element.Pointer(L"sheet", UI::SpriteSheet::TypeId(), recipe);
                // The k-th name comes from the k-th attribute, so the table's order is the order
                // the writer receives: k = 4 reads barMiddle into names[4]. Reordering the table
                // would give the names to other pieces.
                for (int32_t k = 0; k < UI::ScrollElement::PieceCount; ++k)
                    scroll.fields.names[k] = System::String(element.Text(ScrollPieceAttributes[k]).c_str());
                scroll.fields.vertical = element.Bool(L"vertical", true);
                // The full int range means that this family sets no limit of its own, so a
                // negative inset is accepted.
                scroll.fields.endInset = element.Int(L"endInset", 1, INT_MIN, INT_MAX);
                scroll.fields.barColor = element.Unsigned(L"barColor", 0xFFFFFFFF);
            }
        };

        // ------------------------------------------------------------------------------------------------------------
        // Groups: the children's descriptions, by path or inline.

        constexpr const wchar_t* GroupChildElement = L"Child";

        class GroupDescriptionRecipe : public DescriptionRecipe
        {
        public:
            // One entry per <Child> in source order, those given by path and those written inline
            // mixed, so the order of the source survives into the resource.
            std::vector<int32_t> children;  // pointers

        protected:
            void WriteData(IO::Stream& stream) override
            {
                // Built afresh on each write, unlike the scroll bar's fields, because the children
                // are appended: a list kept in the recipe would hold them twice after a second
                // write.
                ResourceWriter::GroupFields fields;
                fields.element = element;
                for (int32_t child : children)
                    fields.children.Add(GetTargetPath(child));
                ResourceWriter::WriteGroupDescriptionData(stream, fields);
            }
        };

        class GroupDescriptionFamily : public DescriptionFamily
        {
        public:
            GroupDescriptionFamily() : DescriptionFamily(L"GroupDescription", UI::GroupDescription::FileVersion, 1) {}

        protected:
            std::unique_ptr<DescriptionRecipe> MakeRecipe() const override
            {
                return std::make_unique<GroupDescriptionRecipe>();
            }

            // Describe offers the children one by one in source order, having taken the first
            // <Border> itself. Returning false for another name makes it report that child as
            // unknown. The family needs no DescribeOwn, as a group has no attributes of its own.
            bool DescribeChild(SourceElement& element, SourceElement& child, DescriptionRecipe& recipe) const override
            {
                if (std::wstring(child.GetName()) != GroupChildElement)
                    return false;
                auto& group = static_cast<GroupDescriptionRecipe&>(recipe);
                // An element without children refers to its description by path, and the attribute
                // is read from the <Child>, not from the group.
                if (!child.HasChildren())
                {
                    group.children.push_back(child.Pointer(L"description", UI::ElementDescription::TypeId(), recipe));
                    child.Finish();
                    return true;
                }
                // Named after the group and the child's position: "resource_Child0".
                const std::wstring field = GroupChildElement + std::to_wstring(group.children.size());
                // The position counts the children given by path too: an inline child after two of
                // those gets the field "Child2", and in a group with the id "menu" the identifier
                // "menu_Child2". The group is passed as the enclosing element because the
                // identifier is built from its id; passing the <Child> would lose that prefix.
                group.children.push_back(DescriptionField(element, L"", &child, field.c_str(), recipe));
                return true;
            }
        };

        // ------------------------------------------------------------------------------------------------------------
        // Clip regions and containers: sizes and descriptions held by path or inline.

        class ClipRegionDescriptionRecipe : public DescriptionRecipe
        {
        public:
            ResourceWriter::ClipRegionFields fields;
            // Keeps the pointer for both source forms, so WriteData need not know whether the
            // content was given by path or inline.
            HeldDescription content{L"content", L"Content"};

        protected:
            void WriteData(IO::Stream& stream) override
            {
                fields.element = element;
                fields.content = GetTargetPath(content.pointer);
                ResourceWriter::WriteClipRegionDescriptionData(stream, fields);
            }
        };

        class ClipRegionDescriptionFamily : public DescriptionFamily
        {
        public:
            ClipRegionDescriptionFamily()
                : DescriptionFamily(L"ClipRegionDescription", UI::ClipRegionDescription::FileVersion, 1)
            {
            }

        protected:
            std::unique_ptr<DescriptionRecipe> MakeRecipe() const override
            {
                return std::make_unique<ClipRegionDescriptionRecipe>();
            }

            void DescribeOwn(SourceElement& element, DescriptionRecipe& recipe) const override
            {
                auto& clip = static_cast<ClipRegionDescriptionRecipe&>(recipe);
                // Zero and negative sizes pass through unchanged; 100 is used when the attribute
                // is absent.
                clip.fields.width = element.Int(L"width", 100, INT_MIN, INT_MAX);
                clip.fields.height = element.Int(L"height", 100, INT_MIN, INT_MAX);
                // Has to come before the children are offered, as it does in Describe: TakeChild
                // replaces the pointer when there is a <Content>, and reading the attribute
                // afterwards would overwrite the inline description's index.
                clip.content.ReadAttribute(element, recipe);
            }

            bool DescribeChild(SourceElement& element, SourceElement& child, DescriptionRecipe& recipe) const override
            {
                // A second <Content> is refused by TakeChild, so it ends up reported as an unknown
                // child.
                return static_cast<ClipRegionDescriptionRecipe&>(recipe).content.TakeChild(element, child, recipe);
            }
        };

        class ContainerDescriptionRecipe : public DescriptionRecipe
        {
        public:
            ResourceWriter::ContainerFields fields;
            // The order matters to WriteData, which picks the entries by position: 0 the content,
            // 1 the vertical bar, 2 the horizontal bar. The reading code loops over them alike, so
            // a further field needs an entry here and its own line in WriteData.
            HeldDescription held[3] = {{L"content", L"Content"},
                                       {L"verticalBar", L"VerticalBar"},
                                       {L"horizontalBar", L"HorizontalBar"}};

        protected:
            void WriteData(IO::Stream& stream) override
            {
                fields.element = element;
                fields.content = GetTargetPath(held[0].pointer);
                fields.verticalBar = GetTargetPath(held[1].pointer);
                fields.horizontalBar = GetTargetPath(held[2].pointer);
                ResourceWriter::WriteContainerDescriptionData(stream, fields);
            }
        };

        class ContainerDescriptionFamily : public DescriptionFamily
        {
        public:
            ContainerDescriptionFamily()
                : DescriptionFamily(L"ContainerDescription", UI::ContainerDescription::FileVersion, 1)
            {
            }

        protected:
            std::unique_ptr<DescriptionRecipe> MakeRecipe() const override
            {
                return std::make_unique<ContainerDescriptionRecipe>();
            }

            void DescribeOwn(SourceElement& element, DescriptionRecipe& recipe) const override
            {
                auto& container = static_cast<ContainerDescriptionRecipe&>(recipe);
                // Values of 0 or less have a meaning of their own for a container, so the range
                // must not be narrowed to positive numbers.
                container.fields.width = element.Int(L"width", 100, INT_MIN, INT_MAX);
                container.fields.height = element.Int(L"height", 100, INT_MIN, INT_MAX);
                container.fields.spacing = element.Int(L"spacing", 0, INT_MIN, INT_MAX);
                container.fields.shrinkWidth = element.Bool(L"shrinkWidth", false);
                container.fields.shrinkHeight = element.Bool(L"shrinkHeight", false);
                for (HeldDescription& held : container.held)
                    held.ReadAttribute(element, recipe);
            }

            bool DescribeChild(SourceElement& element, SourceElement& child, DescriptionRecipe& recipe) const override
            {
                // Each entry compares the child's name with its own and at most one takes it. The
                // loop stops there, so one child never fills two fields.
                for (HeldDescription& held : static_cast<ContainerDescriptionRecipe&>(recipe).held)
                {
                    if (held.TakeChild(element, child, recipe))
                        return true;
                }
                // Reached for a foreign name and for a repeated one, such as a second
                // <VerticalBar>, whose entry is already filled inline.
                return false;
            }
        };
    }

    void AddContainerDescriptionFamilies(std::vector<const Family*>& families)
    {
        // Static because the list keeps bare pointers: the families have to outlive this call.
        // They are built on the first call, and a further call would add the same four objects
        // again.
        static const ScrollDescriptionFamily scrolls;
        static const GroupDescriptionFamily groups;
        static const ClipRegionDescriptionFamily clips;
        static const ContainerDescriptionFamily containers;
        families.push_back(&scrolls);
        families.push_back(&groups);
        families.push_back(&clips);
        families.push_back(&containers);
    }
}
