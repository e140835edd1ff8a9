#pragma once

// Disasters in a running game of the test's own: the nature fixture's game (calendar, generator, entity manager,
// tile map, town, work manager, sunny weather) with an event log whose texts the test writes, a tool controller and
// burnable buildings of a footprint that blocks its tiles.

#include "game/world/nature/NatureFixture.h"

#include "application/EventLog.h"
#include "economy/DestroyComponent.h"
#include "entity/MultiObjectComponent.h"
#include "entity/StateMachineComponent.h"
#include "economy/FireWork.h"
#include "interface/tools/ToolController.h"
#include "resource-writer/InterfaceResourceWriter.h"
#include "ui/StringTable.h"
#include "world/disasters/FireComponent.h"

#include <string>

namespace DisasterFixture
{
    // The texts of the test's event log: "<type>:@0/@1/@2/@3/@4" for each type; twelve months "M0" to "M11".
    inline UI::StringTable* WriteTable(Object::ExternalFactory& cache, const wchar_t* path, bool months)
    {
        Collection::Array<UI::StringTable::Entry> entries;
        const int32_t count = months ? 12 : EventLog::EventTypeCount;
        for (int32_t i = 0; i < count; ++i)
        {
            const System::String text = months ? System::String::Format(L"M%i", i)
                                               : System::String::Format(L"%i:@0/@1/@2/@3/@4", i);
            entries.Add(UI::StringTable::Entry{System::String::Format(L"e%i", i), text});
        }
        const System::Filename file =
            Object::ExternalFactory::GetCompiledPath(cache.ExpandRelativePath(System::Filename(path), true));
        EXPECT_TRUE(ResourceWriter::WriteStringTable(file, entries));
        return Object::ExternalPtr<UI::StringTable>(System::Filename(path)).Get();
    }

    struct DisasterTest : NatureFixture::NatureTest
    {
        void SetUp() override
        {
            NatureTest::SetUp();
            log.SetStringTables(WriteTable(*cache, L"Disaster\\Texts.rsc", false),
                                WriteTable(*cache, L"Disaster\\Months.rsc", true));
            game->eventLog = &log;
            game->toolController = &tools;
            game->ruleFlags = 0;
            options.autoSlow = true;
            block = new MapDescription();
            block->occupyOnAdd = false;
            Cache(block, UniquePath(L"Disaster", L"Map"));
        }

        void TearDown() override
        {
            entities->Clear();
            game->eventLog = nullptr;
            game->toolController = nullptr;
            options.autoSlow = false;
            NatureTest::TearDown();
        }

        // A fire of the burn time (seconds) and spread chance, no ignition by chance unless asked for.
        FireDescription* DescribeFire(float burnSeconds, float spreadChance, float ignitionYears = 0.0f)
        {
            FireDescription* fire = new FireDescription();
            fire->burnSeconds = burnSeconds;
            fire->spreadChance = spreadChance;
            fire->ignitionChance.years = ignitionYears;
            Cache(fire, UniquePath(L"Disaster", L"Fire"));
            return fire;
        }

        // A building kind of the blocking footprint, the fire, a work place and a life cycle: an operating building
        // (its first controller operates, the machine running the life cycle).
        ComponentDescription* Building(FireDescription* fire)
        {
            WorkDescription* work = new WorkDescription();
            Cache(work, UniquePath(L"Disaster", L"Work"));
            return Kind(L"Building", {block, fire, work, Operating(), LifeCycle(), Machine()});
        }

        // The parts of a building's life cycle: a controller that operates (2) and leads to removal, the life cycle,
        // the state machine.
        Description* Operating()
        {
            MultiObjectDescription* operating = new MultiObjectDescription();
            Cache(operating, UniquePath(L"Disaster", L"Operating"));
            return operating;
        }
        DestroyDescription* LifeCycle()
        {
            DestroyDescription* destroy = new DestroyDescription();
            Cache(destroy, UniquePath(L"Disaster", L"Destroy"));
            return destroy;
        }
        StateMachineDescription* Machine()
        {
            StateMachineDescription* machine = new StateMachineDescription();
            Cache(machine, UniquePath(L"Disaster", L"Machine"));
            return machine;
        }
        // The building's life-cycle state set as it stands, without the enters and exits of the way there.
        static void SetLifeState(ComponentEntity* entity, int32_t state)
        {
            StateMachine& machine = entity->GetComponent<StateMachineComponent>()->machine;
            machine.ApplyPending();
            StateDispatch<>* found = nullptr;
            int32_t index = -1;
            ASSERT_TRUE(machine.Locate(state, found, index)) << state;
            machine.node = found;
            machine.currentState = static_cast<int8_t>(state);
            machine.stateIndex = static_cast<int8_t>(index);
        }

        // An entity of the kind on the rectangle, added to the world, blocking its tiles.
        ComponentEntity* PlaceBuilding(ComponentDescription* kind, int32_t x, int32_t y, int32_t w, int32_t h)
        {
            ComponentEntity* entity = new ComponentEntity(kind);
            entity->GetComponent<MapComponent>()->SetRect(x, y, w, h, 0);
            entities->AddEntity(entity, kind->updateGroup);
            for (int32_t ty = y; ty < y + h; ++ty)
                for (int32_t tx = x; tx < x + w; ++tx)
                    map->SetBlockingAt(At(tx, ty), entity);
            return entity;
        }

        static FireComponent& FireOf(ComponentEntity* entity) { return *entity->GetComponent<FireComponent>(); }
        static DestroyComponent& DestroyOf(ComponentEntity* entity)
        {
            return *entity->GetComponent<DestroyComponent>();
        }

        int32_t FireCoverage(int32_t x, int32_t y) const { return map->IsOnFire(At(x, y)) ? 1 : 0; }

        EventLog log;
        ToolController tools;
        MapDescription* block = nullptr;
    };
}
