/*
 * Builds particle systems from short text sources and checks either the loaded result or the
 * message of the refused build. Both tests use the same small material source, which has to be in
 * place before the build because some systems refer to it. The first test goes from source through
 * build and cache to the engine's object and compares its fields. The second starts from cleared
 * folders for each bad source and expects a message that names the file and line.
 */
#include "tools/BuilderFixture.h"

#include "graphics/MaterialInstance.h"
#include "graphics/ParticleSystem.h"

#include <gtest/gtest.h>

namespace
{
    class ParticleSources : public BuilderFixture::Scratch
    {
    protected:
        void PutLook()
        {
            // The file holds a material and an instance of it. A particle system may name only the
            // instance, so the material itself serves as the wrong type in a refusal case.
            Put(L"Look/Spark.rsc", "<Resources><Material id=\"material\"/>\n"
                                   "<MaterialInstance id=\"look\" material=\":material\"/></Resources>");
        }
    };
}

// Every field a source gives reaches the engine's system; the others keep the defaults.
TEST_F(ParticleSources, ParticleSystemsAreMadeAsTheEngineReadsThem)
{
    PutLook();
    // The three systems cover a source with no fields, one with many, and the outer limits. "lone"
    // may have a state count of 0 because it is not instanced, and 16384 is the largest capacity
    // accepted: 16385 is refused below.
    Put(L"Effect/Smoke.rsc",
        "<Resources>\n"
        "  <ParticleSystem id=\"plain\"/>\n"
        "  <ParticleSystem id=\"smoke\" instanced=\"true\" stateCount=\"4\" capacity=\"40\"\n"
        "      material=\"Look/Spark.rsc:look\" initialRate=\"12.5\" emissionDuration=\"2\" emissionAxis=\"0 0.6 0.8\"\n"
        "      spawnBoxScale=\"1 2\" lifetime=\"1.5\" acceleration=\"0 0 -1\" startColor=\"0x80FF2010\"\n"
        "      endColor=\"0xFFFFFFFF\" fadeInTime=\"0.5\" fadeOutTime=\"0\" growthDamping=\"0.9\"/>\n"
        "  <ParticleSystem id=\"lone\" instanced=\"false\" stateCount=\"0\" capacity=\"16384\"/>\n"
        "</Resources>\n");
    BuilderFixture::BuildRun run = Build();
    ASSERT_TRUE(run.built) << run.Text();

    BuilderFixture::CacheOnOutput cache(Output(L""));
    const Graphics::ParticleSystem* plain =
        Object::ExternalPtr<Graphics::ParticleSystem>(System::Filename(L"Effect/Smoke.rsc:plain")).Get();
    ASSERT_NE(nullptr, plain);
    EXPECT_TRUE(plain->IsInstanced());
    EXPECT_EQ(15, plain->GetCapacity());
    EXPECT_EQ(5.0f, plain->GetParameters().initialRate);
    // Times are kept in millionths of a second, so this default is -1 second, just as the 2
    // seconds of "smoke" become 2000000.
    EXPECT_EQ(-1000000, plain->GetParameters().emissionDuration.AsTicks());

    const Graphics::ParticleSystem* smoke =
        Object::ExternalPtr<Graphics::ParticleSystem>(System::Filename(L"Effect/Smoke.rsc:smoke")).Get();
    ASSERT_NE(nullptr, smoke);
    const Graphics::ParticleSystem::Parameters& p = smoke->GetParameters();
    EXPECT_EQ(4, smoke->GetSharedStateCount());
    EXPECT_EQ(40, smoke->GetCapacity());
    EXPECT_EQ(Object::ExternalPtr<Graphics::MaterialInstance>(System::Filename(L"Look/Spark.rsc:look")).Get(),
              smoke->GetMaterial().Get());
    // The comparison above would also hold if both sides were null, so the material is checked on
    // its own.
    EXPECT_NE(nullptr, smoke->GetMaterial().Get());
    EXPECT_EQ(12.5f, p.initialRate);
    EXPECT_EQ(2000000, p.emissionDuration.AsTicks());
    EXPECT_EQ(Math::Vector3(0.0f, 0.6f, 0.8f), p.emissionAxis);
    // The source gives two numbers for this vector and the third becomes 0. Too many are an error,
    // as the case with four numbers below shows.
    EXPECT_EQ(Math::Vector3(1.0f, 2.0f, 0.0f), p.spawnBoxScale);
    EXPECT_EQ(1.5f, p.lifetime);
    EXPECT_EQ(Math::Vector3(0.0f, 0.0f, -1.0f), p.acceleration);
    // The value is above the largest signed 32-bit number and must arrive whole.
    EXPECT_EQ(0x80FF2010u, p.startColor);
    EXPECT_EQ(0xFFFFFFFFu, p.endColor);
    EXPECT_EQ(500000, p.fadeInTime.AsTicks());
    EXPECT_EQ(0, p.fadeOutTime.AsTicks());
    EXPECT_EQ(0.9f, p.growthDamping);
    // The source of "smoke" does not set the speed, so the default has to survive among all the
    // given fields.
    EXPECT_EQ(1.0f, p.speed);

    const Graphics::ParticleSystem* lone =
        Object::ExternalPtr<Graphics::ParticleSystem>(System::Filename(L"Effect/Smoke.rsc:lone")).Get();
    ASSERT_NE(nullptr, lone);
    EXPECT_FALSE(lone->IsInstanced());
    EXPECT_EQ(16384, lone->GetCapacity());
}

// Counts the engine refuses and colours beyond 32 bits fail where the source gives them.
TEST_F(ParticleSources, CountsAndColoursBeyondTheirRangesFail)
{
    // The state count 0 fails here because a system is instanced unless told otherwise, while 257
    // is too many even without instancing. The colour 0x1FFFFFFFF needs 33 bits, and -1 is refused
    // instead of wrapping round to 0xFFFFFFFF.
    const struct
    {
        const char* source;
        const wchar_t* message;
    } cases[] = {
        {"<ParticleSystem\n stateCount=\"0\"/>", L"src/A.rsc(2): bad value of \"stateCount\" on <ParticleSystem>"},
        {"<ParticleSystem instanced=\"false\" stateCount=\"257\"/>", L"src/A.rsc(1): bad value of \"stateCount\""},
        {"<ParticleSystem capacity=\"-1\"/>", L"src/A.rsc(1): bad value of \"capacity\""},
        {"<ParticleSystem capacity=\"16385\"/>", L"src/A.rsc(1): bad value of \"capacity\""},
        {"<ParticleSystem startColor=\"0x1FFFFFFFF\"/>", L"src/A.rsc(1): bad value of \"startColor\""},
        {"<ParticleSystem endColor=\"-1\"/>", L"src/A.rsc(1): bad value of \"endColor\""},
        {"<ParticleSystem lifetime=\"long\"/>", L"src/A.rsc(1): bad value of \"lifetime\""},
        {"<ParticleSystem emissionAxis=\"0 0 1 0\"/>", L"src/A.rsc(1): bad value of \"emissionAxis\""},
        {"<ParticleSystem material=\"Look/Spark.rsc:material\"/>",
         L"src/A.rsc(1): the resource \"Look/Spark.rsc:material\" is a Material, not a MaterialInstance"},
        {"<ParticleSystem rate=\"5\"/>", L"src/A.rsc(1): unknown attribute \"rate\" on <ParticleSystem>"},
    };
    for (const auto& c : cases)
    {
        ClearFolders();
        // The look is put back after the clearing, so that the case naming its material fails on
        // the type and not on an absent file.
        PutLook();
        Put(L"A.rsc", c.source);
        BuildRefused(c.message);
    }
}
