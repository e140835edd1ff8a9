#pragma once

#include "collection/Array.h"
#include "object/InPlaceResource.h"
#include "ui/DialogController.h"
#include "ui/DialogControllerConfig.h"

#include <cstdint>

// The status icons' configuration: alwaysShow shows the icons on every page of the window, not only on its
// construction and removal pages.
//
// Stored form (file version 1), one serializer block of version 0: alwaysShow (bool).
class StatusIconUIConfig : public Object::InPlaceResource<StatusIconUIConfig, UI::DialogControllerConfig>
{
    REFLECTED_TYPE(StatusIconUIConfig);

public:
    static constexpr int32_t FileVersion = 1;

    StatusIconUIConfig();
    ~StatusIconUIConfig() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;

    bool alwaysShow;
};

// The status icons of an entity window (the owner is the entity): the children of the ribbon "icons" under the
// controller's container, icon i standing for status bit i mod 32 of the entity's StatusIconComponent. Each layout
// pass shows an icon exactly while its bit is set and the icons may show: always without a configuration (or with
// one of another class) or with alwaysShow, otherwise only while the window's EntityUI shows its construction or
// removal page. Without a StatusIconComponent no bit is set; without an EntityUI no page allows them.
class StatusIconUI : public UI::DialogController
{
    REFLECTED_TYPE(StatusIconUI);

public:
    static constexpr const wchar_t* IconsName = L"icons";

    StatusIconUI();
    ~StatusIconUI() override;

    void OnCreated() override;
    void OnUpdateLayout() override;

    // The ribbon's child slots, in order (null slots kept).
    Collection::Array<UI::Element*> icons;

private:
    bool MayShow() const;
};
