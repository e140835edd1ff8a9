/*
 * Makes the elements for the tutorial's pictures in two steps: the base class creates one from its
 * description, then a subclass fills in the first image or text found inside it. A failed creation
 * gives null, which passes through the second step unharmed and is returned. When the part to fill
 * or the toolbar entry is missing, the element is still returned as its description made it.
 */
#include "interface/tutorial/TutorialImage.h"

#include "application/GlobalResources.h"
#include "entity/UIComponent.h"
#include "input/Configuration.h"
#include "input/KeyMap.h"
#include "interface/tutorial/TutorialSetup.h"
#include "io/Serializer.h"
#include "ui/Dialog.h"
#include "ui/ImageElement.h"
#include "ui/Sprite.h"
#include "ui/TextElement.h"

REFLECTED_TYPE_DEFINE(TutorialImage, Object::External);
REFLECTED_TYPE_DEFINE(TutorialImageToolbarIcon, TutorialImage);
REFLECTED_TYPE_DEFINE(TutorialImageInputKey, TutorialImage);
REFLECTED_TYPE_DEFINE(TutorialImageHotKey, TutorialImage);

namespace
{
    // Used for the base block and the subclass blocks alike, so a change affects both.
    constexpr int32_t TutorialImageBlockVersion = 0;
    // The binding a picture names: the primary one.
    constexpr int32_t TutorialImagePrimaryBinding = 0;

    // The element's first element of the class (itself included); null for none.
    template <typename T>
    T* FirstTutorialImagePart(UI::Element* element)
    {
        // Accepts null, so the overrides can pass on the result of a failed creation unchecked.
        return element != nullptr ? static_cast<T*>(element->FindElementType(T::TypeId())) : nullptr;
    }

    // Writes the key's name into the element's first text.
    void ShowTutorialKeyName(UI::Element* element, uint32_t keyId)
    {
        UI::TextElement* text = FirstTutorialImagePart<UI::TextElement>(element);
        const GlobalResources* global = GlobalResources::Get();
        if (text == nullptr || global == nullptr)
            return;
        // These values stand when there is no configuration or key map. A name is still asked for
        // with them, so the text is replaced in that case too.
        int32_t device = -1;
        int32_t input = 0;
        const Input::Configuration* configuration = Input::Configuration::Get();
        if (const Input::KeyMap* keys = configuration != nullptr ? configuration->GetKeyMap() : nullptr)
        {
            device = keys->GetDeviceForId(static_cast<int32_t>(keyId), TutorialImagePrimaryBinding);
            input = keys->GetInputForId(static_cast<int32_t>(keyId), TutorialImagePrimaryBinding);
        }
        text->SetText(global->GetInputName(device, input));
    }
}

TutorialImage::TutorialImage() : column(0), row(0) {}

TutorialImage::~TutorialImage() {}

bool TutorialImage::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, TutorialImageBlockVersion);
    // The stored order is column, row, description, although the description is declared first in
    // the class.
    serializer.Serialize(column);
    serializer.Serialize(row);
    elementDescription.Serialize(serializer);
    return !serializer.HasFailed();
}

UI::Element* TutorialImage::CreateElement(const UI::Dialog* dialog)
{
    // Checked here once for all pictures, since the overrides begin with this method.
    if (dialog == nullptr || elementDescription.IsNull())
        return nullptr;
    return dialog->CreateElement(elementDescription);
}

TutorialImageToolbarIcon::TutorialImageToolbarIcon() {}

TutorialImageToolbarIcon::~TutorialImageToolbarIcon() {}

bool TutorialImageToolbarIcon::Serialize(IO::Stream& stream)
{
    // The base fields have to come first, as they do in the stream; its result is combined with
    // that of the second block at the end.
    const bool base = TutorialImage::Serialize(stream);
    IO::Serializer serializer(stream, TutorialImageBlockVersion);
    toolbarEntry.Serialize(serializer);
    return base && !serializer.HasFailed();
}

UI::Element* TutorialImageToolbarIcon::CreateElement(const UI::Dialog* dialog)
{
    UI::Element* element = TutorialImage::CreateElement(dialog);
    UI::ImageElement* image = FirstTutorialImagePart<UI::ImageElement>(element);
    const Toolbar* entry = TutorialLinked(toolbarEntry);
    if (image == nullptr || entry == nullptr)
        return element;
    if (entry->targetDescription.IsValid())
    {
        // An entry with a building type takes its icon from there only. If that type has no
        // toolbar description, the image keeps its sprite and the entry's own icon is not used
        // instead.
        if (const ToolbarDescription* shown = entry->targetDescription->GetDescription<ToolbarDescription>())
            image->SetSprite(UI::Sprite(shown->iconSheet, shown->iconName));
    }
    else
    {
        image->SetSprite(UI::Sprite(entry->iconSheet, entry->iconName));
    }
    return element;
}

TutorialImageInputKey::TutorialImageInputKey() : keyId(0) {}

TutorialImageInputKey::~TutorialImageInputKey() {}

bool TutorialImageInputKey::Serialize(IO::Stream& stream)
{
    const bool base = TutorialImage::Serialize(stream);
    IO::Serializer serializer(stream, TutorialImageBlockVersion);
    serializer.Serialize(keyId);
    return base && !serializer.HasFailed();
}

UI::Element* TutorialImageInputKey::CreateElement(const UI::Dialog* dialog)
{
    UI::Element* element = TutorialImage::CreateElement(dialog);
    // The element may be null here; the helper then finds no text and returns.
    ShowTutorialKeyName(element, keyId);
    return element;
}

TutorialImageHotKey::TutorialImageHotKey() {}

TutorialImageHotKey::~TutorialImageHotKey() {}

bool TutorialImageHotKey::Serialize(IO::Stream& stream)
{
    const bool base = TutorialImage::Serialize(stream);
    IO::Serializer serializer(stream, TutorialImageBlockVersion);
    toolbarEntry.Serialize(serializer);
    return base && !serializer.HasFailed();
}

UI::Element* TutorialImageHotKey::CreateElement(const UI::Dialog* dialog)
{
    UI::Element* element = TutorialImage::CreateElement(dialog);
    // The key id is read from the entry and not stored with the picture, so a changed entry shows
    // up in the next element made. Without an entry the text stays as it was created.
    if (const Toolbar* entry = TutorialLinked(toolbarEntry))
        ShowTutorialKeyName(element, entry->keyId);
    return element;
}
