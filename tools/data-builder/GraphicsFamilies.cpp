// The graphics resources: materials and material instances.
#include "data-builder/Families.h"
#include "data-builder/Maker.h"
#include "graphics/Material.h"
#include "graphics/MaterialInstance.h"
#include "resource-writer/MaterialResourceWriter.h"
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
    }

    void AddGraphicsFamilies(std::vector<const Family*>& families)
    {
        static const MaterialFamily materials;
        static const MaterialInstanceFamily materialInstances;
        families.push_back(&materials);
        families.push_back(&materialInstances);
    }
}
