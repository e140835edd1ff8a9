#pragma once

#include "ui/DialogController.h"

#include <cstdint>

namespace UI
{
    class ProgressElement;
}

class ComponentEntity;

// The panels of a building's window that show one progress bar, the first below their container (the owner is the
// building's entity). A panel without its bar, or whose entity lacks the component it reads, hides itself.
//
// StorageCapacityUI: the storage's fill, used capacity / capacity (0 for a capacity of 0), with its percentage.
class StorageCapacityUI : public UI::DialogController
{
    REFLECTED_TYPE(StorageCapacityUI);

public:
    StorageCapacityUI();
    ~StorageCapacityUI() override;

    void OnCreated() override;
    void OnUpdateLayout() override;

    UI::ProgressElement* bar;
};

// CemeteryUI: the plots holding a tombstone out of all plots, the bar's maximum the plot count at creation; the text's
// parameters the occupied plots and the plot count.
class CemeteryUI : public UI::DialogController
{
    REFLECTED_TYPE(CemeteryUI);

public:
    CemeteryUI();
    ~CemeteryUI() override;

    void OnCreated() override;
    void OnUpdateLayout() override;

    UI::ProgressElement* bar;
};

// AttendanceUI: the attendees, the bar's maximum the attendance capacity at creation; the text's parameter 0 the
// attendees.
class AttendanceUI : public UI::DialogController
{
    REFLECTED_TYPE(AttendanceUI);

public:
    AttendanceUI();
    ~AttendanceUI() override;

    void OnCreated() override;
    void OnUpdateLayout() override;

    UI::ProgressElement* bar;
};
