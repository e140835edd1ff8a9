#include "citizen/CitizenComponent.h"
#include "citizen/CitizenDescription.h"
#include "game/entity/EntityFixture.h"

#include <gtest/gtest.h>

using namespace EntityFixture;

TEST_F(EntityTest, ACitizenTakesItsValuesAndWorkplace)
{
    CitizenDescription defaults;
    EXPECT_EQ(16, defaults.GetFileVersion());
    EXPECT_EQ(0u, defaults.GetComponentType());
    EXPECT_EQ(2.0f, defaults.AdultAge);
    EXPECT_EQ(10.0f, defaults.MaxHealth);
    EXPECT_EQ(10.0f, defaults.MaxHappiness);

    // The values come with the kind, from the component's own description or, failing that, the kind's list.
    CitizenDescription* values = new CitizenDescription();
    Cache(values, L"Citizens\\Values.rsc:resource");
    ComponentEntity* citizenEntity = Build(Kind(L"Citizen", {values, Describe("Person", CitizenComponent::TypeId())}));
    CitizenComponent* citizen = citizenEntity->GetComponent<CitizenComponent>();
    ASSERT_NE(nullptr, citizen);
    EXPECT_EQ(values, citizen->Description.Get());
    EXPECT_EQ(0.0f, citizen->Age);
    EXPECT_TRUE(citizen->Disease.IsNull());
    EXPECT_TRUE(citizen->Profession.IsNull());
    ComponentEntity* nomad = Build(Kind(L"Nomad", {Describe("Person", CitizenComponent::TypeId())}));
    EXPECT_TRUE(nomad->GetComponent<CitizenComponent>()->Description.IsNull());

    ComponentEntity* mill = Build(Kind(L"Mill", {}));
    citizen->SetWorkplace(mill);
    EXPECT_EQ(mill, citizen->Workplace.Get());
    citizen->SetWorkplace(nullptr);
    EXPECT_TRUE(citizen->Workplace.IsNull());
}
