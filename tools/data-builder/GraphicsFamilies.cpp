// The graphics resources: materials, material instances and particle systems.
#include "data-builder/Families.h"
#include "data-builder/Maker.h"
#include "graphics/Material.h"
#include "graphics/MaterialInstance.h"
#include "graphics/ParticleSystem.h"
#include "resource-writer/MaterialResourceWriter.h"
#include "resource-writer/ParticleWriter.h"
#include "video/ImageBuffer.h"
#include "video/PixelProgram.h"
#include "video/RenderState.h"
#include "video/VertexLayout.h"
#include "video/VertexProgram.h"

#include <array>
#include <string>

namespace DataBuilder
{
    namespace
    {
        // The largest material type: the renderer's type mask has 32 bits.
        constexpr int32_t MaxMaterialType = 31;
        constexpr int32_t ConstantComponents = 4;
        constexpr int32_t VectorComponents = 3;

        // Writes the recipe's class block through the resource writer. The classes keep their fields to themselves
        // (they are filled only by reading a compiled file), so the writer composes the same bytes from the
        // description.
        template <typename Description, typename Resource>
        class WrittenRecipe : public Recipe
        {
        public:
            typedef void (*WriteData)(IO::Stream&, const Description&);

            explicit WrittenRecipe(WriteData write) : _write(write) {}

            bool Make(Maker& maker, const std::wstring& file) override
            {
                Complete();
                return maker.WriteCompiled(file, Resource::TypeId(), Resource::FileVersion, line,
                                           [&](IO::Stream& stream) { _write(stream, description); });
            }

            Description description;

        protected:
            // Puts the resolved pointers' paths into the description.
            virtual void Complete() = 0;

        private:
            WriteData _write;
        };

        class MaterialRecipe : public WrittenRecipe<ResourceWriter::MaterialDescription, Graphics::Material>
        {
        public:
            MaterialRecipe() : WrittenRecipe(ResourceWriter::WriteMaterialData) {}

            // Per pass: vertex layout, vertex program, pixel program, render state.
            std::vector<std::array<int32_t, 4>> passes;

        protected:
            void Complete() override
            {
                description.passes.SetCount(static_cast<int32_t>(passes.size()));
                for (size_t i = 0; i < passes.size(); ++i)
                {
                    ResourceWriter::MaterialPassDescription& pass = description.passes[static_cast<int32_t>(i)];
                    pass.vertexLayout = GetTargetPath(passes[i][0]);
                    pass.vertexProgram = GetTargetPath(passes[i][1]);
                    pass.pixelProgram = GetTargetPath(passes[i][2]);
                    pass.renderState = GetTargetPath(passes[i][3]);
                }
            }
        };

        class MaterialInstanceRecipe
            : public WrittenRecipe<ResourceWriter::MaterialInstanceDescription, Graphics::MaterialInstance>
        {
        public:
            MaterialInstanceRecipe() : WrittenRecipe(ResourceWriter::WriteMaterialInstanceData) {}

            int32_t material = -1;
            std::vector<int32_t> images;  // one per texture

        protected:
            void Complete() override
            {
                description.material = GetTargetPath(material);
                for (size_t i = 0; i < images.size(); ++i)
                    description.textures[static_cast<int32_t>(i)].image = GetTargetPath(images[i]);
            }
        };

        class MaterialFamily : public Family
        {
        public:
            MaterialFamily() : Family(L"Material", 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<MaterialRecipe>();
                recipe->description.type = static_cast<uint32_t>(element.Int(L"type", 0, 0, MaxMaterialType));
                for (SourceElement& child : element.Children())
                {
                    if (std::wstring(child.GetName()) != L"Pass")
                    {
                        element.FailUnknownChild(child);
                        continue;
                    }
                    recipe->passes.push_back({child.Pointer(L"vertexLayout", Video::VertexLayout::TypeId(), *recipe),
                                              child.Pointer(L"vertexProgram", Video::VertexProgram::TypeId(), *recipe),
                                              child.Pointer(L"pixelProgram", Video::PixelProgram::TypeId(), *recipe),
                                              child.Pointer(L"renderState", Video::RenderState::TypeId(), *recipe)});
                    child.Finish();
                }
                element.Finish();
                return recipe;
            }
        };

        class MaterialInstanceFamily : public Family
        {
        public:
            MaterialInstanceFamily() : Family(L"MaterialInstance", 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<MaterialInstanceRecipe>();
                recipe->material = element.Pointer(L"material", Graphics::Material::TypeId(), *recipe);
                for (SourceElement& child : element.Children())
                {
                    std::wstring name = child.GetName();
                    if (name == L"Texture")
                    {
                        ResourceWriter::MaterialTextureDescription texture;
                        texture.name = System::String(child.Text(L"name").c_str());
                        recipe->images.push_back(child.Pointer(L"image", Video::ImageBuffer::TypeId(), *recipe));
                        recipe->description.textures.Add(texture);
                    }
                    else if (name == L"Constant")
                    {
                        ResourceWriter::MaterialConstantDescription constant;
                        constant.name = System::String(child.Text(L"name").c_str());
                        child.Floats(L"value", constant.value, ConstantComponents);
                        recipe->description.constants.Add(constant);
                    }
                    else
                    {
                        element.FailUnknownChild(child);
                        continue;
                    }
                    child.Finish();
                }
                element.Finish();
                return recipe;
            }
        };

        class ParticleSystemRecipe
            : public WrittenRecipe<ResourceWriter::ParticleSystemDescription, Graphics::ParticleSystem>
        {
        public:
            ParticleSystemRecipe() : WrittenRecipe(ResourceWriter::WriteParticleSystemData) {}

            int32_t material = -1;

        protected:
            void Complete() override { description.material = GetTargetPath(material); }
        };

        class ParticleSystemFamily : public Family
        {
        public:
            ParticleSystemFamily() : Family(L"ParticleSystem", 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                typedef Graphics::ParticleSystem::Parameters Parameters;
                struct FloatField
                {
                    const wchar_t* name;
                    float Parameters::*field;
                };
                struct VectorField
                {
                    const wchar_t* name;
                    Math::Vector3 Parameters::*field;
                };
                // Times are written in seconds.
                struct TimeField
                {
                    const wchar_t* name;
                    System::Time Parameters::*field;
                };
                static const FloatField floats[] = {
                    {L"initialRate", &Parameters::initialRate},
                    {L"rateChange", &Parameters::rateChange},
                    {L"rateChangeScale", &Parameters::rateChangeScale},
                    {L"spawnBoxSize", &Parameters::spawnBoxSize},
                    {L"headingSpread", &Parameters::headingSpread},
                    {L"elevationSpread", &Parameters::elevationSpread},
                    {L"speed", &Parameters::speed},
                    {L"speedSpread", &Parameters::speedSpread},
                    {L"accelerationScale", &Parameters::accelerationScale},
                    {L"velocityDamping", &Parameters::velocityDamping},
                    {L"initialRotation", &Parameters::initialRotation},
                    {L"rotationSpread", &Parameters::rotationSpread},
                    {L"spinSpeed", &Parameters::spinSpeed},
                    {L"spinSpeedSpread", &Parameters::spinSpeedSpread},
                    {L"spinAcceleration", &Parameters::spinAcceleration},
                    {L"spinDamping", &Parameters::spinDamping},
                    {L"lifetime", &Parameters::lifetime},
                    {L"lifetimeSpread", &Parameters::lifetimeSpread},
                    {L"accelerationWeight", &Parameters::accelerationWeight},
                    {L"size", &Parameters::size},
                    {L"sizeSpread", &Parameters::sizeSpread},
                    {L"growthAcceleration", &Parameters::growthAcceleration},
                    {L"growthDamping", &Parameters::growthDamping},
                    {L"colorBlendStart", &Parameters::colorBlendStart},
                    {L"colorBlendEnd", &Parameters::colorBlendEnd},
                };
                static const VectorField vectors[] = {{L"emissionAxis", &Parameters::emissionAxis},
                                                      {L"spawnBoxScale", &Parameters::spawnBoxScale},
                                                      {L"acceleration", &Parameters::acceleration}};
                static const TimeField times[] = {{L"emissionDuration", &Parameters::emissionDuration},
                                                  {L"fadeInTime", &Parameters::fadeInTime},
                                                  {L"fadeOutTime", &Parameters::fadeOutTime}};

                auto recipe = std::make_unique<ParticleSystemRecipe>();
                ResourceWriter::ParticleSystemDescription& system = recipe->description;
                system.instanced = element.Bool(L"instanced", system.instanced);
                system.stateCount =
                    element.Int(L"stateCount", system.stateCount, system.instanced ? 1 : 0,
                                Graphics::Particle::MaxStateCount);
                system.capacity = element.Int(L"capacity", system.capacity, 0, Graphics::Particle::MaxCapacity);
                recipe->material = element.Pointer(L"material", Graphics::MaterialInstance::TypeId(), *recipe);
                Parameters& parameters = system.parameters;
                for (const FloatField& field : floats)
                    parameters.*field.field = element.Float(field.name, parameters.*field.field);
                for (const VectorField& field : vectors)
                {
                    float* values = (parameters.*field.field).AsFloat3();
                    float read[VectorComponents] = {values[0], values[1], values[2]};
                    element.Floats(field.name, read, VectorComponents);
                    parameters.*field.field = Math::Vector3(read[0], read[1], read[2]);
                }
                for (const TimeField& field : times)
                {
                    if (element.Has(field.name))
                        parameters.*field.field = System::Time(element.Float(field.name, 0.0f));
                }
                parameters.startColor = element.Unsigned(L"startColor", parameters.startColor);
                parameters.endColor = element.Unsigned(L"endColor", parameters.endColor);
                element.Finish();
                return recipe;
            }
        };
    }

    void AddGraphicsFamilies(std::vector<const Family*>& families)
    {
        static const MaterialFamily materials;
        static const MaterialInstanceFamily materialInstances;
        families.push_back(&materials);
        families.push_back(&materialInstances);
        static const ParticleSystemFamily particleSystems;
        families.push_back(&particleSystems);
    }
}
