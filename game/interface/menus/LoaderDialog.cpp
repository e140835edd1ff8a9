/*
 * Spins a loading image: OnUpdate adds frame time to an angle and OnUpdateLayout applies it to the
 * image that OnOpened looked up.
 */
#include "interface/menus/LoaderDialog.h"

#include "system/String.h"
#include "system/Time.h"
#include "ui/ImageElement.h"

REFLECTED_TYPE_DEFINE(LoaderDialog, UI::DialogInstance);

LoaderDialog::LoaderDialog() : loadingImage(nullptr), angle(0.0f) {}

LoaderDialog::LoaderDialog(UI::UserInterface* ui, const UI::Dialog* dialog)
    : DialogInstance(ui, dialog, nullptr, nullptr, nullptr, 0), loadingImage(nullptr), angle(0.0f)
{
}

LoaderDialog::~LoaderDialog() {}

void LoaderDialog::OnOpened()
{
    DialogInstance::OnOpened();
    Object::InternalPtr<UI::ImageElement> image(FindElement(System::String(ImageName)));
    loadingImage = image.Get();
}

void LoaderDialog::OnUpdateLayout()
{
    DialogInstance::OnUpdateLayout();
    // The pointer is null until OnOpened has run and may stay null afterwards; the angle grows
    // regardless.
    if (loadingImage != nullptr)
        loadingImage->SetRotation(angle);
}

void LoaderDialog::OnUpdate(const System::Time& time)
{
    DialogInstance::OnUpdate(time);
    // A frame of half a second adds 90 degrees.
    angle += time.AsSeconds() * DegreesPerSecond;
}
