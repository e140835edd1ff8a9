// The data builder's family of the workshops' producer descriptions, made with the game's class and read back
// through the engine's cache.
#include "tools/BuilderFixture.h"

#include "economy/ConsumeProduceComponent.h"
#include "economy/RawMaterialComponent.h"
#include "economy/StorageComponent.h"
#include "economy/TownManager.h"
#include "entity/ComponentDescription.h"
#include "ui/StringTable.h"

#include <gtest/gtest.h>

#include <string>

using BuilderFixture::LoadBuilt;

namespace
{
    using WorkshopSources = BuilderFixture::Scratch;
}

// Products in order with their inputs, outputs and classes by name or number, and the workshop's values; absent ones
// keep the class's defaults.
TEST_F(WorkshopSources, ProducerDescriptionsLoadAsTheGameReadsThem)
{
    // The iron input states an amount of 2 and the logs input states none, and one product names
    // its class while the other gives it as "3". One source thus covers the written and the
    // defaulted form of an input, and both spellings of outputClass. The second description,
    // "plain", has no attribute but its id, so it shows what an empty element turns into.
    Put(L"Game/Workshop.rsc",
        "<Resources>\n"
        "  <ComponentDescription id=\"logs\"/>\n"
        "  <ComponentDescription id=\"iron\"/>\n"
        "  <ComponentDescription id=\"tools\"/>\n"
        "  <ComponentDescription id=\"firewood\"/>\n"
        "  <StringTable id=\"names\"><Entry name=\"Tools\">Tools</Entry></StringTable>\n"
        "  <ConsumeProduceDescription id=\"forge\" productNames=\":names\" stepsPerProduct=\"4\" workAnimation=\"4\"\n"
        "    taskType=\"StorageComponent\" taskValue=\"7\" stepDuration=\"5.5\" maximumProducts=\"12\"\n"
        "    initialChoice=\"-1\">\n"
        "    <Product output=\":tools\" outputClass=\"tools\" name=\"Tools\">\n"
        "      <Input good=\":iron\" amount=\"2\"/>\n"
        "      <Input good=\":logs\"/>\n"
        "    </Product>\n"
        "    <Product output=\":firewood\" outputClass=\"3\" name=\"Firewood\"/>\n"
        "  </ConsumeProduceDescription>\n"
        "  <ConsumeProduceDescription id=\"plain\"/>\n"
        "</Resources>\n");
    const BuilderFixture::BuildRun run = Build();
    // A failed build stops the test here with the run's own text. Without output to load, the
    // checks below would say nothing useful.
    ASSERT_TRUE(run.built) << run.Text();

    // The cache has to exist before the first LoadBuilt, and it stays in scope until the test ends
    // because the loaded pointers are used down to the last check.
    BuilderFixture::CacheOnOutput cache(Output(L""));
    const ConsumeProduceDescription* forge = LoadBuilt<ConsumeProduceDescription>(L"Game/Workshop.rsc:forge");
    const ConsumeProduceDescription* plain = LoadBuilt<ConsumeProduceDescription>(L"Game/Workshop.rsc:plain");
    const ComponentDescription* logs = LoadBuilt<ComponentDescription>(L"Game/Workshop.rsc:logs");
    const ComponentDescription* iron = LoadBuilt<ComponentDescription>(L"Game/Workshop.rsc:iron");
    const ComponentDescription* tools = LoadBuilt<ComponentDescription>(L"Game/Workshop.rsc:tools");
    const ComponentDescription* firewood = LoadBuilt<ComponentDescription>(L"Game/Workshop.rsc:firewood");
    const UI::StringTable* names = LoadBuilt<UI::StringTable>(L"Game/Workshop.rsc:names");
    ASSERT_NE(nullptr, forge);
    ASSERT_NE(nullptr, plain);

    // The pointer fields are compared by address with the resources loaded above. They match only
    // if the cache hands out one object per path, so this also checks that the written path leads
    // to the same resource.
    EXPECT_EQ(names, forge->productNames.Get());
    // ASSERT is used for the counts because the lines below index into the arrays. With a wrong
    // count the test must end before it reads past them.
    ASSERT_EQ(2, forge->products.GetCount());
    const ConsumeProduceDescription::Product& made = forge->products[0];
    ASSERT_EQ(2, made.inputs.GetCount());
    EXPECT_EQ(iron, made.inputs[0].material.Get());
    EXPECT_EQ(2, made.inputs[0].amount);
    EXPECT_EQ(logs, made.inputs[1].material.Get());
    // The logs input was written without an amount, so 1 here is the default, while the 2 above
    // came from the source.
    EXPECT_EQ(1, made.inputs[1].amount);
    EXPECT_EQ(tools, made.output.Get());
    EXPECT_EQ(static_cast<uint32_t>(TownManager::ClassTools), made.outputClass);
    EXPECT_EQ(System::String(L"Tools"), made.name);
    EXPECT_EQ(0, forge->products[1].inputs.GetCount());
    EXPECT_EQ(firewood, forge->products[1].output.Get());
    // The source wrote the number 3 for this class, so the check also holds the class constant to
    // the value 3.
    EXPECT_EQ(static_cast<uint32_t>(TownManager::ClassFirewood), forge->products[1].outputClass);
    EXPECT_EQ(4, forge->stepsPerProduct);
    EXPECT_EQ(4u, forge->workAnimation);
    // The source gives the component by name, while the loaded field holds the type identifier, so
    // the name must have been turned into a number on the way.
    EXPECT_EQ(StorageComponent::TypeId(), static_cast<uint32_t>(forge->taskType));
    EXPECT_EQ(7, forge->taskValue);
    // An exact comparison works because 5.5 has an exact binary form. A value such as 0.1 would
    // depend on rounding alike on both sides.
    EXPECT_EQ(5.5f, forge->stepDuration);
    EXPECT_EQ(12, forge->maximumProducts);
    // The source wrote -1, so this ties that number to the named constant for a random choice.
    EXPECT_EQ(ConsumeProduceComponent::RandomChoice, forge->initialChoice);
    EXPECT_EQ(ConsumeProduceComponent::TypeId(), forge->GetComponentType());

    // A freshly constructed description gives the expected values, so a changed default in the
    // class needs no change here.
    const ConsumeProduceDescription defaults;
    EXPECT_EQ(nullptr, plain->productNames.Get());
    EXPECT_EQ(0, plain->products.GetCount());
    EXPECT_EQ(defaults.stepsPerProduct, plain->stepsPerProduct);
    EXPECT_EQ(defaults.workAnimation, plain->workAnimation);
    EXPECT_EQ(0u, static_cast<uint32_t>(plain->taskType));
    EXPECT_EQ(defaults.taskValue, plain->taskValue);
    EXPECT_EQ(defaults.stepDuration, plain->stepDuration);
    EXPECT_EQ(defaults.maximumProducts, plain->maximumProducts);
    EXPECT_EQ(defaults.initialChoice, plain->initialChoice);
}

// Values the workshop could not run stop the build at their file and line.
TEST_F(WorkshopSources, ProducersTheGameCannotRunAreRefused)
{
    struct Case
    {
        std::string source;
        std::wstring message;  // the start of the first message
    };
    // Appended to the cases that point at ":g", so that the target exists and the expected fault
    // is the one to be met. It contains no line break and follows the tested element, so the
    // expected line numbers stay as they are.
    const std::string good = "<ComponentDescription id=\"g\"/>";
    const Case cases[] = {
        {"<ConsumeProduceDescription\n stepsPerProduct=\"0\"/>", L"src/E.rsc(2): bad value of \"stepsPerProduct\""},
        {"<ConsumeProduceDescription\n stepDuration=\"0\"/>", L"src/E.rsc(2): bad value of \"stepDuration\""},
        {"<ConsumeProduceDescription\n stepDuration=\"-4\"/>", L"src/E.rsc(2): bad value of \"stepDuration\""},
        {"<ConsumeProduceDescription\n maximumProducts=\"-2\"/>", L"src/E.rsc(2): bad value of \"maximumProducts\""},
        {"<ConsumeProduceDescription\n initialChoice=\"-2\"/>", L"src/E.rsc(2): bad value of \"initialChoice\""},
        {"<ConsumeProduceDescription\n initialChoice=\"1\"><Product output=\":g\"/></ConsumeProduceDescription>" + good,
         L"src/E.rsc(2): bad value of \"initialChoice\""},
        {"<ConsumeProduceDescription\n taskType=\"NoSuchComponent\"/>", L"src/E.rsc(2): bad value of \"taskType\""},
        {"<ConsumeProduceDescription>\n<Product outputClass=\"gold\" output=\":g\"/></ConsumeProduceDescription>" +
             good,
         L"src/E.rsc(2): bad value of \"outputClass\""},
        {"<ConsumeProduceDescription>\n<Product/></ConsumeProduceDescription>",
         L"src/E.rsc(2): bad value of \"output\""},
        {"<ConsumeProduceDescription>\n<Product output=\":g\">\n<Input good=\":g\" amount=\"0\"/></Product>"
         "</ConsumeProduceDescription>" +
             good,
         L"src/E.rsc(3): bad value of \"amount\""},
        {"<ConsumeProduceDescription>\n<Product output=\":g\">\n<Input amount=\"1\"/></Product>"
         "</ConsumeProduceDescription>" +
             good,
         L"src/E.rsc(3): bad value of \"good\""},
        {"<ConsumeProduceDescription>\n<Input good=\":g\"/></ConsumeProduceDescription>" + good,
         L"src/E.rsc(2): unknown element <Input> in <ConsumeProduceDescription>"},
        {"<ConsumeProduceDescription>\n<Product output=\":w\"/></ConsumeProduceDescription><WorkDescription id=\"w\"/>",
         L"src/E.rsc(2): the resource"},
    };
    for (const Case& c : cases)
    {
        // Each case writes the same file name, so the folders are emptied first and nothing from
        // the previous case can affect the next.
        ClearFolders();
        Put(L"E.rsc", "<Resources>" + c.source + "</Resources>");
        BuildRefused(c.message);
    }
}
