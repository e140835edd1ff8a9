// The building panels as the build put them into the shipped windows (bin\WinData): every building's window holds
// the workers, the storage's fill and the removal's panels, each with all of its elements.
#include "game/application/ShippedDataGameLoop.h"

#include "entity/ComponentDescription.h"
#include "entity/UIComponent.h"
#include "interface/windows/BarPanels.h"
#include "interface/windows/DestroyUI.h"
#include "interface/windows/WorkPlaceUI.h"
#include "ui/DialogInstance.h"
#include "ui/UserInterface.h"

#include <gtest/gtest.h>

namespace
{
    using ShippedPanels = ShippedDataGameLoop;
}

TEST_F(ShippedPanels, EveryBuildingsWindowHoldsItsPanelsWhole)
{
    const TestLoadBit testLoadBit;
    UI::UserInterface ui;
    for (const wchar_t* path : {L"Game/Building/StorageYard.rsc", L"Game/Building/Toolmaker.rsc",
                                L"Game/Building/CropField.rsc", L"Game/Building/House.rsc"})
    {
        SCOPED_TRACE(testing::Message() << std::wstring(path));
        const Object::ExternalPtr<ComponentDescription> type(Object::ExternalPtr<ComponentDescription>::Cast(
            Object::ExternalFactory::Get()->FindOrLoad(System::Filename(path))));
        ASSERT_FALSE(type.IsNull());
        const UIDescription* panel = type->GetDescription<UIDescription>();
        ASSERT_NE(nullptr, panel);
        UI::DialogInstance window(&ui, panel->panelDialog.Get(), nullptr, type.Get(), nullptr, 0);

        const WorkPlaceUI* workers = static_cast<const WorkPlaceUI*>(window.GetController(WorkPlaceUI::TypeId()));
        ASSERT_NE(nullptr, workers);
        EXPECT_NE(nullptr, workers->countLabel);
        EXPECT_NE(nullptr, workers->maxCount);
        EXPECT_NE(nullptr, workers->workerUp);
        EXPECT_NE(nullptr, workers->workerDown);
        EXPECT_NE(nullptr, workers->jobUp);
        EXPECT_NE(nullptr, workers->jobDown);
        const UI::Element* next = window.FindElement(System::String(L"workPlaceButton")).Get();
        ASSERT_NE(nullptr, next);
        EXPECT_EQ(WorkPlaceUI::NextWorkerId, next->GetElementId());

        const StorageCapacityUI* fill =
            static_cast<const StorageCapacityUI*>(window.GetController(StorageCapacityUI::TypeId()));
        ASSERT_NE(nullptr, fill);
        EXPECT_NE(nullptr, fill->bar);

        const DestroyUI* removal = static_cast<const DestroyUI*>(window.GetController(DestroyUI::TypeId()));
        ASSERT_NE(nullptr, removal);
        for (const void* element :
             {static_cast<const void*>(removal->progressRemove), static_cast<const void*>(removal->progressDestruct),
              static_cast<const void*>(removal->textRemove), static_cast<const void*>(removal->textUpgrade),
              static_cast<const void*>(removal->textDamage), static_cast<const void*>(removal->textFixing),
              static_cast<const void*>(removal->buttonReclaim), static_cast<const void*>(removal->buttonRebuild),
              static_cast<const void*>(removal->buttonDestroy)})
            EXPECT_NE(nullptr, element);
    }
}
