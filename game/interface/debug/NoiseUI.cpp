/*
 * Turns five typed-in numbers into a grey noise picture shown on a dialog. OnCreated builds the
 * drawing chain from the texture through the material instance and the sheet to the image element,
 * then looks up the edits and the button. A press draws two seeds, reads the edits afresh and runs
 * Generate, which rewrites the pixel array and uploads it. The sprite stays the same throughout,
 * since new pictures go into the same texture.
 */
#include "interface/debug/NoiseUI.h"

#include "application/GameLoop.h"
#include "interface/windows/PanelElements.h"

#include "graphics/Material.h"
#include "graphics/MaterialInstance.h"
#include "system/Filename.h"
#include "system/Random.h"
#include "system/String.h"
#include "ui/ButtonElement.h"
#include "ui/EditElement.h"
#include "ui/ImageElement.h"
#include "ui/Sprite.h"
#include "ui/SpriteSheet.h"
#include "utility/PerlinNoise.h"
#include "video/ImageBuffer.h"

#include <algorithm>
#include <cmath>

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(NoiseUI, UI::DialogController);

namespace
{
    // A missing edit or a null text reads as 0, which as scale or gradient makes MakesPicture
    // refuse the set.
    float NoiseEditValue(const UI::EditElement* edit)
    {
        const System::String text = edit != nullptr ? edit->GetText() : System::String();
        return text.Get() != nullptr ? System::String::ToFloat(text.Get()) : 0.0f;
    }
}

NoiseUI::NoiseUI()
    : image(nullptr), material(nullptr), sheet(nullptr), persistenceEdit(nullptr), octavesEdit(nullptr),
      scaleEdit(nullptr), cutOffEdit(nullptr), gradientEdit(nullptr), picture(nullptr), generateButton(nullptr),
      lastXSeed(0), lastYSeed(0)
{
}

NoiseUI::~NoiseUI()
{
    // Users go before what they use: the sheet draws with the material, and the material holds the
    // texture.
    delete sheet;
    delete material;
    delete image;
}

void NoiseUI::OnCreated()
{
    UI::Element* root = _container != nullptr ? _container : (_dialog != nullptr ? _dialog->GetRoot() : nullptr);
    image = new Video::ImageBuffer();
    image->Create(Video::ImageBuffer::ImageType2D, Video::ImageBuffer::UsageStatic,
                  Video::ImageBuffer::FormatA8R8G8B8, 0, ImageSide, ImageSide, Video::ImageBuffer::FilterLinear,
                  Video::ImageBuffer::AddressClamp, Video::ImageBuffer::AddressClamp,
                  Video::ImageBuffer::AddressClamp, nullptr);
    // Upload hands over a bare pointer with the side lengths, so the array must hold a full square
    // before the first call.
    pixels.SetCount(ImageSide * ImageSide);
    for (int32_t i = 0; i < pixels.GetCount(); ++i)
        pixels[i] = Black;
    Upload();

    material = new Graphics::MaterialInstance();
    material->SetMaterial(Object::ExternalPtr<Graphics::Material>{System::Filename(GameLoop::UIMaterialNoBlendPath)});
    material->AddTexture(System::String(L"diffuse"), Object::ExternalPtr<Video::ImageBuffer>(image));
    material->BuildParameters();

    sheet = new UI::SpriteSheet();
    sheet->Set(ImageSide, ImageSide, System::String(), System::String(), false);
    sheet->SetMaterial(material);
    sheet->AddSpriteInfo(System::String(), System::String(), 0, 0, ImageSide, ImageSide);
    // The one sprite spans the whole texture, 0 to 1 both ways.
    sheet->SetSpriteInfo(0, ImageSide, ImageSide, 0.0f, 0.0f, 1.0f, 1.0f);
    picture = PanelElements::Find<UI::ImageElement>(root, ImageName);
    if (picture != nullptr)
        picture->SetSprite(UI::Sprite(sheet, 0));

    persistenceEdit = PanelElements::Find<UI::EditElement>(root, PersistenceName);
    octavesEdit = PanelElements::Find<UI::EditElement>(root, OctavesName);
    scaleEdit = PanelElements::Find<UI::EditElement>(root, ScaleName);
    cutOffEdit = PanelElements::Find<UI::EditElement>(root, CutOffName);
    gradientEdit = PanelElements::Find<UI::EditElement>(root, GradientName);
    generateButton = PanelElements::Find<UI::ButtonElement>(root, GenerateName);
    PanelElements::SetId(generateButton, GenerateId);
}

void NoiseUI::OnElementEvent(UI::Element*, int32_t code, int32_t id, int32_t, int32_t, int32_t, void*)
{
    if (code != UI::ElementEvent::ButtonActivated || id != GenerateId)
        return;
    System::Random random;
    // The y seed is drawn first; swapping these lines would exchange the seeds that a given random
    // sequence yields.
    const int32_t ySeed = random.RandTol(SeedRange);
    const int32_t xSeed = random.RandTol(SeedRange);
    Generate(ReadParameters(), xSeed, ySeed);
}

NoiseUI::Parameters NoiseUI::ReadParameters() const
{
    return Parameters{NoiseEditValue(persistenceEdit), NoiseEditValue(octavesEdit), NoiseEditValue(scaleEdit),
                      NoiseEditValue(cutOffEdit), NoiseEditValue(gradientEdit)};
}

bool NoiseUI::MakesPicture(const Parameters& parameters)
{
    // The comparisons below would let some of these through: a NaN scale is unequal to 0, and an
    // infinite gradient is above 0.
    for (float value : {parameters.persistence, parameters.octaves, parameters.scale, parameters.cutOff,
                        parameters.gradient})
    {
        if (!std::isfinite(value))
            return false;
    }
    // A cut-off below 1 keeps GreyLevel's divisor positive. A negative scale is accepted.
    return parameters.scale != 0.0f && parameters.cutOff < 1.0f && parameters.gradient > 0.0f;
}

int32_t NoiseUI::GreyLevel(float noise, float cutOff, float gradient)
{
    float v = noise * 0.5f + 0.5f - cutOff;
    v = std::max(v, 0.0f) / (1.0f - cutOff);
    // A noise value that is not finite shows black.
    if (!std::isfinite(v))
        return 0;
    // Noise above 1 would otherwise pass full brightness.
    v = std::clamp(v, 0.0f, 1.0f);
    // The whole steps of v x gradient, without turning a product beyond the whole numbers into one.
    const float steps = std::floor(v * gradient);
    // With noise 0.5, cut-off 0.25 and gradient 4, v is 0.5 / 0.75 = 0.667, giving 2 steps of
    // 63.75, so 127. A fractional gradient never reaches white: 2.5 stops at 2 x 102 = 204.
    return static_cast<int32_t>(steps * (255.0f / gradient)) % 256;
}

void NoiseUI::Generate(const Parameters& parameters, int32_t xSeed, int32_t ySeed)
{
    // Recorded before the check, so the seeds change even when the picture comes out black.
    lastXSeed = xSeed;
    lastYSeed = ySeed;
    pixels.SetCount(ImageSide * ImageSide);
    if (!MakesPicture(parameters))
    {
        for (int32_t i = 0; i < pixels.GetCount(); ++i)
            pixels[i] = Black;
        Upload();
        return;
    }
    // Clamping would pass a NaN through, so this relies on the check above.
    const float octaves = std::clamp(parameters.octaves, FewestOctaves, MostOctaves);
    const Utility::PerlinNoise noise(parameters.persistence, octaves, xSeed, ySeed);
    for (int32_t y = 0; y < ImageSide; ++y)
    {
        for (int32_t x = 0; x < ImageSide; ++x)
        {
            const float value = noise.Generate(static_cast<float>(x) / parameters.scale,
                                               static_cast<float>(y) / parameters.scale);
            const uint32_t level = static_cast<uint32_t>(GreyLevel(value, parameters.cutOff, parameters.gradient));
            // The multiplication copies the level into red, green and blue: 127 gives 0xFF7F7F7F.
            // A level above 255 would carry into the neighbouring byte.
            pixels[y * ImageSide + x] = Black | level * GreyStep;
        }
    }
    Upload();
}

void NoiseUI::Upload()
{
    // Before OnCreated there is no texture, and Generate then just fills the array.
    if (image != nullptr)
        image->CopyToTexture(pixels.GetData(), ImageSide, ImageSide);
}
