#pragma once

#include "collection/Array.h"
#include "ui/DialogController.h"

#include <cstdint>

namespace Graphics
{
    class MaterialInstance;
}

namespace UI
{
    class ButtonElement;
    class EditElement;
    class ImageElement;
    class SpriteSheet;
}

namespace Video
{
    class ImageBuffer;
}

// The developer's noise panel: previews the value noise of typed-in parameters (persistence, octaves, scale,
// cut-off and gradient) as a 256 x 256 grey picture. The panel owns the picture's texture, the material instance
// that draws it and a one-sprite sheet over it, which its "noiseImage" shows; the picture starts black.
//
// A pixel's grey level: v = noise(x / scale, y / scale) x 0.5 + 0.5 - cut-off, then max(v, 0) / (1 - cut-off) held
// within 0 to 1, quantised to gradient steps: int(floor(v x gradient) x (255 / gradient)) mod 256. A scale of 0, a
// cut-off of 1 or more, a gradient not above 0 or a parameter that is not finite gives a black picture, and the
// octaves are held within 1 to 24, so that no non-finite value is turned into a whole number and the noise's octave
// loop stays short.
class NoiseUI : public UI::DialogController
{
    REFLECTED_TYPE(NoiseUI);

public:
    static constexpr int32_t GenerateId = 1000;
    static constexpr int32_t ImageSide = 256;
    static constexpr uint32_t Black = 0xFF000000;
    static constexpr uint32_t GreyStep = 0x010101;
    static constexpr float FewestOctaves = 1.0f;
    static constexpr float MostOctaves = 24.0f;
    static constexpr int32_t SeedRange = 0x7FFFFFF;
    static constexpr const wchar_t* ImageName = L"noiseImage";
    static constexpr const wchar_t* GenerateName = L"buttonGenerate";
    static constexpr const wchar_t* PersistenceName = L"noisePersistance";
    static constexpr const wchar_t* OctavesName = L"noiseOctaves";
    static constexpr const wchar_t* ScaleName = L"noiseScale";
    static constexpr const wchar_t* CutOffName = L"noiseCutOff";
    static constexpr const wchar_t* GradientName = L"noiseGradient";

    // The parameters of one picture.
    struct Parameters
    {
        float persistence;
        float octaves;
        float scale;
        float cutOff;
        float gradient;
    };

    // Nothing made, no elements.
    NoiseUI();
    // Deletes the sheet, the material instance and the texture, in that order.
    ~NoiseUI() override;

    // Nothing is saved.
    void Persist(IO::Stream&) override {}
    // Makes the black texture, its material instance of "Material/UI/UIMaterialNoBlend.rsc" and the sheet, gives
    // "noiseImage" the sprite and finds the five edits and the button (id 1000).
    void OnCreated() override;
    // The button generates a picture from the edits' texts.
    void OnElementEvent(UI::Element* element, int32_t code, int32_t id, int32_t a, int32_t b, int32_t c,
                        void* data) override;

    // The parameters read from the five edits (a missing one reads 0).
    Parameters ReadParameters() const;
    // Fills the pixels with the noise of the parameters and the seeds and copies them into the texture.
    void Generate(const Parameters& parameters, int32_t xSeed, int32_t ySeed);
    // Whether the parameters make a picture at all (see above).
    static bool MakesPicture(const Parameters& parameters);
    // The grey level of a noise value.
    static int32_t GreyLevel(float noise, float cutOff, float gradient);

    Video::ImageBuffer* image;
    Graphics::MaterialInstance* material;
    UI::SpriteSheet* sheet;
    UI::EditElement* persistenceEdit;
    UI::EditElement* octavesEdit;
    UI::EditElement* scaleEdit;
    UI::EditElement* cutOffEdit;
    UI::EditElement* gradientEdit;
    UI::ImageElement* picture;
    UI::ButtonElement* generateButton;
    // The picture's pixels, row by row, 0xAARRGGBB.
    Collection::Array<uint32_t> pixels;
    // The seeds of the last picture generated.
    int32_t lastXSeed;
    int32_t lastYSeed;

private:
    void Upload();
};
