#pragma once

#include "entity/ResourceLink.h"
#include "interface/hud/Toolbar.h"
#include "object/External.h"
#include "object/ExternalPtr.h"
#include "object/InPlaceResource.h"
#include "ui/ElementDescription.h"

#include <cstdint>

namespace UI
{
    class Dialog;
    class Element;
}

// A picture in the tutorial window's image table: an element made from a description, placed in the cell at row
// and column. The subclasses fill the element's first image with a toolbar entry's icon, or its first text with the
// name of the key bound to an action or to a toolbar entry. What a picture shows is fixed when it is made.
//
// Stored form (file version 4096), one serializer block of version 0: column, row (i32), the element description
// (resource pointer). The subclasses (file version 4097) write a second block of version 0 with their own field.
class TutorialImage : public Object::InPlaceResource<TutorialImage, Object::External>
{
    REFLECTED_TYPE(TutorialImage);

public:
    static constexpr int32_t FileVersion = 4096;

    TutorialImage();
    ~TutorialImage() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;

    // A new element (the caller's) made through the dialog; null without a description or dialog.
    virtual UI::Element* CreateElement(const UI::Dialog* dialog);

    Object::ExternalPtr<UI::ElementDescription> elementDescription;
    int32_t column;
    int32_t row;
};

// The icon of a toolbar entry: its building type's toolbar icon when it has a building type, else its own.
// Second block: the entry's path (string).
class TutorialImageToolbarIcon : public Object::InPlaceResource<TutorialImageToolbarIcon, TutorialImage>
{
    REFLECTED_TYPE(TutorialImageToolbarIcon);

public:
    static constexpr int32_t FileVersion = 4097;

    TutorialImageToolbarIcon();
    ~TutorialImageToolbarIcon() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    UI::Element* CreateElement(const UI::Dialog* dialog) override;

    ResourceLink<Toolbar> toolbarEntry;
};

// The name of the primary key bound to an action of the key map ("Unbound" when none is).
// Second block: keyId (u32).
class TutorialImageInputKey : public Object::InPlaceResource<TutorialImageInputKey, TutorialImage>
{
    REFLECTED_TYPE(TutorialImageInputKey);

public:
    static constexpr int32_t FileVersion = 4097;

    TutorialImageInputKey();
    ~TutorialImageInputKey() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    UI::Element* CreateElement(const UI::Dialog* dialog) override;

    uint32_t keyId;
};

// The name of the primary key of a toolbar entry's key id. Second block: the entry's path (string).
class TutorialImageHotKey : public Object::InPlaceResource<TutorialImageHotKey, TutorialImage>
{
    REFLECTED_TYPE(TutorialImageHotKey);

public:
    static constexpr int32_t FileVersion = 4097;

    TutorialImageHotKey();
    ~TutorialImageHotKey() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    UI::Element* CreateElement(const UI::Dialog* dialog) override;

    ResourceLink<Toolbar> toolbarEntry;
};
