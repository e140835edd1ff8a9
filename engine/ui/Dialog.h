#pragma once

#include "collection/Array.h"
#include "object/External.h"
#include "object/ExternalPtr.h"
#include "system/Api.h"
#include "system/String.h"
#include "ui/Sprite.h"

#include <cstdint>

namespace IO
{
    class Serializer;
    class Stream;
}

namespace UI
{
    class DialogControllerConfig;
    class Element;
    class ElementDescription;
    class SpriteSheet;

    // A window of the user interface as a resource: what its instances are built from. It names the root element
    // description, the background, the flags (Flags), the draw level, the controllers to attach,
    // element overrides, templates for rows the game builds, and further resources held with the dialog. Element
    // descriptions make their children through their dialog (CreateElement), so that overrides reach every level.
    //
    // Stored form (file version 6), one serializer block of version 0:
    //   u32 flags, root, background sheet (resource references), string background sprite name, u32 background
    //   colour, i32 override count and per override {description, string name}, i32 template count and the
    //   templates, i32 controller count and per controller {u32 type id, description, configuration, string group
    //   name}, i32 reference count and the references, i32 draw level.
    // A reference is kept only when its resource is of the expected class (root, templates, overrides and
    // controller descriptions: element descriptions; sheet: a sprite sheet; configuration: a controller
    // configuration); the plain references take any resource.
    //
    // Making elements is bounded: one outermost CreateElement call (the elements of nested descriptions included)
    // meets at most MaxElements element slots, each description reference it makes an element for, an empty one
    // too. A tree that passes the bound makes nothing: the call gives null and the fatal-error text gains a line
    // naming the dialog and the bound (without the stop flag: the program goes on, the dialog shows no elements).
    class QUENDLE_API Dialog : public Object::External
    {
        REFLECTED_TYPE(Dialog);

    public:
        static constexpr int32_t FileVersion = 6;
        // The most element slots of one outermost CreateElement call: as many as the largest table has cells.
        static constexpr int32_t MaxElements = 65536;

        // The same bits in the resource and in its instances, which copy them at creation.
        enum Flags : uint32_t
        {
            FlagPausesGame = 0x1,
            FlagModal = 0x2,
            FlagNoMouseCapture = 0x4,          // never takes the mouse nor posts dialog press events
            FlagPerElementCapture = 0x8,       // takes the mouse only where the root's hit test holds
            FlagFirstDraw = 0x10,              // drawing starts at the front-most such dialog
            FlagKeep = 0x20,                   // not deleted by the user interface when closed
            FlagDrawnUnderFirstDraw = 0x40,    // read from the resource only
        };

        // A controller to attach to every instance: the registered class by type id, with the element made from
        // the description added to the group element of that name, and the configuration handed to it.
        struct QUENDLE_API ElementController
        {
            // The fewest bytes one entry takes in a stored block.
            static constexpr uint32_t StoredSize = 4 + 1 + 1 + 4;

            uint32_t typeId = 0;
            Object::ExternalPtr<ElementDescription> description;
            Object::ExternalPtr<DialogControllerConfig> configuration;
            System::String groupName;

            void Serialize(IO::Serializer& serializer);
        };

        // An element description replaced for every element made from the description of that identifier; an
        // empty description removes those elements.
        struct QUENDLE_API Override
        {
            static constexpr uint32_t StoredSize = 1 + 4;

            Object::ExternalPtr<ElementDescription> description;
            System::String name;

            void Serialize(IO::Serializer& serializer);
        };

        // No references, white background, flags and draw level 0, every list empty.
        Dialog();
        Dialog(const Dialog& source) = default;
        Dialog& operator=(const Dialog& source) = default;
        ~Dialog() override;

        int32_t GetFileVersion() const override { return FileVersion; }
        // Reading starts from the defaults. False when the block cannot be read whole or a count is impossible.
        bool Serialize(IO::Stream& stream) override;
        Object::External* Reconstruct() override;
        void Destruct() override;
        Object::External* Construct();

        // The root description's element for an instance of this dialog, owned by the caller; null without a root.
        Element* CreateElements() const;
        // The element of a description for an instance of this dialog, owned by the caller: null for an empty
        // reference; the first override whose name equals the identifier of the description's path exactly
        // replaces the description, and an override without a description gives null. Null as well for a tree
        // past MaxElements.
        Element* CreateElement(Object::ExternalPtr<ElementDescription> description) const;
        // True on this thread while an outermost CreateElement runs that has passed MaxElements: what it still
        // makes comes to nothing, and containers add no more empty slots.
        static bool IsBuildRefused();

        uint32_t GetFlags() const { return _flags; }
        int32_t GetDrawLevel() const { return _drawLevel; }
        uint32_t GetBackgroundColor() const { return _backgroundColor; }
        Object::ExternalPtr<SpriteSheet> GetBackgroundSheet() const { return _backgroundSheet; }
        System::String GetBackgroundSpriteName() const { return _backgroundSpriteName; }
        // The sheet's sprite of the sprite name; index -1 without a sheet or such a sprite.
        Sprite GetBackgroundSprite() const;
        Object::ExternalPtr<ElementDescription> GetRoot() const { return _root; }

        int32_t GetControllerCount() const { return _controllers.GetCount(); }
        const ElementController& GetController(int32_t index) const { return _controllers[index]; }
        int32_t GetOverrideCount() const { return _overrides.GetCount(); }
        const Override& GetOverride(int32_t index) const { return _overrides[index]; }
        int32_t GetTemplateCount() const { return _templates.GetCount(); }
        Object::ExternalPtr<ElementDescription> GetTemplate(int32_t index) const { return _templates[index]; }
        int32_t GetReferenceCount() const { return _references.GetCount(); }
        Object::ExternalPtr<Object::External> GetReference(int32_t index) const { return _references[index]; }

        // For building a dialog in code (tools and tests).
        void SetFlags(uint32_t flags) { _flags = flags; }
        void SetDrawLevel(int32_t level) { _drawLevel = level; }
        void SetRoot(Object::ExternalPtr<ElementDescription> root) { _root = root; }
        void SetBackground(Object::ExternalPtr<SpriteSheet> sheet, const System::String& spriteName, uint32_t color);
        void AddController(const ElementController& controller) { _controllers.Add(controller); }
        void AddOverride(const Override& entry) { _overrides.Add(entry); }
        void AddTemplate(Object::ExternalPtr<ElementDescription> description) { _templates.Add(description); }
        void AddReference(Object::ExternalPtr<Object::External> resource) { _references.Add(resource); }

    private:
        // CreateElement inside the build open on this thread: counts the slot, then makes the element.
        Element* MakeElement(Object::ExternalPtr<ElementDescription> description) const;

        Object::ExternalPtr<SpriteSheet> _backgroundSheet;
        System::String _backgroundSpriteName;
        uint32_t _backgroundColor;
        int32_t _drawLevel;
        Object::ExternalPtr<ElementDescription> _root;
        uint32_t _flags;
        Collection::Array<ElementController> _controllers;
        Collection::Array<Override> _overrides;
        Collection::Array<Object::ExternalPtr<ElementDescription>> _templates;
        Collection::Array<Object::ExternalPtr<Object::External>> _references;
    };
}
