// Sliders: presses beside the thumb, dragging the thumb with its zone, the clamp, the value child's place and
// value, drawing, and the description's stored form. Sliders are updated on their own with a real user interface
// that queues their events for a logging dialog and plays its sounds into a scene.
#include "engine/ui/NumberFixture.h"

#include "audio/Scene.h"
#include "audio/SoundEffect.h"
#include "resource-writer/ElementDescriptionWriter.h"
#include "resource-writer/NumberDescriptionWriter.h"
#include "ui/BorderElement.h"
#include "ui/NumberElement.h"
#include "ui/SliderDescription.h"
#include "ui/SliderElement.h"
#include "ui/UserInterface.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

using ElementFixture::State;
using NumberFixture::ProbeElement;
using UI::SliderElement;

namespace
{
    using SliderHappened = std::vector<std::string>;
    using Quad = NumberFixture::Files::Quad;

    // Track pieces 8 x 4, thumb 20 x 10 (under the pointer 22 x 11), range 0 to 1 in 10 steps, value 0.25.
    ResourceWriter::SliderFields SliderPieces()
    {
        ResourceWriter::SliderFields fields;
        fields.sheet = System::Filename(NumberFixture::SheetResource);
        const wchar_t* const names[SliderElement::PieceCount] = {L"track", L"track", L"track", L"thumb",
                                                                 L"thumbHover"};
        for (int32_t k = 0; k < SliderElement::PieceCount; ++k)
            fields.names[k] = System::String(names[k]);
        fields.element.alignment = UI::ElementDescription::AlignTopLeft;
        return fields;
    }

    struct Sliders : NumberFixture::Files
    {
        void SetUp() override
        {
            Files::SetUp();
            ui.SetAudioScene(&scene);
            ui.SetSound(UI::UserInterface::SoundButtonPressed, Object::ExternalPtr<Audio::SoundEffect>(&pressedSound));
            ui.SetSound(UI::UserInterface::SoundButtonActivated, Object::ExternalPtr<Audio::SoundEffect>(&clickSound));
            ui.SetClipRegion(-1000, -1000, 1000, 1000);
        }

        // The slider laid out in (0, 0)-(200, 40): its layout runs from x 0 to 200, the thumb's travel is 180 less
        // twice the inset; a probe child of the size given replaces the empty value child.
        std::unique_ptr<SliderElement> MakeSlider(const ResourceWriter::SliderFields& fields, int32_t childWidth = 0,
                                                  int32_t childHeight = 0)
        {
            std::unique_ptr<SliderElement> slider = NumberFixture::Make<SliderElement, UI::SliderDescription>(
                fields, &ResourceWriter::WriteSliderDescriptionData, 0, 0, 200, 40);
            if (slider == nullptr)
                return nullptr;
            slider->SetName(System::String(L"slider"));
            if (childWidth > 0)
            {
                slider->RemoveChildren();
                slider->AddChild(new ProbeElement(childWidth, childHeight));
            }
            slider->ComputeLayout(0, 0, 200, 40);
            return slider;
        }

        // One update of the slider: its events and the sounds played ("sound 4", "sound 5"), in that order.
        SliderHappened Step(SliderElement& slider, const UI::Element::UpdateState& state)
        {
            slider.Update(System::Time(), &ui, &dialog, state);
            ui.UpdateEvents();
            SliderHappened happened = dialog.events;
            dialog.events.clear();
            for (int32_t slot = 0; slot < Audio::Scene::EffectCount; ++slot)
            {
                const Audio::SoundEffect* played = scene.GetEffect(slot).effect.Get();
                if (played == &pressedSound)
                    happened.push_back("sound 4");
                else if (played == &clickSound)
                    happened.push_back("sound 5");
            }
            scene.StopAll();
            return happened;
        }

        UI::UserInterface ui;
        Audio::Scene scene;
        Audio::SoundEffect pressedSound;
        Audio::SoundEffect clickSound;
        ElementFixture::LoggingDialog dialog{&ui, static_cast<UI::Element*>(nullptr), nullptr, nullptr, nullptr, 0};
    };
}

// A press right of the thumb steps up by a tenth of the range with one event and the press sound, left of it down;
// a press in the thumb's columns below it does nothing. Steps 0 jump to the ends; an empty range keeps its value but
// still reports the press. Disabling changes nothing.
TEST_F(Sliders, PressesBesideTheThumbStep)
{
    std::unique_ptr<SliderElement> slider = MakeSlider(SliderPieces(), 30, 20);
    ASSERT_NE(nullptr, slider);
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    slider->GetSliderBounds(left, top, right, bottom);
    EXPECT_EQ(45, left);
    EXPECT_EQ(65, right);
    EXPECT_EQ(10, bottom);

    EXPECT_EQ(SliderHappened({"slider Slider(100,5,0)", "sound 4"}), Step(*slider, State(100, 5, "L")));
    EXPECT_FLOAT_EQ(0.35f, slider->GetCurrentValue());
    slider->SetCurrentValue(0.25f);
    EXPECT_EQ(SliderHappened({"slider Slider(10,5,0)", "sound 4"}), Step(*slider, State(10, 5, "L")));
    EXPECT_FLOAT_EQ(0.15f, slider->GetCurrentValue());
    slider->SetCurrentValue(0.25f);
    EXPECT_EQ(SliderHappened(), Step(*slider, State(50, 15, "L"))) << "below the thumb";
    EXPECT_EQ(0.25f, slider->GetCurrentValue());

    slider->Enable(false);
    EXPECT_EQ(SliderHappened({"slider Slider(100,5,0)", "sound 4"}), Step(*slider, State(100, 5, "L")));
    EXPECT_FLOAT_EQ(0.35f, slider->GetCurrentValue()) << "disabled sliders answer as before";

    ResourceWriter::SliderFields fields = SliderPieces();
    fields.steps = 0;
    std::unique_ptr<SliderElement> jumping = MakeSlider(fields);
    ASSERT_NE(nullptr, jumping);
    Step(*jumping, State(150, 5, "L"));
    EXPECT_EQ(1.0f, jumping->GetCurrentValue());
    Step(*jumping, State(5, 5, "L"));
    EXPECT_EQ(0.0f, jumping->GetCurrentValue());

    fields = SliderPieces();
    fields.minimum = 0.5f;
    fields.maximum = 0.5f;
    fields.thumbInset = 3;
    std::unique_ptr<SliderElement> empty = MakeSlider(fields);
    ASSERT_NE(nullptr, empty);
    empty->GetSliderBounds(left, top, right, bottom);
    EXPECT_EQ(3, left) << "an empty range keeps the thumb at the left end";
    EXPECT_EQ(SliderHappened({"slider Slider(100,5,0)", "sound 4"}), Step(*empty, State(100, 5, "L")));
    EXPECT_EQ(0.5f, empty->GetCurrentValue());
    EXPECT_EQ(SliderHappened({"sound 4"}), Step(*empty, State(10, 5, "L")));
    EXPECT_EQ(SliderHappened(), Step(*empty, State(100, 5, "H", -90)));
    EXPECT_EQ(0.5f, empty->GetCurrentValue()) << "drags change nothing";
    fields.steps = 0;
    std::unique_ptr<SliderElement> emptyJumping = MakeSlider(fields);
    ASSERT_NE(nullptr, emptyJumping);
    Step(*emptyJumping, State(100, 5, "L"));
    EXPECT_EQ(0.5f, emptyJumping->GetCurrentValue()) << "0 / 0 gives NaN, which the clamp turns into the minimum";
}

// A press on the thumb starts a drag (press sound, no event); the value follows the pointer's offset since the press
// at the thumb's scale, one event per change; 33 units outside the slider shows the start value, coming back resumes;
// a release inside ends the drag with the click sound, one outside leaves it armed. No travel: no drag.
TEST_F(Sliders, DraggingTheThumb)
{
    ResourceWriter::SliderFields fields = SliderPieces();
    fields.minimum = 0.0f;
    std::unique_ptr<SliderElement> slider = MakeSlider(fields);
    ASSERT_NE(nullptr, slider);
    slider->SetCurrentValue(0.0f);
    ASSERT_EQ(180, slider->GetTravel());

    EXPECT_EQ(SliderHappened({"sound 4"}), Step(*slider, State(10, 5, "L")));
    EXPECT_TRUE(slider->IsThumbHovered());
    EXPECT_EQ(SliderHappened({"slider Slider(100,5,0)"}), Step(*slider, State(100, 5, "H", -90)));
    EXPECT_EQ(0.5f, slider->GetCurrentValue());
    EXPECT_FALSE(slider->IsThumbHovered()) << "the thumb is found where the value stood before the update";
    EXPECT_EQ(SliderHappened(), Step(*slider, State(100, 5, "H", -90))) << "no change, no event";
    EXPECT_EQ(SliderHappened({"slider Slider(190,5,0)"}), Step(*slider, State(190, 5, "H", -180)));
    EXPECT_EQ(1.0f, slider->GetCurrentValue()) << "the full travel moves by the whole range";

    EXPECT_EQ(SliderHappened(), Step(*slider, State(233, 5, "H", -223)));
    EXPECT_EQ(0.0f, slider->GetCurrentValue()) << "33 outside: the start value";
    EXPECT_EQ(SliderHappened(), Step(*slider, State(10, 43, "l")));
    EXPECT_EQ(0.0f, slider->GetCurrentValue()) << "released outside the zone: still armed";
    EXPECT_EQ(SliderHappened({"slider Slider(55,5,0)"}), Step(*slider, State(55, 5, "H", -45)));
    EXPECT_EQ(0.25f, slider->GetCurrentValue()) << "back in the zone the drag resumes from the start value";
    EXPECT_EQ(SliderHappened({"sound 5"}), Step(*slider, State(55, 5, "l")));
    EXPECT_EQ(SliderHappened(), Step(*slider, State(150, 5, "H", -95)));
    EXPECT_EQ(0.25f, slider->GetCurrentValue()) << "the drag ended";

    fields.thumbInset = 90;  // 200 - 2 x (10 + 90): no travel
    std::unique_ptr<SliderElement> stuck = MakeSlider(fields);
    ASSERT_NE(nullptr, stuck);
    ASSERT_EQ(0, stuck->GetTravel());
    EXPECT_EQ(SliderHappened({"sound 4"}), Step(*stuck, State(100, 5, "L")));
    EXPECT_EQ(SliderHappened(), Step(*stuck, State(60, 5, "H", 30)));
    EXPECT_EQ(0.25f, stuck->GetCurrentValue());
}

// Values set outside the range are stored and clamped by the next update; a NaN becomes the minimum.
TEST_F(Sliders, TheUpdateClampsTheValue)
{
    std::unique_ptr<SliderElement> slider = MakeSlider(SliderPieces());
    ASSERT_NE(nullptr, slider);
    slider->SetCurrentValue(5.0f);
    EXPECT_EQ(5.0f, slider->GetCurrentValue());
    Step(*slider, State(-1, -1));
    EXPECT_EQ(1.0f, slider->GetCurrentValue());
    slider->SetCurrentValue(-5.0f);
    Step(*slider, State(-1, -1));
    EXPECT_EQ(0.0f, slider->GetCurrentValue());
    slider->SetMinimumValue(0.5f);
    slider->SetCurrentValue(std::numeric_limits<float>::quiet_NaN());
    Step(*slider, State(-1, -1));
    EXPECT_EQ(0.5f, slider->GetCurrentValue());
}

// The value child sits one inset right of the thumb, or touching its left side near the right end, from the track
// offset down; a whole-number child shows the value truncated toward zero, a fractional one the value itself.
TEST_F(Sliders, TheValueChildFollowsTheThumb)
{
    ResourceWriter::SliderFields fields = SliderPieces();
    fields.thumbInset = 2;
    fields.trackOffset = 3;
    fields.element.flags = UI::Element::FlagFillHeight;  // 40 high, so that the child has room below the offset
    std::unique_ptr<SliderElement> slider = MakeSlider(fields, 20, 12);
    ASSERT_NE(nullptr, slider);
    const UI::Element* child = slider->Child(SliderElement::SlotValue);
    EXPECT_EQ(12, slider->GetLayoutHeight());
    EXPECT_EQ(40, slider->GetLayoutBottom());
    EXPECT_EQ(46 + 20 + 2, child->GetLayoutLeft());  // thumb at 2 + trunc(176 x 0.25)
    EXPECT_EQ(3, child->GetLayoutTop());
    slider->SetCurrentValue(0.8f);  // thumb at 2 + 140; 142 + 20 + 20 < 200
    slider->ComputeLayout(0, 0, 200, 40);
    EXPECT_EQ(142 + 20 + 2, child->GetLayoutLeft());
    slider->SetCurrentValue(0.9f);  // thumb at 2 + 158; 160 + 40 = 200
    slider->ComputeLayout(0, 0, 200, 40);
    EXPECT_EQ(160 - 20, child->GetLayoutLeft());

    fields.minimum = -1.0f;
    fields.element.flags = 0;
    std::unique_ptr<SliderElement> numbered = MakeSlider(fields);
    ASSERT_NE(nullptr, numbered);
    auto* number = new UI::NumberElement();
    numbered->RemoveChildren();
    numbered->AddChild(number);
    number->SetValue(9);
    for (float value : {0.99f, -0.5f, -0.99f})
    {
        numbered->SetCurrentValue(value);
        Step(*numbered, State(-1, -1));
        EXPECT_EQ(0, number->GetIntValue()) << value;
        EXPECT_EQ(UI::NumberDescription::NumberInteger, number->GetNumberType());
    }
    number->SetValue(0.0f);
    numbered->SetCurrentValue(0.75f);
    Step(*numbered, State(-1, -1));
    EXPECT_EQ(0.75f, number->GetFloatValue());

    numbered->SetParameter(0, System::String(L"x"));  // a number child takes no parameters: nothing happens
    SliderElement bare;
    bare.SetParameter(0, System::String(L"x"));
}

// The track at the track offset, its middle stretched, the thumb at the top (the hover thumb under the pointer), all
// in the element's colour with the alpha halved when dimmed; the value child with the same alpha. Enable does not
// change the drawing.
TEST_F(Sliders, DrawsTheTrackAndTheThumb)
{
    ResourceWriter::SliderFields fields = SliderPieces();
    fields.trackOffset = 3;
    fields.element.color = 0x80FFFFFF;
    std::unique_ptr<SliderElement> slider = MakeSlider(fields, 20, 12);
    ASSERT_NE(nullptr, slider);
    auto* child = static_cast<ProbeElement*>(slider->Child(SliderElement::SlotValue));
    auto quads = [](uint32_t color, bool hover) {
        return std::vector<Quad>{{{0, 3, 8, 7}, color},
                                 {{8, 3, 192, 7}, color},
                                 {{192, 3, 200, 7}, color},
                                 {hover ? SpriteFixture::Box{45, 0, 67, 11} : SpriteFixture::Box{45, 0, 65, 10}, color}};
    };
    EXPECT_EQ(quads(0x64FFFFFF, false), DrawnQuads(*slider, 200));
    EXPECT_EQ(200, child->drawnAlpha);
    slider->Enable(false);
    EXPECT_EQ(quads(0x64FFFFFF, false), DrawnQuads(*slider, 200));
    slider->SetFlagsOnOff(UI::Element::FlagDimmed, 0);
    EXPECT_EQ(quads(0x32FFFFFF, false), DrawnQuads(*slider, 200));
    EXPECT_EQ(100, child->drawnAlpha);
    Step(*slider, State(50, 5));
    EXPECT_EQ(quads(0x32FFFFFF, true), DrawnQuads(*slider, 200));
}

// The stored block; the slider made from it with its value child; damaged files.
TEST_F(Sliders, TheDescriptionStoresItsBlock)
{
    ResourceWriter::BorderFields child;
    child.sheet = System::Filename(NumberFixture::SheetResource);
    child.names[UI::BorderElement::PieceCenter] = System::String(L"thumb");
    ASSERT_TRUE(ResourceWriter::WriteBorderDescription(CompiledFile(L"Parts\\Value.rsc"), child));
    ResourceWriter::SliderFields fields = SliderPieces();
    fields.valueChild = System::Filename(L"Parts\\Value.rsc:resource");
    fields.trackOffset = 4;
    fields.thumbInset = 5;
    fields.minimum = -2.0f;
    fields.maximum = 6.0f;
    fields.steps = 4;
    ASSERT_TRUE(ResourceWriter::WriteSliderDescription(CompiledFile(L"Dialog\\Slider.rsc"), fields));
    auto* description = const_cast<UI::SliderDescription*>(Load<UI::SliderDescription>(L"Dialog\\Slider.rsc"));
    ASSERT_NE(nullptr, description);
    EXPECT_EQ(0x304, description->GetFileVersion());
    const InterfaceFixture::Bytes bytes =
        InterfaceFixture::Data([&](IO::Stream& stream) { ResourceWriter::WriteSliderDescriptionData(stream, fields); });
    EXPECT_EQ(bytes, InterfaceFixture::Saved(*description));

    std::unique_ptr<UI::Element> made(description->CreateInstance(nullptr));
    ASSERT_TRUE(made != nullptr && made->Type() == SliderElement::TypeId());
    const auto& slider = static_cast<const SliderElement&>(*made);
    EXPECT_EQ(4, slider.GetTrackOffset());
    EXPECT_EQ(5, slider.GetThumbInset());
    EXPECT_EQ(-2.0f, slider.GetMinimumValue());
    EXPECT_EQ(6.0f, slider.GetMaximumValue());
    EXPECT_EQ(4, slider.GetSteps());
    EXPECT_EQ(0.25f, slider.GetCurrentValue());
    EXPECT_EQ(PieceSprite(L"thumbHover"), slider.GetSprite(SliderElement::PieceThumbHover));
    ASSERT_EQ(1, slider.ChildCount());
    ASSERT_NE(nullptr, slider.Child(0));
    EXPECT_EQ(UI::BorderElement::TypeId(), slider.Child(0)->Type());

    std::unique_ptr<SliderElement> childless = MakeSlider(SliderPieces());
    ASSERT_NE(nullptr, childless);
    ASSERT_EQ(1, childless->ChildCount()) << "the slot is kept empty";
    EXPECT_EQ(nullptr, childless->Child(0));

    NumberFixture::ExpectTruncationsRefused<UI::SliderDescription>(bytes);
    const int32_t loaded = InterfaceFixture::ResourceFiles::LoadMutations<UI::SliderDescription>(
        CompiledFile(L"Dialog\\Slider.rsc"), bytes.size(), 40, [&](UI::SliderDescription& damaged) {
            std::unique_ptr<UI::Element> element(damaged.CreateInstance(nullptr));
            ASSERT_NE(nullptr, element);
            element->ComputeLayout(0, 0, 40, 40);
            Step(static_cast<SliderElement&>(*element), State(20, 5, "L"));
            Drawn(*element, 255);
        });
    EXPECT_LT(loaded, 40);
}
