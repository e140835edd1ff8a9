#include "engine/Engine.h"
#include "object/Factory.h"
#include "system/Configuration.h"
#include "system/Timer.h"

#include <gtest/gtest.h>

// The test program's engine has been started with an empty command line.
TEST(EngineTest, StartupMakesTheCoreFacilities)
{
    Engine::Engine* engine = Engine::Engine::Get();
    ASSERT_NE(nullptr, engine);

    ASSERT_NE(nullptr, engine->GetConfiguration());
    EXPECT_EQ(System::Configuration::Get(), engine->GetConfiguration());
    EXPECT_FALSE(engine->GetConfiguration()->IsCommandSet(System::String(L"windowed")));

    ASSERT_NE(nullptr, engine->GetFactory());
    EXPECT_EQ(Object::Factory::Get(), engine->GetFactory());
    EXPECT_TRUE(engine->GetFactory()->IsTypeValid(Object::Base::TypeId()));

    EXPECT_GT(System::Timer::CurrentTimeTicks(), 0);
}
