// Images, animated images and document texts. Besides the base fields of every description (DescriptionFamilies.h):
//
//   <ImageDescription sheet="Dialog/SpriteSheet.rsc" sprite="Name" width="-1" height="-1"/>
//   <AnimatedImageDescription sheet="..." sprite="Name" width="-1" height="-1" rate="30">
//     <Frame name="First"/> ...            frame names in the sheet, in playing order
//   </AnimatedImageDescription>
//   <DocumentTextDescription table="Help/Texts.rsc" text="EntryName" sheet="..." underline="Name" indent="4"
//       width="300" linkColor="0xFFEEEE00" hoverColor="0xFFFFFF00" pressedColor="0xFFCCCC00"
//       drawings="Help/Drawings.rsc">     a resource list of sprite captures, found by file name (^d)
//     <Bullet name="Name"/> ...             one per font, in font order
//     <Font path="Font/Body.rsc"/> ...      selected by ^f
//     <Sheet path="..."/> ...               selected by ^i
//     <Color value="0xAARRGGBB"/> ...       selected by ^c
//   </DocumentTextDescription>
//   <CaptureBoxDescription sheet="Dialog/SpriteSheet.rsc" sprite="Name"/>   the developer panel's capture outline,
//       its line sprite named in the sheet (the game's class)
//   <FrustumOutlineDescription sheet="..." sprite="Name" width="-1" height="-1"/>   the map window's outline of the
//       camera's view, its line sprite and the size of the map it is drawn over (the game's class)
#include "data-builder/DescriptionFamilies.h"

#include "interface/debug/CaptureBox.h"
#include "interface/hud/FrustumOutline.h"
#include "io/Serializer.h"
#include "resource-writer/StoredValues.h"

#include "object/ExternalList.h"
#include "resource-writer/ImageDescriptionWriter.h"
#include "ui/AnimatedImageDescription.h"
#include "ui/AnimatedImageElement.h"
#include "ui/DocumentTextDescription.h"
#include "ui/DocumentTextElement.h"
#include "ui/Font.h"
#include "ui/ImageDescription.h"
#include "ui/SpriteSheet.h"
#include "ui/StringTable.h"

#include <climits>
#include <string>
#include <vector>

namespace DataBuilder
{
    namespace
    {
        // Compares characters, not addresses, because the name is first copied into a
        // std::wstring. The match is exact and case-sensitive, so "frame" is not taken for
        // "Frame".
        bool IsImageGroupChild(const SourceElement& child, const wchar_t* name)
        {
            return std::wstring(child.GetName()) == name;
        }

        // Holds what the attributes of an image gave until the file is written. The sheet is kept
        // as a pointer index and becomes a path only in Fields(), while everything else waits in
        // `image`.
        class ImageDescriptionRecipe : public DescriptionRecipe
        {
        public:
            // Index that SourceElement::Pointer returned for this recipe, not a path; -1 until
            // DescribeOwn sets it.
            int32_t sheet = -1;
            // Incomplete on its own: `element` and `sheet` are filled in by Fields(), so writers
            // must go through that method instead of passing this member on.
            ResourceWriter::ImageFields image;

        protected:
            // Completes a copy, so the parsed values stay as they were and the method gives the
            // same result however often it is called. The animated recipe uses it too, which keeps
            // the shared image part the same in both kinds of file.
            ResourceWriter::ImageFields Fields()
            {
                ResourceWriter::ImageFields fields = image;
                fields.element = element;
                fields.sheet = GetTargetPath(sheet);
                return fields;
            }

            // The base fields travel inside the completed fields as `element`, so
            // DescriptionRecipe::WriteData is not called here, in contrast to LineSpriteRecipe
            // below.
            void WriteData(IO::Stream& stream) override { ResourceWriter::WriteImageDescriptionData(stream, Fields()); }
        };

        // Must stay derived from ImageDescriptionRecipe: the family's inherited DescribeOwn casts
        // the recipe to that base to store the sheet, sprite name and size.
        class AnimatedImageDescriptionRecipe : public ImageDescriptionRecipe
        {
        public:
            // Filled by DescribeChild one <Frame> at a time, so the array order is the source
            // order and thereby the playing order. The same name may appear more than once.
            Collection::Array<System::String> frameNames;
            int32_t rate = UI::AnimatedImageElement::DefaultRate;

        protected:
            void WriteData(IO::Stream& stream) override
            {
                ResourceWriter::AnimatedImageFields fields;
                fields.image = Fields();
                fields.frameNames = frameNames;
                fields.rate = rate;
                ResourceWriter::WriteAnimatedImageDescriptionData(stream, fields);
            }
        };

        // Also the base of the animated family, which reuses the attribute reading and replaces
        // the recipe type.
        class ImageDescriptionFamily : public DescriptionFamily
        {
        public:
            ImageDescriptionFamily() : DescriptionFamily(L"ImageDescription", UI::ImageDescription::FileVersion, 1) {}

        protected:
            // For derived families: they pass their own element name and file version, which the
            // public constructor fixes to those of a plain image.
            ImageDescriptionFamily(const wchar_t* typeName, int32_t fileVersion)
                : DescriptionFamily(typeName, fileVersion, 1)
            {
            }

            // The recipe type made here is what the unchecked static_cast in DescribeOwn relies
            // on. A family that overrides one of the two must keep them matching.
            std::unique_ptr<DescriptionRecipe> MakeRecipe() const override
            {
                return std::make_unique<ImageDescriptionRecipe>();
            }

            // Reads the attributes that follow the base fields. The recipe is passed to Pointer as
            // well, since the returned index has a meaning only within that recipe.
            void DescribeOwn(SourceElement& element, DescriptionRecipe& recipe) const override
            {
                auto& image = static_cast<ImageDescriptionRecipe&>(recipe);
                image.sheet = element.Pointer(L"sheet", UI::SpriteSheet::TypeId(), recipe);
                image.image.spriteName = System::String(element.Text(L"sprite").c_str());
                // The bounds are the whole int32_t range, so no integer is out of range, negative
                // ones included; -1 stands when the attribute is left out.
                image.image.width = element.Int(L"width", -1, INT_MIN, INT_MAX);
                image.image.height = element.Int(L"height", -1, INT_MIN, INT_MAX);
            }
        };

        class AnimatedImageDescriptionFamily : public ImageDescriptionFamily
        {
        public:
            AnimatedImageDescriptionFamily()
                : ImageDescriptionFamily(L"AnimatedImageDescription", UI::AnimatedImageDescription::FileVersion)
            {
            }

        protected:
            // Replaces the plain image recipe. The inherited DescribeOwn still works on the result
            // because it is an ImageDescriptionRecipe too, and the casts to the animated type
            // below depend on it.
            std::unique_ptr<DescriptionRecipe> MakeRecipe() const override
            {
                return std::make_unique<AnimatedImageDescriptionRecipe>();
            }

            void DescribeOwn(SourceElement& element, DescriptionRecipe& recipe) const override
            {
                // The shared attributes go first into the base part of the same recipe; only the
                // rate is added here.
                ImageDescriptionFamily::DescribeOwn(element, recipe);
                static_cast<AnimatedImageDescriptionRecipe&>(recipe).rate =
                    element.Int(L"rate", UI::AnimatedImageElement::DefaultRate, INT_MIN, INT_MAX);
            }

            // Returns false for a child it does not know, without touching it, so the caller can
            // tell it from one that was consumed. True means the frame name was stored and the
            // child finished.
            bool DescribeChild(SourceElement&, SourceElement& child, DescriptionRecipe& recipe) const override
            {
                if (!IsImageGroupChild(child, L"Frame"))
                    return false;
                static_cast<AnimatedImageDescriptionRecipe&>(recipe).frameNames.Add(
                    System::String(child.Text(L"name").c_str()));
                child.Finish();
                return true;
            }
        };

        // Keeps resource references as pointer indices beside `document`, which holds the plain
        // values. The two are joined only in WriteData, where the indices are turned into paths.
        class DocumentTextDescriptionRecipe : public DescriptionRecipe
        {
        public:
            int32_t table = -1;
            int32_t sheet = -1;
            int32_t drawings = -1;
            // In source order, which the ^f selection and the one-bullet-per-font rule both count
            // by; sorting or removing duplicates would shift them.
            std::vector<int32_t> fonts;   // pointers
            std::vector<int32_t> sheets;
            // Texts, colours and sizes only. Its reference fields stay unset here and are filled
            // in the copy that WriteData makes.
            ResourceWriter::DocumentTextFields document;

        protected:
            // Works on a copy because the loops below append to the font and sheet arrays;
            // appending to `document` itself would double the entries on a second call.
            void WriteData(IO::Stream& stream) override
            {
                ResourceWriter::DocumentTextFields fields = document;
                fields.element = element;
                fields.table = GetTargetPath(table);
                fields.sheet = GetTargetPath(sheet);
                fields.drawings = GetTargetPath(drawings);
                // Paths are added in the order of the indices, so the third <Font> of the source
                // is the third font in the file.
                for (int32_t font : fonts)
                    fields.fonts.Add(GetTargetPath(font));
                for (int32_t pointer : sheets)
                    fields.sheets.Add(GetTargetPath(pointer));
                ResourceWriter::WriteDocumentTextDescriptionData(stream, fields);
            }
        };

        class DocumentTextDescriptionFamily : public DescriptionFamily
        {
        public:
            DocumentTextDescriptionFamily()
                : DescriptionFamily(L"DocumentTextDescription", UI::DocumentTextDescription::FileVersion, 1)
            {
            }

        protected:
            std::unique_ptr<DescriptionRecipe> MakeRecipe() const override
            {
                return std::make_unique<DocumentTextDescriptionRecipe>();
            }

            // Fills two places of one recipe: reference attributes give indices in the recipe
            // itself, all others go into its `document` fields. The lists are left to
            // DescribeChild.
            void DescribeOwn(SourceElement& element, DescriptionRecipe& recipe) const override
            {
                auto& document = static_cast<DocumentTextDescriptionRecipe&>(recipe);
                ResourceWriter::DocumentTextFields& fields = document.document;
                document.table = element.Pointer(L"table", UI::StringTable::TypeId(), recipe);
                fields.textName = System::String(element.Text(L"text").c_str());
                document.sheet = element.Pointer(L"sheet", UI::SpriteSheet::TypeId(), recipe);
                fields.underlineName = System::String(element.Text(L"underline").c_str());
                // Colours are read as unsigned because an opaque alpha sets the top bit:
                // 0xFFEEEE00 is greater than INT_MAX and would not fit a signed attribute.
                fields.linkColor = element.Unsigned(L"linkColor", UI::DocumentTextElement::DefaultLinkColor);
                fields.hoverColor = element.Unsigned(L"hoverColor", UI::DocumentTextElement::DefaultHoverColor);
                fields.pressedColor = element.Unsigned(L"pressedColor", UI::DocumentTextElement::DefaultPressedColor);
                fields.indent = element.Int(L"indent", UI::DocumentTextElement::DefaultIndent, INT_MIN, INT_MAX);
                fields.width = element.Int(L"width", UI::DocumentTextElement::DefaultWidth, INT_MIN, INT_MAX);
                // The expected type is a resource list, not a single capture, so the attribute
                // names the list through which drawings are looked up.
                document.drawings = element.Pointer(L"drawings", Object::ExternalList::TypeId(), recipe);
            }

            // Sorts each child into the list of its kind. The kinds may be mixed freely in the
            // source, since only the order within one kind matters: Font, Color, Font gives fonts
            // 0 and 1 and colour 0.
            bool DescribeChild(SourceElement&, SourceElement& child, DescriptionRecipe& recipe) const override
            {
                auto& document = static_cast<DocumentTextDescriptionRecipe&>(recipe);
                if (IsImageGroupChild(child, L"Bullet"))
                    document.document.bulletNames.Add(System::String(child.Text(L"name").c_str()));
                else if (IsImageGroupChild(child, L"Font"))
                    document.fonts.push_back(child.Pointer(L"path", UI::Font::TypeId(), recipe));
                else if (IsImageGroupChild(child, L"Sheet"))
                    document.sheets.push_back(child.Pointer(L"path", UI::SpriteSheet::TypeId(), recipe));
                else if (IsImageGroupChild(child, L"Color"))
                    document.document.colors.Add(child.Unsigned(L"value", 0xFFFFFFFF));
                else
                    return false;
                // Shared by the four known kinds and reached only after their attribute was read;
                // an unknown child has already left with false and is not finished here.
                child.Finish();
                return true;
            }
        };
    }

    namespace
    {
        // The game's outline elements: a line sprite named in its sheet, and for a sized outline its width and
        // height.
        class LineSpriteRecipe : public DescriptionRecipe
        {
        public:
            int32_t sheet = -1;
            System::String spriteName;
            // Decides whether width and height are read from the source and written to the file.
            // Both steps must agree, so the family sets it once per recipe from its own flag.
            bool sized = false;
            int32_t width = -1;
            int32_t height = -1;

        protected:
            // The order of the writes is the layout of the file: base fields, sheet reference,
            // sprite name, then the size if there is one. Changing it would change the meaning of
            // the bytes for the reader.
            void WriteData(IO::Stream& stream) override
            {
                DescriptionRecipe::WriteData(stream);
                IO::Serializer serializer(stream, 0);
                ResourceWriter::WriteReference(serializer, GetTargetPath(sheet));
                ResourceWriter::WriteString(serializer, spriteName);
                // An unsized outline ends after the sprite name. Writing the -1 defaults here
                // would append two integers that its record does not have.
                if (!sized)
                    return;
                ResourceWriter::WriteInt(serializer, width);
                ResourceWriter::WriteInt(serializer, height);
            }
        };

        // One class serves both outline elements; the instances differ in name, type id function,
        // version and whether they have a size.
        class LineSpriteFamily : public DescriptionFamily
        {
        public:
            // Takes the function and not its result, because the instances may be built before the
            // type ids can be read.
            LineSpriteFamily(const wchar_t* typeName, uint32_t (*typeId)(), int32_t fileVersion, bool sized)
                : DescriptionFamily(typeName, fileVersion, 1), typeId(typeId), sized(sized)
            {
            }

        protected:
            std::unique_ptr<DescriptionRecipe> MakeRecipe() const override
            {
                return std::make_unique<LineSpriteRecipe>();
            }

            void DescribeOwn(SourceElement& element, DescriptionRecipe& recipe) const override
            {
                auto& outline = static_cast<LineSpriteRecipe&>(recipe);
                // The id is asked for at this point, when an element is described, and not in the
                // constructor. It is stored in the recipe's inherited `type`.
                outline.type = typeId();
                outline.sheet = element.Pointer(L"sheet", UI::SpriteSheet::TypeId(), recipe);
                outline.spriteName = System::String(element.Text(L"sprite").c_str());
                outline.sized = sized;
                // Leaves before width and height are read, so these attributes are never consumed
                // for an unsized outline and the recipe keeps -1 for both.
                if (!sized)
                    return;
                outline.width = element.Int(L"width", -1, INT_MIN, INT_MAX);
                outline.height = element.Int(L"height", -1, INT_MIN, INT_MAX);
            }

        private:
            uint32_t (*typeId)();
            bool sized;
        };
    }

    // Appends pointers to function-local statics, which are built on the first call and live until
    // the program ends, so the pointers in the list stay valid. The list does not own them and
    // must not delete them.
    void AddImageDescriptionFamilies(std::vector<const Family*>& families)
    {
        // The game's classes by their own records (their type ids are read once the records are registered): naming
        // them links the classes into the builder, whose stand-ins are made of them.
        static const LineSpriteFamily captureBoxes(L"CaptureBoxDescription", &CaptureBoxDescription::TypeId,
                                                   CaptureBoxDescription::FileVersion, false);
        // The last argument makes this the sized outline, whose file carries a width and a height
        // after the sprite name; the capture box above passes false.
        static const LineSpriteFamily outlines(L"FrustumOutlineDescription", &FrustumOutlineDescription::TypeId,
                                               FrustumOutlineDescription::FileVersion, true);
        families.push_back(&captureBoxes);
        families.push_back(&outlines);
        static const ImageDescriptionFamily images;
        static const AnimatedImageDescriptionFamily animatedImages;
        static const DocumentTextDescriptionFamily documents;
        families.push_back(&images);
        families.push_back(&animatedImages);
        families.push_back(&documents);
    }
}
