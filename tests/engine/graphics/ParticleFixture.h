#pragma once

// Particle systems from real compiled files: the resource writer writes them (and the material instance they draw
// with) into a scratch data folder, the engine's cache loads them by path, and instances are made from them.

#include "MaterialFixture.h"

#include "graphics/ParticleInstance.h"
#include "graphics/ParticleSystem.h"
#include "resource-writer/ParticleWriter.h"
#include "system/Time.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ParticleFixture
{
    using Graphics::ParticleSystem;
    using Graphics::ParticleSystemInstance;
    using ResourceWriter::ParticleSystemDescription;

    // The material instance the particles draw with: material type 1, pass 0 valid.
    constexpr const wchar_t* SparkLook = L"Looks\\Spark.mi";
    constexpr int32_t SparkType = 1;

    // A time of whole ticks.
    inline System::Time Ticks(int64_t ticks) { return System::Time(ticks); }

    struct ParticleFiles : MaterialFixture::Resources
    {
        const Graphics::MaterialInstance* look = nullptr;
        int32_t written = 0;

        void SetUp() override
        {
            MaterialFixture::Resources::SetUp();
            WriteLayout(L"Shaders\\Particle.vl");
            WritePixelProgram(L"Shaders\\ParticleColor.pp", {}, {});
            LoadMaterial(L"Looks\\Spark.mat",
                         MaterialFixture::MaterialOf(SparkType, {MaterialFixture::Pass(L"Shaders\\Particle.vl",
                                                                                       L"Shaders\\ParticleColor.pp")}));
            ResourceWriter::MaterialInstanceDescription instance;
            instance.material = System::Filename(L"Looks\\Spark.mat");
            look = LoadInstance(SparkLook, instance);
            ASSERT_NE(nullptr, look);
            Graphics::Particle::_rng = System::Random(1234);
        }

        // A description drawn with the spark look.
        static ParticleSystemDescription Described(bool instanced = false)
        {
            ParticleSystemDescription description;
            description.instanced = instanced;
            description.material = System::Filename(SparkLook);
            return description;
        }

        // Writes the description into a file of its own and loads it through the cache; null when refused.
        const ParticleSystem* Load(const ParticleSystemDescription& description)
        {
            const std::wstring path = L"Effects\\Effect" + std::to_wstring(++written) + L".pfx";
            EXPECT_TRUE(ResourceWriter::WriteParticleSystem(CompiledFile(path.c_str()), description));
            return Object::ExternalPtr<ParticleSystem>(System::Filename(path.c_str())).Get();
        }

        // A new instance of the loaded system with the system set.
        static std::unique_ptr<ParticleSystemInstance> Instance(const ParticleSystem* system)
        {
            std::unique_ptr<ParticleSystemInstance> instance(
                static_cast<ParticleSystemInstance*>(const_cast<ParticleSystem*>(system)->CreateSystem()));
            instance->SetParticle(system);
            return instance;
        }

        // One update of the instance in a new update of the frame loop.
        static void Step(ParticleSystemInstance& instance, System::Time elapsed)
        {
            Graphics::ParticleInstance::IncrementInstanceIndex();
            instance.Update(elapsed);
        }
    };
}
