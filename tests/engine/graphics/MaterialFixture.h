#pragma once

// Materials and material instances from real compiled files: the resource writer of the tools writes layouts, pixel
// programs, images, materials and instances into a scratch data folder, and the engine's resource cache loads them
// by path, references and all.

#include "engine/io/FileSystemFixture.h"
#include "graphics/GeneratedImageBuffer.h"
#include "graphics/Material.h"
#include "graphics/MaterialInstance.h"
#include "object/ExternalFactory.h"
#include "object/InPlaceResource.h"
#include "resource-writer/MaterialResourceWriter.h"
#include "resource-writer/VideoResourceWriter.h"
#include "resource-writer/VideoSourceAccess.h"
#include "video/ImageBuffer.h"
#include "video/PixelProgram.h"
#include "video/VertexLayout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <utility>

namespace MaterialFixture
{
    // A generated or rendered image that counts what material instances ask of it.
    class ProbeGeneratedImage : public Object::InPlaceResource<ProbeGeneratedImage, Graphics::GeneratedImageBuffer>
    {
        REFLECTED_TYPE(ProbeGeneratedImage);

    public:
        void Generate(Video::Context&, int32_t frameIndex) const override
        {
            ++generated;
            lastFrameAsked = frameIndex;
        }
        void Render(Graphics::Renderer&, const Graphics::Scene&, const Graphics::Camera&,
                    int32_t frameIndex) const override
        {
            ++rendered;
            lastFrameAsked = frameIndex;
        }

        mutable int32_t generated = 0;
        mutable int32_t rendered = 0;
        mutable int32_t lastFrameAsked = -100;
    };

    typedef std::pair<const wchar_t*, int32_t> Declaration;  // a declared name and its destination

    // The engine's cache over a scratch data folder; every test leaves it empty with load bit 0.
    struct Resources : FileSystemFixture::ScratchFileSystem
    {
        Object::ExternalFactory* cache = nullptr;

        void SetUp() override
        {
            FileSystemFixture::ScratchFileSystem::SetUp();
            cache = Object::ExternalFactory::Get();
            ASSERT_NE(nullptr, cache);
        }

        void TearDown() override
        {
            cache->SetLoadBit(-1);
            cache->Clean();
            cache->SetLoadBit(0);
            FileSystemFixture::ScratchFileSystem::TearDown();
        }

        System::Filename CompiledFile(const wchar_t* path) const
        {
            return Object::ExternalFactory::GetCompiledPath(cache->ExpandRelativePath(System::Filename(path), true));
        }

        // A compiled vertex layout with one position element.
        void WriteLayout(const wchar_t* path)
        {
            Video::VertexLayout layout;
            layout.Add(0, 0, Video::VertexLayout::UsagePosition, 0, Video::VertexLayout::FormatFloat3);
            ASSERT_TRUE(ResourceWriter::WriteVertexLayout(CompiledFile(path), layout));
        }

        // A compiled pixel program declaring these textures and constants, with no compiled variants.
        void WritePixelProgram(const wchar_t* path, std::initializer_list<Declaration> textures,
                               std::initializer_list<Declaration> constants)
        {
            Video::PixelProgram program;
            for (const Declaration& texture : textures)
                Video::VideoSourceAccess::Textures(program).Add(
                    Video::ShaderProgram::Binding{texture.first, texture.second});
            for (const Declaration& constant : constants)
                Video::VideoSourceAccess::Constants(program).Add(
                    Video::ShaderProgram::Binding{constant.first, constant.second});
            ResourceWriter::CompiledPrograms compiled;
            ASSERT_TRUE(ResourceWriter::WritePixelProgram(CompiledFile(path), program, compiled));
        }

        // A width x height image of the given usage, made here and handed to the cache.
        template <typename Image = Video::ImageBuffer>
        Image* AddImage(const wchar_t* path, Video::ImageBuffer::Usage usage, int32_t width = 4, int32_t height = 4)
        {
            Image* image = new Image();
            image->_usage = usage;
            image->_width = width;
            image->_height = height;
            image->SetPath(cache->ExpandRelativePath(System::Filename(path), true));
            cache->Add(image);
            return image;
        }

        const Graphics::Material* LoadMaterial(const wchar_t* path, const ResourceWriter::MaterialDescription& material)
        {
            EXPECT_TRUE(ResourceWriter::WriteMaterial(CompiledFile(path), material));
            return Object::ExternalPtr<Graphics::Material>(System::Filename(path)).Get();
        }

        const Graphics::MaterialInstance* LoadInstance(const wchar_t* path,
                                                       const ResourceWriter::MaterialInstanceDescription& instance)
        {
            EXPECT_TRUE(ResourceWriter::WriteMaterialInstance(CompiledFile(path), instance));
            return Object::ExternalPtr<Graphics::MaterialInstance>(System::Filename(path)).Get();
        }
    };

    inline ResourceWriter::MaterialPassDescription Pass(const wchar_t* layout, const wchar_t* pixelProgram)
    {
        ResourceWriter::MaterialPassDescription pass;
        pass.vertexLayout = System::Filename(layout);
        pass.pixelProgram = System::Filename(pixelProgram);
        return pass;
    }

    inline ResourceWriter::MaterialDescription MaterialOf(
        uint32_t type, std::initializer_list<ResourceWriter::MaterialPassDescription> passes)
    {
        ResourceWriter::MaterialDescription material;
        material.type = type;
        for (const ResourceWriter::MaterialPassDescription& pass : passes)
            material.passes.Add(pass);
        return material;
    }
}
