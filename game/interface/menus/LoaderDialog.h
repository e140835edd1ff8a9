#pragma once

#include "ui/DialogInstance.h"

namespace UI
{
    class Dialog;
    class ImageElement;
    class UserInterface;
}

// The window of the loading screens: it turns its image "loadingImage" by 180 degrees a second of frame time.
class LoaderDialog : public UI::DialogInstance
{
    REFLECTED_TYPE(LoaderDialog);

public:
    static constexpr float DegreesPerSecond = 180.0f;
    static constexpr const wchar_t* ImageName = L"loadingImage";

    // Empty, for the type record.
    LoaderDialog();
    // The window over a loading dialog: no parent, owner or settings.
    LoaderDialog(UI::UserInterface* ui, const UI::Dialog* dialog);
    ~LoaderDialog() override;

    // Finds the image.
    void OnOpened() override;
    // The image's rotation = the angle.
    void OnUpdateLayout() override;
    // The angle grows by 180 degrees a second of the frame time (not wrapped).
    void OnUpdate(const System::Time& time) override;

    UI::ImageElement* GetLoadingImage() const { return loadingImage; }
    float GetAngle() const { return angle; }

private:
    UI::ImageElement* loadingImage;
    float angle;
};
