#pragma once

#include "ui/DialogController.h"

#include <cstdint>

namespace UI
{
    class TextElement;
}

class ComponentDescription;

// The frame of a building type's or an entity's window: the title from the building type's toolbar texts, the
// close button, dragging by the title border, and the window's panels, added from the building type's panel
// description. The building type is the owner itself or the owner entity's kind. Elements, each optional:
// "labelTitle" (the title), "buttonClose" (element id CloseId), "borderTitle" (element id BorderId, its events on;
// a window without it cannot be dragged). A drag moves the window, never above or left of the interface's corner,
// and remembers its place with the tool controller. An unmovable window with drag-to-pin on starts a pending drag on
// a press of its border, which becomes a drag once the cursor has gone more than PendingDragSlack units away.
class ToolUI : public UI::DialogController
{
    REFLECTED_TYPE(ToolUI);

public:
    static constexpr const wchar_t* TitleName = L"labelTitle";
    static constexpr const wchar_t* CloseName = L"buttonClose";
    static constexpr const wchar_t* BorderName = L"borderTitle";
    static constexpr int32_t BorderId = 0;
    static constexpr int32_t CloseId = 1;
    static constexpr int32_t PendingDragSlack = 5;

    ToolUI();
    ~ToolUI() override;

    // Nothing is saved.
    void Persist(IO::Stream&) override {}
    void OnCreated() override;
    void OnElementEvent(UI::Element* element, int32_t code, int32_t id, int32_t a, int32_t b, int32_t c,
                        void* data) override;
    void OnUpdate(const System::Time& time) override;

    bool IsMovable() const { return movable; }
    // Clearing it also ends a drag.
    void SetMovable(bool value);
    void EnableDragToPin(bool value) { dragToPin = value; }
    // A drag from the cursor at (x, y), in interface units.
    void BeginDrag(int32_t x, int32_t y);
    // A press at (x, y) that becomes a drag once the cursor moves far enough.
    void BeginPendingDrag(int32_t x, int32_t y);
    void EndDrag();
    // The title's colour (0xAARRGGBB); nothing without a title.
    void SetTitleColor(uint32_t colour);

    // The dialog's ToolUI; null without one.
    static ToolUI* Of(const UI::DialogInstance* dialog);
    // The dialog's element of the name when it derives from the type, else null.
    static UI::Element* FindNamed(const UI::DialogInstance* dialog, const wchar_t* name, uint32_t type);
    // The mouse cursor in the dialog's interface units; false without key bindings or an interface.
    static bool GetCursor(const UI::DialogInstance* dialog, int32_t& x, int32_t& y);
    static bool IsLeftHeld();

    ComponentDescription* buildingType;
    UI::TextElement* title;
    bool movable;
    bool dragging;
    int32_t dragOffsetX;  // the cursor minus the window's upper-left corner when the drag began
    int32_t dragOffsetY;
    bool dragToPin;
    bool pendingDrag;
    int32_t pressX;  // where the pending drag began
    int32_t pressY;
};
