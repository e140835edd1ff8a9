/*
 * Loads and saves a dialog resource and turns its element descriptions into a tree of elements.
 * CreateElement is the entry for the root and for nested descriptions alike: the outermost call on
 * a thread opens a build record, and calls made while it runs share that record through openBuild.
 * MakeElement counts each slot against the bound, applies the overrides and lets the chosen
 * description create its element. When the bound is passed, the outermost call deletes what was
 * made and reports it.
 */
#include "ui/Dialog.h"

#include "io/Serializer.h"
#include "system/Error.h"
#include "system/String.h"
#include "ui/DialogControllerConfig.h"
#include "ui/Element.h"
#include "ui/ElementDescription.h"
#include "ui/SpriteSheet.h"

namespace
{
    // The outermost CreateElement running on a thread: the element slots it has met so far, nested calls included.
    struct ElementBuild
    {
        int32_t slots = 0;
        // Once set it holds for the rest of the build, so each later slot gives null at once.
        bool refused = false;
    };
    // Null when no build runs. Being per thread, it keeps builds on two threads from sharing a
    // count.
    thread_local ElementBuild* openBuild = nullptr;
}

namespace UI
{
    REFLECTED_TYPE_DEFINE(Dialog, Object::External);

    void Dialog::ElementController::Serialize(IO::Serializer& serializer)
    {
        serializer.Serialize(typeId);
        if (!serializer.HasFailed())
            description.Serialize(serializer);
        if (!serializer.HasFailed())
            configuration.Serialize(serializer);
        serializer.SerializeString(groupName);
    }

    void Dialog::Override::Serialize(IO::Serializer& serializer)
    {
        description.Serialize(serializer);
        serializer.SerializeString(name);
    }

    Dialog::Dialog() : _backgroundColor(0xFFFFFFFF), _drawLevel(0), _flags(0) {}

    Dialog::~Dialog() {}

    bool Dialog::Serialize(IO::Stream& stream)
    {
        IO::Serializer serializer(stream, 0);
        if (serializer.GetDirection() == IO::Stream::DirectionRead)
        {
            _backgroundSheet = Object::ExternalPtr<SpriteSheet>();
            _backgroundSpriteName = System::String();
            _backgroundColor = 0xFFFFFFFF;
            _drawLevel = 0;
            _root = Object::ExternalPtr<ElementDescription>();
            _flags = 0;
            // The lists are emptied before reading, so entries from an earlier load do not survive
            // a read that fails before reaching them.
            _controllers.SetCount(0);
            _overrides.SetCount(0);
            _templates.SetCount(0);
            _references.SetCount(0);
        }
        serializer.Serialize(_flags);
        // References and arrays are passed on only while the serializer is sound, and the check at
        // the end covers the plain fields as well. The order of the calls is the stored form.
        if (!serializer.HasFailed())
            _root.Serialize(serializer);
        if (!serializer.HasFailed())
            _backgroundSheet.Serialize(serializer);
        serializer.SerializeString(_backgroundSpriteName);
        serializer.Serialize(_backgroundColor);
        if (!serializer.HasFailed())
            serializer.SerializeArray(_overrides);
        if (!serializer.HasFailed())
            serializer.SerializeArray(_templates);
        if (!serializer.HasFailed())
            serializer.SerializeArray(_controllers);
        if (!serializer.HasFailed())
            serializer.SerializeArray(_references);
        serializer.Serialize(_drawLevel);
        return !serializer.HasFailed();
    }

    Object::External* Dialog::Reconstruct()
    {
        this->~Dialog();
        return new (this) Dialog();
    }

    void Dialog::Destruct() { this->~Dialog(); }

    Object::External* Dialog::Construct() { return new (this) Dialog(); }

    // The root takes the same way as its descendants, so it uses up a slot and can itself be
    // overridden.
    Element* Dialog::CreateElements() const { return CreateElement(_root); }

    Element* Dialog::CreateElement(Object::ExternalPtr<ElementDescription> description) const
    {
        // A nested call only adds to the open build; the outermost one alone decides whether the
        // tree is kept.
        if (openBuild != nullptr)
            return MakeElement(description);

        ElementBuild build;
        openBuild = &build;
        Element* element = MakeElement(description);
        // Cleared before anything else, because build is local and the pointer must not outlive
        // this call.
        openBuild = nullptr;
        if (!build.refused)
            return element;
        delete element;
        // The message names the dialog's path, or the description's when the dialog has none.
        System::String name = GetPath();
        if (name.IsEmpty() && description.IsValid())
            name = description->GetPath();
        System::Error::SetText(System::String::Format(L"UI: %s makes more than %i elements; it is not shown.",
                                                      name.IsEmpty() ? L"A dialog" : name.Get(), MaxElements),
                               false);
        return nullptr;
    }

    bool Dialog::IsBuildRefused() { return openBuild != nullptr && openBuild->refused; }

    Element* Dialog::MakeElement(Object::ExternalPtr<ElementDescription> description) const
    {
        // Every slot counts, an empty one too: a description of millions of empty children costs its container as
        // much as that many elements.
        ElementBuild& build = *openBuild;
        // Slot 65536 is still accepted and slot 65537 sets the refusal. From then on the first
        // test ends the call without counting further.
        if (build.refused || ++build.slots > MaxElements)
        {
            build.refused = true;
            return nullptr;
        }
        if (description.IsNull())
            return nullptr;
        const System::String name = description->GetPath().GetPathIdentifer();
        for (int32_t i = 0; i < _overrides.GetCount(); ++i)
        {
            const Override& entry = _overrides[i];
            // The replacement is created directly, not through MakeElement, so it costs no second
            // slot and no other override is looked up for it. The first match ends the search,
            // even when its description is empty.
            if (entry.name == name)
                return entry.description.IsValid() ? entry.description->CreateInstance(this) : nullptr;
        }
        return description->CreateInstance(this);
    }

    Sprite Dialog::GetBackgroundSprite() const { return Sprite(_backgroundSheet, _backgroundSpriteName); }

    void Dialog::SetBackground(Object::ExternalPtr<SpriteSheet> sheet, const System::String& spriteName,
                               uint32_t color)
    {
        _backgroundSheet = sheet;
        _backgroundSpriteName = spriteName;
        _backgroundColor = color;
    }
}
