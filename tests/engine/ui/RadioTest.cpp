// Radio groups: clicks through the scripted mouse check one box and report it, a second click clears the choice;
// SetActiveRadio checks silently; the check boxes are found depth first, again on every search; the stored form.
#include "engine/ui/ChoiceFixture.h"

#include "resource-writer/ArrangementDescriptionWriter.h"
#include "resource-writer/ButtonDescriptionWriter.h"
#include "resource-writer/ChoiceDescriptionWriter.h"
#include "ui/CheckElement.h"
#include "ui/RadioDescription.h"
#include "ui/RadioElement.h"

#include <gtest/gtest.h>

using ChoiceFixture::EventsOf;
using UI::RadioElement;

namespace
{
    using RadioEvents = std::vector<std::string>;

    struct RadioGroups : ChoiceFixture::ChoiceFiles
    {
        // A radio group holding a vertical ribbon of three 40 x 20 check boxes (box i at y = 20 i) and a plain box;
        // box i gets the element id 100 + i. Named "radio"; null when it could not be made.
        RadioElement* OpenGroup(int32_t initialRadio)
        {
            ResourceWriter::CheckFields check;
            for (int32_t state = 0; state < UI::ButtonElement::StateCount; ++state)
                check.button.slots[state] = Box(40, 20);
            check.button.element.alignment = UI::ElementDescription::AlignTopLeft;
            EXPECT_TRUE(ResourceWriter::WriteCheckDescription(CompiledFile(L"Radios\\Check.rsc"), check));
            ResourceWriter::RibbonFields ribbon;
            ribbon.vertical = true;
            ribbon.element.alignment = UI::ElementDescription::AlignTopLeft;
            for (int32_t i = 0; i < 3; ++i)
                ribbon.items.Add(System::Filename(L"Radios\\Check.rsc:resource"));
            EXPECT_TRUE(ResourceWriter::WriteRibbonDescription(CompiledFile(L"Radios\\Ribbon.rsc"), ribbon));
            ResourceWriter::RadioFields radio;
            radio.group.element.alignment = UI::ElementDescription::AlignTopLeft;
            radio.group.children.Add(System::Filename(L"Radios\\Ribbon.rsc:resource"));
            radio.group.children.Add(Box(10, 10));
            radio.initialRadio = initialRadio;
            EXPECT_TRUE(ResourceWriter::WriteRadioDescription(CompiledFile(L"Radios\\Radio.rsc"), radio));
            std::unique_ptr<UI::Element> made = Make<UI::RadioDescription>(L"Radios\\Radio.rsc");
            if (made == nullptr || made->Type() != RadioElement::TypeId())
                return nullptr;
            auto* group = static_cast<RadioElement*>(made.release());
            group->SetName(System::String(L"radio"));
            for (int32_t i = 0; i < group->GetCheckBoxCount(); ++i)
                group->GetCheckBox(i)->SetElementId(100 + i);
            Open(group);
            return group;
        }

        static std::string Checked(const RadioElement& group)
        {
            std::string checked;
            for (int32_t i = 0; i < group.GetCheckBoxCount(); ++i)
                checked += group.GetCheckBox(i)->IsChecked() ? "1" : "0";
            return checked;
        }
    };
}

// Clicking box 1 checks it alone and queues RadioChanged with its element id; clicking box 2 moves the choice;
// clicking the checked box again unchecks it and reports -1; a click beside the boxes changes nothing.
TEST_F(RadioGroups, ClicksCheckOneBoxAndReportIt)
{
    RadioElement* group = OpenGroup(0);
    ASSERT_NE(nullptr, group);
    ASSERT_EQ(3, group->GetCheckBoxCount());
    EXPECT_EQ(0, group->GetActiveRadio());
    EXPECT_EQ("100", Checked(*group));

    EXPECT_EQ((RadioEvents{"radio Radio(10,30,101)"}), EventsOf(Click(10, 30), "radio "));
    EXPECT_EQ(1, group->GetActiveRadio());
    EXPECT_EQ("010", Checked(*group));

    EXPECT_EQ((RadioEvents{"radio Radio(15,50,102)"}), EventsOf(Click(15, 50), "radio "));
    EXPECT_EQ("001", Checked(*group));

    EXPECT_EQ((RadioEvents{"radio Radio(15,50,-1)"}), EventsOf(Click(15, 50), "radio "));
    EXPECT_EQ(RadioElement::NoRadio, group->GetActiveRadio());
    EXPECT_EQ("000", Checked(*group));

    EXPECT_EQ(RadioEvents{}, EventsOf(Click(200, 200), "radio "));
    EXPECT_EQ(RadioElement::NoRadio, group->GetActiveRadio());
}

// SetActiveRadio checks the box at the index and unchecks the others without any event; -1 unchecks all; an
// index past the boxes is stored and checks none.
TEST_F(RadioGroups, SetActiveRadioChecksSilently)
{
    RadioElement* group = OpenGroup(RadioElement::NoRadio);
    ASSERT_NE(nullptr, group);
    EXPECT_EQ("000", Checked(*group));
    Step(200, 200, false);
    group->SetActiveRadio(2);
    EXPECT_EQ("001", Checked(*group));
    EXPECT_EQ(RadioEvents{}, EventsOf(Step(200, 200, false), "radio "));
    group->SetActiveRadio(-1);
    EXPECT_EQ("000", Checked(*group));
    group->SetActiveRadio(7);
    EXPECT_EQ(7, group->GetActiveRadio());
    EXPECT_EQ("000", Checked(*group));
    EXPECT_EQ(RadioEvents{}, EventsOf(Step(200, 200, false), "radio "));
}

// The search appends: a second FindCheckBoxes lists every box again, in the same order.
TEST_F(RadioGroups, ASecondSearchListsEveryBoxAgain)
{
    RadioElement* group = OpenGroup(1);
    ASSERT_NE(nullptr, group);
    group->FindCheckBoxes();
    ASSERT_EQ(6, group->GetCheckBoxCount());
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(group->GetCheckBox(i), group->GetCheckBox(i + 3));
    EXPECT_EQ(group->GetCheckBox(2), group->FindElementType(UI::CheckElement::TypeId())->GetParent()->Child(2));

    // A copy shares the boxes of the group it was copied from.
    const RadioElement copy(*group);
    EXPECT_EQ(6, copy.GetCheckBoxCount());
    EXPECT_EQ(group->GetCheckBox(0), copy.GetCheckBox(0));
    EXPECT_EQ(1, copy.GetActiveRadio());
}

// The stored form reads back as written; every truncation fails; damaged files are refused or make a group.
TEST_F(RadioGroups, StoredFormAndDamagedFiles)
{
    ResourceWriter::RadioFields fields;
    fields.group.children.Add(Box(10, 10));
    fields.initialRadio = 3;
    ASSERT_TRUE(ResourceWriter::WriteRadioDescription(CompiledFile(L"Radios\\Stored.rsc"), fields));
    const auto* description = Object::ExternalPtr<UI::RadioDescription>(System::Filename(L"Radios\\Stored.rsc")).Get();
    ASSERT_NE(nullptr, description);
    EXPECT_EQ(0x1104, description->GetFileVersion());
    EXPECT_EQ(3, description->GetInitialActiveRadio());
    const InterfaceFixture::Bytes stored =
        InterfaceFixture::Data([&](IO::Stream& stream) { ResourceWriter::WriteRadioDescriptionData(stream, fields); });
    EXPECT_EQ(stored, InterfaceFixture::Saved(*const_cast<UI::RadioDescription*>(description)));
    for (size_t length = 0; length < stored.size(); ++length)
    {
        UI::RadioDescription read;
        EXPECT_FALSE(InterfaceFixture::Read(
            read, InterfaceFixture::Bytes(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(length))))
            << length;
    }
    const UI::Dialog dialog;
    const int32_t loaded = InterfaceFixture::ResourceFiles::LoadMutations<UI::RadioDescription>(
        CompiledFile(L"Radios\\Stored.rsc"), stored.size(), 120, [&](UI::RadioDescription& read) {
            std::unique_ptr<UI::Element> element(read.CreateInstance(&dialog));
            ASSERT_NE(nullptr, element);
            element->ComputeLayout(0, 0, 100, 100);
            element->Update(System::Time(), &ui, nullptr, ElementFixture::State(5, 5, "l"));
        });
    EXPECT_LT(loaded, 120);
}
