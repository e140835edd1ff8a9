/*
 * Loads or builds material instances and checks what a bind leaves in a real video context's
 * samplers, registers and programs. Each test starts from one three-pass material read from
 * compiled files. A bind joins two sides by name: the pass's pixel program declares names with
 * their destinations, and the instance supplies the images and values. An instance built in code
 * has to go through BuildParameters after its material and textures are set, because its type,
 * sizes and image flags are worked out there.
 */
#include "MaterialFixture.h"

#include "graphics/Camera.h"
#include "graphics/Renderer.h"
#include "graphics/Scene.h"
#include "io/Serializer.h"
#include "resource-writer/CompiledFile.h"
#include "engine/video/VideoTestAccess.h"
#include "video/Context.h"

#include <gtest/gtest.h>

#include <memory>

using namespace MaterialFixture;
using Graphics::Material;
using Graphics::MaterialInstance;
using ResourceWriter::MaterialInstanceDescription;
using Video::ImageBuffer;
using Video::VideoTestAccess;

namespace
{
    struct MaterialTest : Resources
    {
        std::unique_ptr<Video::Context> context;
        const Material* material = nullptr;

        // Material type 1 with three passes: layout and program; program without layout; layout without program.
        // The program declares the textures "diffuse" (sampler 0) and "normal" (1) and the constants "tint"
        // (register 2) and "gloss" (3).
        void SetUp() override
        {
            // The base comes first because the writers below need the cache pointer it fetches.
            Resources::SetUp();
            context.reset(new Video::Context(nullptr));
            WriteLayout(L"Shaders\\Mesh.vl");
            WritePixelProgram(L"Shaders\\Stone.pp", {{L"diffuse", 0}, {L"normal", 1}},
                              {{L"tint", 2}, {L"gloss", 3}});
            // The tests address these passes by index, so their order matters. An empty path
            // stands for an absent layout or program.
            material = LoadMaterial(L"Materials\\Stone.mat",
                                    MaterialOf(1, {Pass(L"Shaders\\Mesh.vl", L"Shaders\\Stone.pp"),
                                                 Pass(L"", L"Shaders\\Stone.pp"), Pass(L"Shaders\\Mesh.vl", L"")}));
            // A fatal failure here keeps the test body from running, so the tests use the pointer
            // unchecked.
            ASSERT_NE(nullptr, material);
        }

        void TearDown() override
        {
            // The context goes before the base empties the cache, since the last bind left it with
            // layouts, programs or images that came from there.
            context.reset();
            Resources::TearDown();
        }
    };

    // Entries keep the order given, duplicates included; the tests on repeated names depend on it.
    MaterialInstanceDescription Instance(const wchar_t* material,
                                         std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> textures,
                                         std::initializer_list<std::pair<const wchar_t*, float>> constants)
    {
        MaterialInstanceDescription instance;
        instance.material = System::Filename(material);
        for (const auto& texture : textures)
            instance.textures.Add(
                ResourceWriter::MaterialTextureDescription{texture.first, System::Filename(texture.second)});
        for (const auto& constant : constants)
        {
            ResourceWriter::MaterialConstantDescription stored;
            stored.name = constant.first;
            // One number fills every lane, so reading back a single lane is enough to recognise
            // the constant.
            for (float& lane : stored.value)
                lane = constant.second;
            instance.constants.Add(stored);
        }
        return instance;
    }

    float LaneX(const Math::Vector4& value) { return value.AsFloat4()[0]; }
}

// Validity hangs on the layout alone: pass 1 still counts towards the three passes but is not
// valid. Indexes outside the range, here -1 and 3, answer false instead of needing a check by the
// caller.
TEST_F(MaterialTest, ALoadedMaterialAnswersOnlyThePassesWithAVertexLayout)
{
    EXPECT_STREQ(L"Material", material->TypeName());
    EXPECT_TRUE(material->IsDerivedFrom(Object::External::TypeId()));
    EXPECT_EQ(1u, material->GetType());
    EXPECT_EQ(3, material->GetPassCount());
    EXPECT_TRUE(material->IsPassValid(0));
    EXPECT_FALSE(material->IsPassValid(1));  // a pixel program alone does not make a pass
    EXPECT_TRUE(material->IsPassValid(2));
    EXPECT_FALSE(material->IsPassValid(-1));
    EXPECT_FALSE(material->IsPassValid(3));

    // Entries are numbered in the order the pixel program declares them, so index 1 is "normal" at
    // sampler 1 and "gloss" at register 3. Pass 2 has no program and answers zero counts.
    EXPECT_EQ(2, material->GetTextureCount(0));
    EXPECT_EQ(2, material->GetConstantCount(0));
    EXPECT_EQ(System::String(L"normal"), material->GetTextureName(0, 1));
    EXPECT_EQ(1, material->GetTextureDest(0, 1));
    EXPECT_EQ(System::String(L"gloss"), material->GetConstantName(0, 1));
    EXPECT_EQ(3, material->GetConstantDest(0, 1));
    EXPECT_EQ(0, material->GetTextureCount(2));
    EXPECT_EQ(0, material->GetConstantCount(2));

    material->Bind(*context, 0);
    EXPECT_NE(nullptr, VideoTestAccess::BoundLayout(*context));
    EXPECT_NE(nullptr, VideoTestAccess::BoundPixelProgram(*context));
    EXPECT_EQ(nullptr, VideoTestAccess::BoundVertexProgram(*context));
    // The same context is used again on purpose: a pass without a program has to unset the one
    // that pass 0 left bound.
    material->Bind(*context, 2);
    EXPECT_EQ(nullptr, VideoTestAccess::BoundPixelProgram(*context));
}

TEST_F(MaterialTest, DamagedMaterialFilesAreRefused)
{
    // A pass count the block cannot hold.
    {
        ResourceWriter::CompiledFile file;
        // The type and version are the right ones, so the refusal comes from the contents: the
        // block ends right after a count of 1000 passes. The serializer and then the file are
        // destroyed at the end of this scope, before the load.
        ASSERT_TRUE(file.Create(CompiledFile(L"Materials\\Broken.mat"), Material::TypeId(), Material::FileVersion));
        IO::Serializer serializer(file.GetStream(), 0);
        uint32_t type = 0;
        int32_t passes = 1000;
        serializer.Serialize(type);
        serializer.Serialize(passes);
    }
    EXPECT_EQ(nullptr, Object::ExternalPtr<Material>(System::Filename(L"Materials\\Broken.mat")).Get());
}

// Names resolve case-sensitively to the first entry of that name; a declared name the instance lacks binds nothing
// (the register keeps what it held).
TEST_F(MaterialTest, AnInstanceBindsTheFirstEntryOfEachDeclaredName)
{
    // Each image marks one outcome: Upper would show a match that ignores case, Second a match on
    // the last entry, and Before a sampler left alone.
    ImageBuffer* upper = AddImage(L"Textures\\Upper.img", ImageBuffer::UsageStatic);
    ImageBuffer* first = AddImage(L"Textures\\First.img", ImageBuffer::UsageStatic);
    AddImage(L"Textures\\Second.img", ImageBuffer::UsageStatic);
    ImageBuffer* before = AddImage(L"Textures\\Before.img", ImageBuffer::UsageStatic);
    const MaterialInstance* instance = LoadInstance(
        L"Materials\\Stone.mi",
        Instance(L"Materials\\Stone.mat",
                 {{L"Diffuse", L"Textures\\Upper.img"}, {L"diffuse", L"Textures\\First.img"},
                  {L"diffuse", L"Textures\\Second.img"}},
                 {{L"Gloss", 9.0f}, {L"tint", 0.5f}, {L"tint", 0.25f}}));
    ASSERT_NE(nullptr, instance);
    EXPECT_STREQ(L"MaterialInstance", instance->TypeName());
    EXPECT_EQ(1, instance->GetType());
    // Lookup by name covers the instance's own entries, even "Diffuse", which the program does not
    // declare.
    EXPECT_EQ(upper, instance->GetTexture(L"Diffuse").Get());
    EXPECT_EQ(first, instance->GetTexture(L"diffuse").Get());

    // Sampler 1 and register 3 are where "normal" and "gloss" would go. Filling them first tells a
    // slot that was skipped from one that was cleared.
    context->SetImageBuffer(before, 1);
    context->SetMaterialParameter(3, Math::Vector4(7.0f, 7.0f, 7.0f, 7.0f));
    instance->Bind(*context, 0);
    EXPECT_EQ(first, VideoTestAccess::BoundTexture(*context, 0));
    EXPECT_EQ(before, VideoTestAccess::BoundTexture(*context, 1));  // "normal": no entry
    // Of the two "tint" entries the first, 0.5, reaches register 2; 0.25 is ignored.
    EXPECT_EQ(0.5f, LaneX(VideoTestAccess::MaterialConstants(*context)[2]));
    EXPECT_EQ(7.0f, LaneX(VideoTestAccess::MaterialConstants(*context)[3]));  // "gloss": only "Gloss"
    EXPECT_NE(nullptr, VideoTestAccess::BoundLayout(*context));

    // A pass without a pixel program binds the pass's resources and nothing else.
    instance->Bind(*context, 2);
    EXPECT_EQ(nullptr, VideoTestAccess::BoundPixelProgram(*context));
    // Left over from the bind of pass 0, as pass 2 declares no names.
    EXPECT_EQ(first, VideoTestAccess::BoundTexture(*context, 0));
}

// The destinations come from the program's file: one the context has no sampler or register for binds nothing.
TEST_F(MaterialTest, DestinationsOutsideTheContextBindNothing)
{
    // One sampler is too high and one negative, so both ends of the range are tried, along with a
    // register that is too high.
    WritePixelProgram(L"Shaders\\Wild.pp", {{L"diffuse", 16}, {L"low", -1}}, {{L"tint", 4}});
    // The material has to load in spite of its destinations, and it has to be written before the
    // instance that names it by path.
    ASSERT_NE(nullptr,
              LoadMaterial(L"Materials\\Wild.mat", MaterialOf(0, {Pass(L"Shaders\\Mesh.vl", L"Shaders\\Wild.pp")})));
    AddImage(L"Textures\\Any.img", ImageBuffer::UsageStatic);
    const MaterialInstance* instance = LoadInstance(
        L"Materials\\Wild.mi",
        Instance(L"Materials\\Wild.mat", {{L"diffuse", L"Textures\\Any.img"}, {L"low", L"Textures\\Any.img"}},
                 {{L"tint", 1.0f}}));
    ASSERT_NE(nullptr, instance);
    instance->Bind(*context, 0);
    // The context is fresh, so its slots start out null and zero, and a stray write to one of them
    // would show up here.
    for (int32_t sampler = 0; sampler < Video::Context::MaxSamplers; ++sampler)
        EXPECT_EQ(nullptr, VideoTestAccess::BoundTexture(*context, sampler));
    for (int32_t index = 0; index < Video::Context::MaterialRegisters; ++index)
        EXPECT_EQ(0.0f, LaneX(VideoTestAccess::MaterialConstants(*context)[index]));
}

TEST_F(MaterialTest, AnInstanceBuiltInCodeTakesItsMaterialAndTexturesAtTheNextBuild)
{
    ImageBuffer* small = AddImage(L"Textures\\Small.img", ImageBuffer::UsageStatic, 4, 8);
    ImageBuffer* wide = AddImage(L"Textures\\Wide.img", ImageBuffer::UsageStatic, 16, 2);
    ImageBuffer* other = AddImage(L"Textures\\Other.img", ImageBuffer::UsageStatic);

    MaterialInstance instance;
    // Without textures the largest size is 1 by 1, not 0.
    EXPECT_EQ(1, instance.GetMaxTextureWidth());
    EXPECT_EQ(1, instance.GetMaxTextureHeight());
    instance.SetMaterial(material);
    instance.AddTexture(L"diffuse", small);
    instance.AddTexture(L"diffuse", wide);
    // Setting the material does not update the type; that waits for BuildParameters.
    EXPECT_EQ(0, instance.GetType());
    instance.BuildParameters();
    EXPECT_EQ(1, instance.GetType());
    // Width and height are maximised separately: 4 x 8 and 16 x 2 give 16 x 8, a size neither
    // image has.
    EXPECT_EQ(16, instance.GetMaxTextureWidth());
    EXPECT_EQ(8, instance.GetMaxTextureHeight());

    instance.Bind(*context, 0);
    EXPECT_EQ(small, VideoTestAccess::BoundTexture(*context, 0));
    // Replacing needs no rebuild: bindings refer to list positions. The first of the two names is replaced.
    instance.SetTexture(L"diffuse", other);
    instance.Bind(*context, 0);
    EXPECT_EQ(other, VideoTestAccess::BoundTexture(*context, 0));
    // Still 16, because the wide image remains in the list as the second "diffuse" entry.
    EXPECT_EQ(16, instance.GetMaxTextureWidth());

    // SetTexture replaces an existing entry and does not add one, so "normal" stays unknown and
    // sampler 1 stays empty.
    instance.SetTexture(L"normal", other);
    EXPECT_EQ(nullptr, instance.GetTexture(L"normal").Get());
    instance.Bind(*context, 0);
    EXPECT_EQ(nullptr, VideoTestAccess::BoundTexture(*context, 1));

    // A copy takes the built bindings along and can be bound without a build of its own.
    MaterialInstance copy(instance);
    copy.Bind(*context, 0);
    EXPECT_EQ(other, VideoTestAccess::BoundTexture(*context, 0));
}

TEST_F(MaterialTest, GeneratedAndRenderedImagesAreDrivenOnlyThroughTheirFlags)
{
    // Both probes have the same class, so only the usage can decide which of them is generated and
    // which is rendered.
    auto* generated = AddImage<ProbeGeneratedImage>(L"Textures\\Copy.gen", ImageBuffer::UsageGenerated);
    auto* rendered = AddImage<ProbeGeneratedImage>(L"Textures\\Water.gen", ImageBuffer::UsageRendered);
    ImageBuffer* plain = AddImage(L"Textures\\Plain.img", ImageBuffer::UsageStatic);

    MaterialInstance instance;
    instance.SetMaterial(material);
    instance.AddTexture(L"diffuse", generated);
    instance.AddTexture(L"normal", rendered);
    instance.BuildParameters();
    EXPECT_TRUE(instance.HasGeneratedTextures());
    EXPECT_TRUE(instance.HasRenderedTextures());

    Graphics::Renderer renderer;
    Graphics::Scene scene;
    Graphics::Camera camera;
    // The different frame numbers show which call reached which probe: 7 only the generated one, 8
    // only the rendered one.
    instance.GenerateTextures(*context, 7);
    instance.RenderTextures(renderer, scene, camera, 8);
    EXPECT_EQ(1, generated->generated);
    EXPECT_EQ(0, generated->rendered);
    EXPECT_EQ(7, generated->lastFrameAsked);
    EXPECT_EQ(0, rendered->generated);
    EXPECT_EQ(1, rendered->rendered);
    EXPECT_EQ(8, rendered->lastFrameAsked);

    // A plain image in place of the rendered one clears the flag at the next build.
    instance.SetTexture(L"normal", plain);
    // The flag is stored by the build, so it still describes the replaced image until the next
    // one.
    EXPECT_TRUE(instance.HasRenderedTextures());
    instance.BuildParameters();
    EXPECT_FALSE(instance.HasRenderedTextures());
    instance.RenderTextures(renderer, scene, camera, 9);
    // Still the single call from frame 8; frame 9 did not reach the probe.
    EXPECT_EQ(1, rendered->rendered);

    // Once per frame: the last frame starts at 0.
    EXPECT_FALSE(generated->BeginGeneration(0));
    // Frame 5 is granted once; after the matching EndGeneration, asking for it again is refused.
    EXPECT_TRUE(generated->BeginGeneration(5));
    generated->EndGeneration(5);
    EXPECT_FALSE(generated->BeginGeneration(5));
}

// An instance whose material pointer names the instance's own file is read once: the pointer finds nothing instead of
// reading the file again without end.
TEST_F(MaterialTest, AnInstancePointingAtItselfIsReadOnce)
{
    const MaterialInstance* instance =
        LoadInstance(L"Materials\\Loop.mi", Instance(L"Materials\\Loop.mi", {}, {}));
    ASSERT_NE(nullptr, instance);
    // Only the material pointer comes out null; the instance itself loads.
    EXPECT_TRUE(instance->GetMaterial().IsNull());
    // The cache holds this very object under the path, not a second copy.
    EXPECT_EQ(instance, cache->Find(L"Materials\\Loop.mi"));
}
