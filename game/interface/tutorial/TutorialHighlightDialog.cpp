/*
 * Draws attention to a target by laying out a glow and a bobbing arrow around it. OnOpened looks
 * up the parts, OnUpdate gathers the time that drives the bob, and OnUpdateLayout computes the
 * positions afresh from the target's current place. From constructor to destructor each window is
 * also on a static linked list, which lets ForgetEntity find the windows that hold a raw pointer
 * to an entity. Once a window's targets are cleared, its next layout hides the parts.
 */
#include "interface/tutorial/TutorialHighlightDialog.h"

#include "interface/tools/ToolController.h"
#include "interface/tutorial/TutorialPaths.h"
#include "ui/GroupElement.h"
#include "ui/ImageElement.h"
#include "ui/Sprite.h"
#include "ui/UserInterface.h"
#include "video/Device.h"
#include "volume/Rectangle.h"

#include <algorithm>
#include <cmath>
#include <numbers>

REFLECTED_TYPE_DEFINE(TutorialHighlightDialog, UI::DialogInstance);

// Head of the list threaded through nextLive, newest window first; null while no window exists.
// The list does not own its windows.
TutorialHighlightDialog* TutorialHighlightDialog::firstLive = nullptr;

namespace
{
    // The arrow's corners by rotation.
    constexpr int32_t HighlightLowerLeft = 90;
    constexpr int32_t HighlightLowerRight = 180;
    constexpr int32_t HighlightUpperRight = 270;

    // The window's element of the name when it is of the class T; null otherwise.
    template <typename T>
    T* HighlightElement(const UI::DialogInstance& window, const wchar_t* name)
    {
        UI::Element* element = window.FindElement(System::String(name)).Get();
        return element != nullptr && element->IsDerivedFrom(T::TypeId()) ? static_cast<T*>(element) : nullptr;
    }

    void SetHighlightHidden(UI::Element* element, bool hidden)
    {
        SetTutorialElementFlag(element, UI::Element::FlagHidden, hidden);
    }

    // The arrow's corner kept on the screen. The window's group grows to hold what its children reach and is then
    // moved back onto the screen, so an arrow hanging past an edge would carry the glow off its element with it.
    float HighlightOnScreen(float corner, int32_t size, int32_t screen)
    {
        // On a screen 1000 wide, an arrow 64 wide with its corner at 980 is moved to 936, and one
        // at -10 to 0. The inner max keeps the upper bound from falling below the lower one, which
        // std::clamp requires; an arrow larger than the screen sits at 0.
        return std::clamp(corner, 0.0f, static_cast<float>(std::max(0, screen - size)));
    }
}

TutorialHighlightDialog::TutorialHighlightDialog()
    : glowGroup(nullptr), glow(nullptr), arrow(nullptr), arrowRotation(0), targetElement(nullptr),
      targetEntity(nullptr), nextLive(nullptr)
{
    Link();
}

TutorialHighlightDialog::TutorialHighlightDialog(UI::UserInterface* ui, const UI::Dialog* dialog,
                                                 UI::DialogInstance* parent, UI::Element* target,
                                                 int32_t arrowRotation, ComponentEntity* entity)
    : UI::DialogInstance(ui, dialog, parent, nullptr, nullptr, 0), glowGroup(nullptr), glow(nullptr),
      arrow(nullptr), arrowRotation(arrowRotation), targetElement(target), targetEntity(entity), nextLive(nullptr)
{
    Link();
}

TutorialHighlightDialog::~TutorialHighlightDialog()
{
    // Walks the addresses of the links, not the windows, so removing the head needs no special
    // case: in A, B, C, taking out B writes C into A's nextLive. A window left on the list would
    // be visited by ForgetEntity after its destruction.
    for (TutorialHighlightDialog** link = &firstLive; *link != nullptr; link = &(*link)->nextLive)
    {
        if (*link == this)
        {
            *link = nextLive;
            break;
        }
    }
}

void TutorialHighlightDialog::Link()
{
    nextLive = firstLive;
    firstLive = this;
}

void TutorialHighlightDialog::ForgetEntity(ComponentEntity* entity)
{
    // Windows that point at an interface element have a null targetEntity, so a null argument
    // would match and close all of them.
    if (entity == nullptr)
        return;
    for (TutorialHighlightDialog* live = firstLive; live != nullptr; live = live->nextLive)
    {
        if (live->targetEntity != entity)
            continue;
        // Both targets are cleared before the close, so a layout that still runs takes the element
        // path, finds no target and hides the parts without touching the entity.
        live->targetEntity = nullptr;
        live->targetElement = nullptr;
        UI::UserInterface* ui = live->GetUserInterface();
        if (ui != nullptr && (ui->IsDialogOpen(live) || ui->IsDialogQueued(live)))
            ui->CloseDialog(live);
    }
}

float TutorialHighlightDialog::BobOffset(float seconds)
{
    // Gives 0 at 0 s, 8 at 0.5 s, 0 again at 1 s and -8 at 1.5 s.
    return BobAmplitude * std::sin(std::numbers::pi_v<float> * seconds);
}

void TutorialHighlightDialog::OnOpened()
{
    glowGroup = HighlightElement<UI::GroupElement>(*this, L"glowGroup");
    glow = HighlightElement<UI::ImageElement>(*this, L"glow");
    arrow = HighlightElement<UI::ImageElement>(*this, L"arrow");
}

void TutorialHighlightDialog::OnUpdate(const System::Time& time) { elapsed += time; }

void TutorialHighlightDialog::OnUpdateLayout()
{
    if (targetEntity != nullptr)
        PlaceOnEntity();
    else
        PlaceOnElement();
}

void TutorialHighlightDialog::PlaceOnElement()
{
    const Video::Device* device = Video::Device::Get();
    if (targetElement == nullptr || glowGroup == nullptr || glow == nullptr || arrow == nullptr ||
        device == nullptr || _userInterface == nullptr)
    {
        // Nothing to point at any more (a building that left the game): nothing is shown.
        SetHighlightHidden(glowGroup, true);
        SetHighlightHidden(arrow, true);
        return;
    }
    const int32_t left = targetElement->GetLayoutLeft();
    const int32_t top = targetElement->GetLayoutTop();
    const int32_t right = targetElement->GetLayoutRight();
    const int32_t bottom = targetElement->GetLayoutBottom();
    const int32_t w = right - left;
    const int32_t h = bottom - top;
    // The device size is converted with UIScaled so that it can be combined with the element's
    // layout edges below.
    const int32_t screenWidth = _userInterface->UIScaled(device->GetWidth());
    const int32_t screenHeight = _userInterface->UIScaled(device->GetHeight());
    glow->SetWidthHeight(w + 2 * GlowMargin, h + 2 * GlowMargin);
    // The paddings and the glow together fill the screen. For an element 100 wide at left 200 on a
    // screen 1000 wide, the glow is 126 wide, the left padding 187 and the right one 687, which
    // add up to 1000.
    glowGroup->SetPadding(left - GlowMargin, screenWidth - (left - GlowMargin) - (w + 2 * GlowMargin),
                          top - GlowMargin, screenHeight - (top - GlowMargin) - (h + 2 * GlowMargin));
    glowGroup->SetNeedsSizeCalc();

    const float b = BobOffset(elapsed.AsSeconds());
    const float s = static_cast<float>(arrow->GetSprite().Width());
    // Starts from the upper left corner, which the default case keeps. With left 200, top 300, a
    // sprite 64 wide and b at 8, the arrow goes to 144, 244.
    float arrowLeft = static_cast<float>(left) - s + b;
    float arrowTop = static_cast<float>(top) - s + b;
    switch (arrowRotation)
    {
    case HighlightLowerLeft:
        // The sign of b follows the side: it is added at the left and top edges and subtracted at
        // the right and bottom ones, so a positive b moves the arrow towards the element at each
        // corner.
        arrowTop = static_cast<float>(bottom) - b;
        break;
    case HighlightLowerRight:
        arrowLeft = static_cast<float>(right) - b;
        arrowTop = static_cast<float>(bottom) - b;
        break;
    case HighlightUpperRight:
        arrowLeft = static_cast<float>(right) - b;
        break;
    default:
        break;
    }
    // Clamping comes after the bob, so the bob cannot carry the arrow past an edge; at the edge
    // that part of the movement is cut off.
    arrowLeft = HighlightOnScreen(arrowLeft, arrow->GetSprite().Width(), screenWidth);
    arrowTop = HighlightOnScreen(arrowTop, arrow->GetSprite().Height(), screenHeight);
    arrow->SetPadding(static_cast<int32_t>(arrowLeft), 0, static_cast<int32_t>(arrowTop), 0);
    arrow->SetNeedsSizeCalc();
    arrow->SetRotation(static_cast<float>(-arrowRotation));
}

void TutorialHighlightDialog::PlaceOnEntity()
{
    SetHighlightHidden(glowGroup, true);
    if (arrow == nullptr)
        return;
    Volume::Rectangle rect;
    if (!ToolController::GetEntityScreenRect(targetEntity, rect))
    {
        SetHighlightHidden(arrow, true);
        return;
    }
    // An earlier layout may have hidden the arrow for want of a rectangle, so it is shown again
    // here.
    SetHighlightHidden(arrow, false);
    const Math::Vector2 centre = rect.Center();
    const int32_t cx = static_cast<int32_t>(centre.X().AsFloat());
    const int32_t cy = static_cast<int32_t>(centre.Y().AsFloat());
    const int32_t s = arrow->GetSprite().Width();
    const int32_t t = arrow->GetSprite().Height();
    const float b = BobOffset(elapsed.AsSeconds());
    // Centred sideways, with the sprite's lower edge at the centre of the rectangle. For a centre
    // of 500, 300, a 64 by 64 sprite and b at 8, the padding is 468 and 244. The bob is vertical
    // only.
    arrow->SetPadding(cx - (s >> 1), 0, static_cast<int32_t>(static_cast<float>(cy - t) + b), 0);
    arrow->SetNeedsSizeCalc();
    arrow->SetRotation(static_cast<float>(-arrowRotation));
}
