#pragma once

#include "ui/DialogController.h"

#include <cstdint>

namespace UI
{
    class CheckElement;
    class PageElement;
}

class ComponentEntity;
class ToolUI;

// The entity side of an entity's window, listed after the window's ToolUI: the page shown for the entity's life-cycle
// state, the pin check, the button that centres the camera on the entity, the tint of the selected entity's title,
// and the pinned windows the tool controller remembers. A new window is unpinned; pinning (the check, or dragging the
// window by its title border) makes it movable and records its place, unpinning and closing forget it. A left click
// anywhere in the window selects its entity with the edit tool. Elements, each optional: "buttonCenter" (element id
// CenterId), "checkPin" (element id PinId), "pages".
class EntityUI : public UI::DialogController
{
    REFLECTED_TYPE(EntityUI);

public:
    static constexpr const wchar_t* CenterName = L"buttonCenter";
    static constexpr const wchar_t* PinName = L"checkPin";
    static constexpr const wchar_t* PagesName = L"pages";
    static constexpr int32_t CloseId = 1;
    static constexpr int32_t PinId = 100;
    static constexpr int32_t CenterId = 101;
    static constexpr uint32_t SelectedTitleColour = 0xFFFFCD4D;
    static constexpr uint32_t TitleColour = 0xFFFFFFFF;
    // The pages by convention: the normal view, construction, removal or damage, the alternative view.
    static constexpr int32_t PageNormal = 0;
    static constexpr int32_t PageConstruction = 2;
    static constexpr int32_t PageRemoval = 3;
    static constexpr int32_t PageAlternative = 4;

    EntityUI();
    ~EntityUI() override;

    // Nothing is saved.
    void Persist(IO::Stream&) override {}
    void OnCreated() override;
    void OnClosed() override;
    void OnUpdateLayout() override;
    void OnUpdate(const System::Time& time) override;
    void OnElementEvent(UI::Element* element, int32_t code, int32_t id, int32_t a, int32_t b, int32_t c,
                        void* data) override;

    bool IsPinned() const;
    // The page element's active page; -1 without one.
    int32_t GetActivePage() const;
    // Checks the pin check, then applies it.
    void Pin();
    // The window follows the pin: pinned, it is movable and remembered at its place; unpinned, it is forgotten.
    void ApplyPin();
    // Moves the game camera's target to the entity.
    void CenterCamera();
    // The window's ToolUI (listed before this controller); null without one.
    ToolUI* GetToolUI() const;
    // The page for the entity's state: removal, construction, the alternative view while it is shown, else the
    // panel description's default page.
    int32_t ChoosePage() const;

    // The dialog's EntityUI; null without one.
    static EntityUI* Of(const UI::DialogInstance* dialog);

    ComponentEntity* entity;  // the owner when it is an entity, else null
    UI::CheckElement* pinCheck;
    UI::PageElement* pages;
    // The pin state of a window without a pin check.
    bool pinned;
};
