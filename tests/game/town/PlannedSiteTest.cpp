// A building placed on the map of the data the build made, as the player meets it before its builders come: every
// kind the placement tool places shows its site from the moment it is placed (its ground half seen while nothing of
// the building shows, whole once the builders start), and the site's construction page names each material and the
// work on a row of its own.
#include "game/town/TownScenario.h"

#include "economy/BuildComponent.h"
#include "economy/StorageComponent.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/DecalComponent.h"
#include "entity/EntityManager.h"
#include "entity/ModelComponent.h"
#include "entity/StateMachine.h"
#include "entity/StateMachineComponent.h"
#include "entity/UIComponent.h"
#include "interface/hud/BuildUI.h"
#include "interface/tools/CreatePlacedDescription.h"

#include "object/ExternalFactory.h"
#include "ui/DialogInstance.h"
#include "ui/LabelElement.h"
#include "ui/RibbonElement.h"
#include "ui/TextElement.h"
#include "ui/UserInterface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    // The seconds of game time over which a placed site is watched before anything of it is built.
    constexpr float PlannedSiteWatchSeconds = 2.0f;

    // Whether the player sees the entity: its model in the scene, or its ground painted.
    bool PlannedSiteShows(const ComponentEntity& site)
    {
        const ModelComponent* model = site.GetComponent<ModelComponent>();
        const DecalComponent* ground = site.GetComponent<DecalComponent>();
        return (model != nullptr && model->IsInScene()) ||
               (ground != nullptr && ground->HasDecal() && DecalComponent::AlphaOf(ground->opacity) > 0);
    }

    // The life-cycle state the site's machine is in or heading for.
    int32_t PlannedSiteState(const ComponentEntity& site)
    {
        const StateMachine* machine = StateMachineComponent::MachineOf(const_cast<ComponentEntity*>(&site));
        return machine != nullptr ? machine->GetState() : -1;
    }

    // Every loaded entity kind raised as a construction site that the placement tool places.
    std::vector<ComponentDescription*> PlannedSiteKinds()
    {
        std::vector<ComponentDescription*> kinds;
        const Object::ExternalFactory* cache = Object::ExternalFactory::Get();
        for (const Object::External* found = cache->FindNext(ComponentDescription::TypeId(), nullptr);
             found != nullptr; found = cache->FindNext(ComponentDescription::TypeId(), found))
        {
            ComponentDescription* kind = static_cast<ComponentDescription*>(const_cast<Object::External*>(found));
            if (kind->GetDescription<BuildDescription>() != nullptr &&
                kind->GetDescription<CreatePlacedDescription>() != nullptr)
                kinds.push_back(kind);
        }
        return kinds;
    }

    // A row of a construction page: the label's text and the total's.
    struct PlannedSiteRow
    {
        std::wstring label;
        std::wstring total;
        bool operator==(const PlannedSiteRow& other) const { return label == other.label && total == other.total; }
    };

    std::wstring PlannedSiteText(const UI::TextElement* text)
    {
        const System::String shown = text != nullptr ? text->GetDisplayText() : System::String();
        return shown.IsEmpty() ? std::wstring() : std::wstring(shown.Get());
    }
}

// Each kind's site, placed on free ground as the placement tool places it, is seen at once and through its first
// seconds while its ground is cleared and its materials are awaited.
TEST_F(TownScenario, EveryPlacedSiteIsSeenFromTheMomentItIsPlaced)
{
    ASSERT_NE(nullptr, StartTown());
    const std::vector<ComponentDescription*> kinds = PlannedSiteKinds();
    ASSERT_GE(kinds.size(), 2u) << "the house and the town hall at least";
    for (ComponentDescription* kind : kinds)
    {
        SCOPED_TRACE(testing::Message() << std::wstring(kind->GetPath().Get()));
        const CreatePlacedDescription* placed = kind->GetDescription<CreatePlacedDescription>();
        int32_t x = 0;
        int32_t y = 0;
        ASSERT_TRUE(FindOpenGround(placed->width, placed->height, x, y));
        ComponentEntity* site = PlaceBuilding(kind, x, y);
        EXPECT_TRUE(PlannedSiteShows(*site)) << "placed";
        Run(PlannedSiteWatchSeconds);
        ASSERT_NE(BuildComponent::StateBuilding, PlannedSiteState(*site)) << "nothing is built yet";
        EXPECT_TRUE(PlannedSiteShows(*site)) << "awaiting its builders";
        loop->entityManager->DestroyEntity(site);
        Run(PlannedSiteWatchSeconds);
    }
}

// The house's ground is half seen while it is planned and whole once its builders start.
TEST_F(TownScenario, APlannedHousesGroundIsHalfSeenUntilItsBuildersStart)
{
    ASSERT_NE(nullptr, StartTown());
    const Object::ExternalPtr<ComponentDescription> house = Kind(L"Game/Building/House.rsc");
    int32_t x = 0;
    int32_t y = 0;
    ASSERT_TRUE(FindOpenGround(2, 2, x, y));
    ComponentEntity* site = PlaceBuilding(house.Get(), x, y);
    const DecalComponent* ground = site->GetComponent<DecalComponent>();
    ASSERT_NE(nullptr, ground);
    Run(PlannedSiteWatchSeconds);
    ASSERT_EQ(BuildComponent::StatePlanned, PlannedSiteState(*site));
    EXPECT_TRUE(ground->HasDecal());
    EXPECT_GT(ground->opacity, 0.0f);
    EXPECT_LT(ground->opacity, DecalComponent::FullOpacity);

    const BuildComponent* build = site->GetComponent<BuildComponent>();
    StorageComponent* stock = site->GetComponent<StorageComponent>();
    for (int32_t k = 0; k < build->GetMaterialCount(); ++k)
        stock->AddAmount(build->GetMaterial(k), build->GetRequiredAmount(k));
    Run(PlannedSiteWatchSeconds);
    ASSERT_EQ(BuildComponent::StateBuilding, PlannedSiteState(*site));
    EXPECT_TRUE(ground->HasDecal());
    EXPECT_EQ(DecalComponent::FullOpacity, ground->opacity);
}

// A site whose materials have all been delivered: its window's construction page shows each material's delivered
// units of those needed on the material's row, and the work's steps on a row of its own named so.
TEST_F(TownScenario, TheConstructionPageShowsEachMaterialAndTheWorkOnItsOwnRow)
{
    ASSERT_NE(nullptr, StartTown());
    struct Case
    {
        const wchar_t* kind;
        std::vector<PlannedSiteRow> rows;
    };
    const Case cases[] = {
        {L"Game/Building/House.rsc", {{L"Logs", L"16 / 16"}, {L"Stone", L"6 / 6"}, {L"Work", L"0 / 24"}, {L"", L""}}},
        {L"Game/Building/TownHall.rsc",
         {{L"Logs", L"30 / 30"}, {L"Stone", L"14 / 14"}, {L"Work", L"0 / 40"}, {L"", L""}}},
    };
    UI::UserInterface ui;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::wstring(c.kind));
        const Object::ExternalPtr<ComponentDescription> kind = Kind(c.kind);
        const CreatePlacedDescription* placed = kind->GetDescription<CreatePlacedDescription>();
        int32_t x = 0;
        int32_t y = 0;
        ASSERT_TRUE(FindOpenGround(placed->width, placed->height, x, y));
        ComponentEntity* site = PlaceBuilding(kind.Get(), x, y);
        Run(PlannedSiteWatchSeconds);
        ASSERT_EQ(BuildComponent::StatePlanned, PlannedSiteState(*site));
        const BuildComponent* build = site->GetComponent<BuildComponent>();
        StorageComponent* stock = site->GetComponent<StorageComponent>();
        for (int32_t k = 0; k < build->GetMaterialCount(); ++k)
            stock->AddAmount(build->GetMaterial(k), build->GetRequiredAmount(k));

        UI::DialogInstance window(&ui, kind->GetDescription<UIDescription>()->panelDialog.Get(), nullptr, site,
                                  nullptr, 0);
        BuildUI* page = static_cast<BuildUI*>(window.GetController(BuildUI::TypeId()));
        ASSERT_NE(nullptr, page);
        page->OnUpdateLayout();
        UI::Element* table = window.FindElement(System::String(BuildUI::StorageTableName)).Get();
        ASSERT_NE(nullptr, table);
        std::vector<PlannedSiteRow> rows;
        for (int32_t k = 1; k < table->ChildCount(); ++k)
        {
            UI::Element* row = table->Child(k);
            const UI::Element* label = row->FindElement(System::String(BuildUI::RowLabelName));
            const UI::Element* total = row->FindElement(System::String(BuildUI::RowTotalName));
            ASSERT_TRUE(label != nullptr && label->IsDerivedFrom(UI::LabelElement::TypeId())) << "row " << k;
            ASSERT_TRUE(total != nullptr && total->IsDerivedFrom(UI::TextElement::TypeId())) << "row " << k;
            rows.push_back({PlannedSiteText(static_cast<const UI::TextElement*>(label)),
                            PlannedSiteText(static_cast<const UI::TextElement*>(total))});
        }
        ASSERT_EQ(c.rows.size(), rows.size());
        for (size_t k = 0; k < rows.size(); ++k)
        {
            EXPECT_EQ(c.rows[k].label, rows[k].label) << "row " << k + 1;
            EXPECT_EQ(c.rows[k].total, rows[k].total) << "row " << k + 1;
        }
        loop->entityManager->DestroyEntity(site);
        Run(PlannedSiteWatchSeconds);
    }
}
