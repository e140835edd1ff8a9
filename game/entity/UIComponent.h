#pragma once

#include "collection/Array.h"
#include "entity/Component.h"
#include "entity/Description.h"
#include "object/ExternalPtr.h"
#include "object/Type.h"
#include "system/String.h"
#include "ui/Dialog.h"
#include "ui/DialogControllerConfig.h"
#include "ui/ElementDescription.h"
#include "ui/SpriteSheet.h"
#include "ui/StringTable.h"

#include <cstdint>

namespace IO
{
    class Serializer;
    class Stream;
}

namespace UI
{
    class DialogInstance;
}

namespace Object
{
    class Base;
}

// One dialog controller of an entity's panel: its class, the elements it fills (a tab's page, or the content put
// into the named element), its configuration, the tab's button, and the name of the panel element that receives it.
struct UIControllerEntry
{
    // The fewest stored bytes: the type, four absent references and an empty name.
    static constexpr uint32_t StoredSize = 4 + 1 + 1 + 1 + 4;

    Object::Type controllerType;
    Object::ExternalPtr<UI::ElementDescription> content;
    Object::ExternalPtr<UI::DialogControllerConfig> config;
    Object::ExternalPtr<UI::ElementDescription> tabButton;
    System::String elementName;

    void Serialize(IO::Serializer& serializer);
};

// The information panel of an entity kind, the page it opens on, the controllers that fill it, and the number of
// per-entity control bytes the panel keeps. Its entities get a UIComponent only when controlCount is above 0.
//
// Body: one serializer block of version 0: the panel, defaultPage, the controllers as an i32 count and their
// records, then controlCount. A controller type that is not a registered dialog controller, or a controlCount
// above MaxControlCount, is refused.
class UIDescription : public Description
{
    REFLECTED_TYPE(UIDescription);

public:
    static constexpr int32_t FileVersion = 4;
    static constexpr int32_t MaxControlCount = 1024;

    UIDescription();
    ~UIDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    Object::External* Reconstruct() override;
    void Destruct() override;
    Object::External* Construct();
    uint32_t GetComponentType() const override;

    // Adds the controllers to an opened panel, in order: an entry naming a tab element adds a tab of its button
    // and content and the controller on the tab; any other entry puts its content into the named element with the
    // controller on it.
    void AddControllers(UI::DialogInstance& instance, Object::Base* owner) const;

    Object::ExternalPtr<UI::Dialog> panelDialog;
    int32_t defaultPage;
    Collection::Array<UIControllerEntry> controllers;
    int32_t controlCount;
};

// The per-entity states of the controls of an entity's panel (check boxes and the like), one byte each, saved with
// the entity.
//
// Stored form: the component's record, then one serializer block of version 0: the bytes as an i32 count and the
// bytes.
class UIComponent : public Component
{
    REFLECTED_TYPE(UIComponent);

public:
    UIComponent();
    ~UIComponent() override;

    void Persist(IO::Stream& stream) override;
    // controlCount zero bytes.
    void Initialize() override;

    UIDescription* GetUIDescription() const;

    Collection::Array<uint8_t> controlStates;
};

// What the toolbar shows of an entity kind: the button's icon (a sprite of a sheet by name), the texts of the kind
// (its name, a second text, the button's tool tip, the placement messages by the placing tool's code) and the build
// limit (-1: none). spareValue is carried and unused.
//
// Body: one serializer block of version 0: the sheet, iconName, the table, nameKey, secondTextKey, tooltipKey, the
// message keys as an i32 count and strings, spareValue, then buildLimit.
class ToolbarDescription : public Description
{
    REFLECTED_TYPE(ToolbarDescription);

public:
    static constexpr int32_t FileVersion = 4;
    static constexpr int32_t NoBuildLimit = -1;

    ToolbarDescription();
    ~ToolbarDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    Object::External* Reconstruct() override;
    void Destruct() override;
    Object::External* Construct();

    Object::ExternalPtr<UI::SpriteSheet> iconSheet;
    System::String iconName;
    Object::ExternalPtr<UI::StringTable> textTable;
    System::String nameKey;
    System::String secondTextKey;
    System::String tooltipKey;
    Collection::Array<System::String> messageKeys;
    int32_t buildLimit;
    int32_t spareValue;
};
