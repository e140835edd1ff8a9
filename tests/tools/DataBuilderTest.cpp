/*
 * Runs the data builder over small source trees in scratch folders and checks the compiled files,
 * the counts of files written and removed, and the messages of refused runs. A test puts its
 * sources, builds, and looks at the returned run; to see the results as the engine does, it then
 * opens a cache on the output folder and loads resources through it. Tests about reading pass true
 * to Build and look at the run's read flag, while tests of the whole build look at its built flag.
 * One shared source set, whose resources point at each other, serves the tests of loading,
 * rebuilding, failed runs and damaged text. The averaging of mip levels is tested directly, with
 * no files.
 */
#include "tools/BuilderFixture.h"

#include "data-builder/Maker.h"
#include "graphics/Material.h"
#include "io/CompressedFileStream.h"
#include "io/Serializer.h"
#include "graphics/MaterialInstance.h"
#include "object/ExternalFactory.h"
#include "object/ExternalList.h"
#include "video/ImageBuffer.h"
#include "video/PixelProgram.h"
#include "video/RenderState.h"
#include "video/VertexLayout.h"
#include "video/VertexProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using BuilderFixture::Bytes;
using BuilderFixture::Png;

namespace
{
    // The vertex shader passes the position through and the pixel shader writes opaque red from a
    // constant. The pixel shader also serves as the wrong kind of input for a vertex program.
    const char VertexShader[] = "vs_2_0\ndcl_position v0\nmov oPos, v0\n";
    const char PixelShader[] = "ps_2_0\ndef c0, 1, 0, 0, 1\nmov oC0, c0\n";

    // A 3 x 2 picture with distinct pixels.
    Bytes SmallPicture()
    {
        Bytes rgba;
        // Red steps by 10 and green by 1, so no two pixels are alike: the last, i = 5, is 50, 25,
        // 200, 255.
        for (uint8_t i = 0; i < 6; ++i)
            rgba.insert(rgba.end(), {static_cast<uint8_t>(10 * i), static_cast<uint8_t>(20 + i), 200, 255});
        return Png(3, 2, rgba);
    }

    // A source set with every family: programs, states, pictures, materials, an instance and a list, with pointers
    // in each written form.
    class Sources : public BuilderFixture::Scratch
    {
    protected:
        // Writes nine resources: four in Plain.rsc, two images, a material, an instance and a
        // list. Tests below rely on that count, and on the list being the one resource of its
        // family.
        void PutSet()
        {
            Put(L"Shader/Plain.vsh", VertexShader);
            Put(L"Shader/Plain.psh", PixelShader);
            // Pointers to resources are written as ":name" within the file or as a path from the
            // source root, once in another letter case. Shader files are named relative to the
            // folder of the source, also with "./" and "../". A blend factor is given once by name
            // and once by number.
            Put(L"Shader/Plain.rsc",
                "<Resources>\n"
                "  <VertexLayout id=\"layout\" extra=\"0A ff\">\n"
                "    <Element name=\"position\" offset=\"0\" usage=\"Position\" format=\"Float3\"/>\n"
                "    <Element stream=\"1\" offset=\"12\" usage=\"Color\" format=\"Color\" usageIndex=\"2\"/>\n"
                "  </VertexLayout>\n"
                "  <VertexProgram id=\"vertex\" input=\":layout\" instanced=\"true\">\n"
                "    <Variant source=\"Plain.vsh\"/><Variant source=\"./Plain.vsh\"/>\n"
                "    <Constant name=\"tint\" destination=\"2\"/>\n"
                "    <Structure name=\"input\"><Variable type=\"float4\" name=\"position\" semantic=\"3\"/></Structure>\n"
                "    <String list=\"1\">one &amp; two</String>\n"
                "  </VertexProgram>\n"
                "  <PixelProgram id=\"pixel\" input=\"shader/plain.RSC:vertex\">\n"
                "    <Variant source=\"../Shader/Plain.psh\"/>\n"
                "    <Texture name=\"diffuse\" destination=\"1\"/>\n"
                "    <Entry name=\"e\" value=\"-4\" first=\"false\" third=\"true\"/>\n"
                "  </PixelProgram>\n"
                "  <RenderState id=\"state\" blendEnabled=\"true\" blendSource=\"SourceAlpha\" blendDestination=\"5\"\n"
                "               depthWrite=\"false\" depthCompare=\"Always\" depthBias=\"-0.5\" stencilReference=\"7\"\n"
                "               stencilBackPass=\"Invert\" cullMode=\"None\" scissorTest=\"true\"/>\n"
                "</Resources>\n");
            Put(L"Picture/Small.png", SmallPicture());
            Put(L"Picture/Small.rsc", "<ImageBuffer picture=\"Small.png\" mipMaps=\"true\" addressU=\"Clamp\" "
                                      "filter=\"Nearest\" text=\"small\"/>");
            // A render target has no picture, so its size and format come from the attributes.
            Put(L"Picture/Target.rsc", "<ImageBuffer usage=\"ColorTarget\" format=\"A8R8G8B8\" width=\"64\" "
                                       "height=\"32\" screenSized=\"true\"/>");
            // The second pass is left empty on purpose: it must be kept and count as not valid.
            Put(L"Look/Look.mat",
                "<Material type=\"2\">\n"
                "  <Pass vertexLayout=\"Shader/Plain.rsc:layout\" vertexProgram=\"Shader/Plain.rsc:vertex\"\n"
                "        pixelProgram=\"Shader/Plain.rsc:pixel\" renderState=\"Shader/Plain.rsc:state\"/>\n"
                "  <Pass/>\n"
                "</Material>\n");
            // The four numbers of the constant are separated by spaces and by a comma, as both are
            // accepted.
            Put(L"Look/Shiny.rsc",
                "<MaterialInstance material=\"Look/Look.mat\">\n"
                "  <Texture name=\"diffuse\" image=\"Picture/Small.rsc\"/>\n"
                "  <Constant name=\"tint\" value=\"1 0.5, -2 8\"/>\n"
                "</MaterialInstance>\n");
            // The first path spells out the name "resource", which a resource without an id gets;
            // the last path leaves it out. The empty entry between them must keep its place in the
            // list.
            Put(L"List.rsc", "<ExternalList><Resource path=\"Look/Shiny.rsc:resource\"/><Resource/>"
                             "<Resource path=\"Picture/Small.rsc\"/></ExternalList>");
        }
    };

    using BuilderFixture::LoadBuilt;
}

// Every family is made with the fields its source gives (and the class's defaults for the rest), and the engine's
// cache loads each file as its class, with the pointers leading to the resources they name.
TEST_F(Sources, MakesEveryFamilyAsTheEngineReadsIt)
{
    PutSet();
    BuilderFixture::BuildRun run = Build();
    ASSERT_TRUE(run.built) << run.Text();
    // The nine resources of PutSet, one compiled file each; shader texts and pictures are inputs
    // and make no file of their own.
    EXPECT_EQ(9, run.written);
    EXPECT_TRUE(run.packageWritten);

    BuilderFixture::CacheOnOutput cache(Output(L""));
    const Video::VertexLayout* layout = LoadBuilt<Video::VertexLayout>(L"Shader/Plain.rsc:layout");
    ASSERT_NE(nullptr, layout);
    // The count is asserted first, so that the element at index 1 is not read from a shorter list.
    ASSERT_EQ(2, layout->GetElementCount());
    EXPECT_EQ(System::String(L"position"), layout->GetElement(0).name);
    EXPECT_EQ(Video::VertexLayout::FormatFloat3, layout->GetElement(0).format);
    EXPECT_EQ(1, layout->GetElement(1).stream);
    EXPECT_EQ(12, layout->GetElement(1).offset);
    EXPECT_EQ(Video::VertexLayout::UsageColor, layout->GetElement(1).usage);
    EXPECT_EQ(2, layout->GetElement(1).usageIndex);
    ASSERT_EQ(2, layout->GetExtraBytes().GetCount());
    // The extra bytes are hexadecimal in either letter case: "0A ff" gives two bytes, the second
    // 0xFF.
    EXPECT_EQ(0xFF, layout->GetExtraBytes()[1]);

    const Video::VertexProgram* vertex = LoadBuilt<Video::VertexProgram>(L"Shader/Plain.rsc:vertex");
    ASSERT_NE(nullptr, vertex);
    // Comparing addresses checks more than equal contents: the program's pointer must lead to the
    // same object the cache returned for the layout's path.
    EXPECT_EQ(layout, vertex->GetInput().Get());
    EXPECT_TRUE(vertex->IsInstanced());
    // Both variants name the same shader text, once with "./", and still give two blocks: equal
    // variants are not merged.
    EXPECT_EQ(2, vertex->_compiledBlocks.GetCount());
    EXPECT_EQ(1, vertex->GetConstantCount());
    EXPECT_EQ(2, vertex->GetConstantDest(0));
    ASSERT_EQ(1, vertex->GetStructures().GetCount());
    EXPECT_EQ(3u, vertex->GetStructures()[0].members[0].semantic);
    ASSERT_EQ(1, vertex->GetStringList(1).GetCount());
    // The entity in the source has been resolved to a plain ampersand.
    EXPECT_EQ(System::String(L"one & two"), vertex->GetStringList(1)[0]);

    const Video::PixelProgram* pixel = LoadBuilt<Video::PixelProgram>(L"Shader/Plain.rsc:pixel");
    ASSERT_NE(nullptr, pixel);
    // The source wrote this path as "shader/plain.RSC:vertex", so a match shows that letter case
    // does not matter in pointers.
    EXPECT_EQ(vertex, pixel->GetInput().Get());
    EXPECT_EQ(System::String(L"diffuse"), pixel->GetTextureName(0));
    EXPECT_EQ(1, pixel->GetTextureDest(0));
    ASSERT_EQ(1, pixel->GetEntries().GetCount());
    EXPECT_EQ(-4, pixel->GetEntries()[0].value);
    EXPECT_FALSE(pixel->GetEntries()[0].first);
    // The source does not mention this flag, so it shows the default, between one flag set to
    // false and one set to true.
    EXPECT_FALSE(pixel->GetEntries()[0].second);
    EXPECT_TRUE(pixel->GetEntries()[0].third);

    const Video::RenderState* state = LoadBuilt<Video::RenderState>(L"Shader/Plain.rsc:state");
    ASSERT_NE(nullptr, state);
    EXPECT_TRUE(state->_blendEnabled);
    EXPECT_EQ(Video::RenderState::BlendSourceAlpha, state->_blendSource);
    // Written as the number 5 in the source, which must mean the same as the enumerator's name.
    EXPECT_EQ(Video::RenderState::BlendInverseSourceAlpha, state->_blendDestination);
    EXPECT_TRUE(state->_depthTest);  // the default
    EXPECT_FALSE(state->_depthWrite);
    EXPECT_EQ(Video::RenderState::CompareAlways, state->_depthCompare);
    EXPECT_EQ(-0.5f, state->_depthBias);
    EXPECT_EQ(7, state->_stencilReference);
    EXPECT_EQ(Video::RenderState::StencilInvert, state->_stencilBackPass);
    EXPECT_EQ(Video::RenderState::CullNone, state->_cullMode);
    EXPECT_TRUE(state->_scissorTest);

    const Video::ImageBuffer* small = LoadBuilt<Video::ImageBuffer>(L"Picture/Small.rsc");
    ASSERT_NE(nullptr, small);
    EXPECT_EQ(3, small->_width);
    EXPECT_EQ(2, small->_height);
    EXPECT_EQ(Video::ImageBuffer::FormatA8R8G8B8, small->_format);
    EXPECT_EQ(Video::ImageBuffer::UsageStatic, small->_usage);
    // The unary plus turns the flag into a plain integer value for the comparison. Equality, not a
    // bit test, shows that no other flag was set.
    EXPECT_EQ(+Video::ImageBuffer::FlagMipMaps, small->_flags);
    EXPECT_EQ(Video::ImageBuffer::AddressClamp, small->_addressU);
    // Only addressU was given, so the other direction keeps its default.
    EXPECT_EQ(Video::ImageBuffer::AddressWrap, small->_addressV);
    EXPECT_EQ(Video::ImageBuffer::FilterNearest, small->_filter);
    EXPECT_EQ(System::String(L"small"), small->GetText());

    const Video::ImageBuffer* target = LoadBuilt<Video::ImageBuffer>(L"Picture/Target.rsc");
    ASSERT_NE(nullptr, target);
    EXPECT_EQ(64, target->_width);
    EXPECT_EQ(Video::ImageBuffer::UsageColorTarget, target->_usage);
    EXPECT_TRUE(target->_flags & Video::ImageBuffer::FlagScreenSized);

    const Graphics::Material* look = LoadBuilt<Graphics::Material>(L"Look/Look.mat");
    ASSERT_NE(nullptr, look);
    EXPECT_EQ(2u, look->GetType());
    ASSERT_EQ(2, look->GetPassCount());
    EXPECT_TRUE(look->IsPassValid(0));
    // The empty pass is loaded and counted, but has no programs to draw with.
    EXPECT_FALSE(look->IsPassValid(1));
    EXPECT_EQ(state, look->GetRenderState(0).Get());
    // The material's source names no texture; this name reaches it through the pixel program of
    // pass 0.
    EXPECT_EQ(System::String(L"diffuse"), look->GetTextureName(0, 0));

    const Graphics::MaterialInstance* shiny = LoadBuilt<Graphics::MaterialInstance>(L"Look/Shiny.rsc");
    ASSERT_NE(nullptr, shiny);
    EXPECT_EQ(look, shiny->GetMaterial().Get());
    EXPECT_EQ(small, shiny->GetTexture(System::String(L"diffuse")).Get());
    // The instance's source gives no type either: the 2 comes from the material it points at.
    EXPECT_EQ(2, shiny->GetType());

    const Object::ExternalList* list = LoadBuilt<Object::ExternalList>(L"List.rsc");
    ASSERT_NE(nullptr, list);
    ASSERT_EQ(3, list->GetResourceCount());
    EXPECT_EQ(shiny, list->GetResource<Graphics::MaterialInstance>(0).Get());
    // The empty entry reads as null and still takes index 1, so the image after it stays at index
    // 2.
    EXPECT_EQ(nullptr, list->GetResource<Object::External>(1).Get());
    EXPECT_EQ(small, list->GetResource<Video::ImageBuffer>(2).Get());
    // The path is given with a backslash and without ":resource", unlike in the source, and must
    // still find the first entry.
    EXPECT_EQ(shiny, list->Find(System::Filename(L"Look\\Shiny.rsc"), 0).Get());
}

// Each bad source stops the run with the file and line of the fault and writes no compiled file.
TEST_F(Sources, BadSourcesFailWithTheirFileAndLine)
{
    // A case may need several files, such as a program and its shader, or two sources that clash.
    struct Case
    {
        std::vector<std::pair<std::wstring, std::string>> files;
        std::wstring message;  // the start of the first message
    };
    // The signature is that of a PNG and the rest is not, so the file fails in decoding and not
    // for an unknown kind of picture.
    const std::string badPng = "\x89PNG\r\n\x1A\nnot really a picture";
    // Several values sit just past a limit: 256 does not fit a byte, 1e99 does not fit a float,
    // and 40 is no multiple of 16. As 688 = 43 * 16 is one, that map size is refused for its size
    // alone. The clashing names show that X.vlt and X.vpr both make X_resource.crs, the extension
    // being dropped, and that "a" and "A" count as the same file name.
    const Case cases[] = {
        {{{L"A.rsc", "<Resources>\n  <Blob/>\n</Resources>"}}, L"src/A.rsc(2): unknown element <Blob>"},
        {{{L"A.rsc", "<RenderState\n  cullMod=\"None\"/>"}}, L"src/A.rsc(2): unknown attribute \"cullMod\" on <RenderState>"},
        {{{L"A.rsc", "<VertexLayout>\n<Element/>\n<Elements/></VertexLayout>"}},
         L"src/A.rsc(3): unknown element <Elements> in <VertexLayout>"},
        {{{L"A.rsc", "<RenderState cullMode=\"Sideways\"/>"}}, L"src/A.rsc(1): bad value of \"cullMode\" on <RenderState>"},
        {{{L"A.rsc", "<Resources>\n<RenderState>cullMode=None</RenderState></Resources>"}},
         L"src/A.rsc(2): unexpected text in <RenderState>"},
        {{{L"A.rsc", "<RenderState\n\n stencilReference=\"256\"/>"}}, L"src/A.rsc(3): bad value of \"stencilReference\""},
        {{{L"A.rsc", "<RenderState depthBias=\"1e99\"/>"}}, L"src/A.rsc(1): bad value of \"depthBias\""},
        {{{L"A.rsc", "<RenderState depthTest=\"yes\"/>"}}, L"src/A.rsc(1): bad value of \"depthTest\""},
        {{{L"A.rsc", "<ImageBuffer\n picture=\"Gone.png\"/>"}}, L"src/A.rsc(2): the raw input \"Gone.png\" is missing"},
        {{{L"A.rsc", "<ImageBuffer picture=\"../../outside.png\"/>"}}, L"src/A.rsc(1): bad value of \"picture\""},
        {{{L"A.rsc", "<VertexProgram>\n</VertexProgram>"}}, L"src/A.rsc(1): a program needs at least one <Variant>"},
        {{{L"A.rsc", "<VertexProgram><Variant source=\"B.vsh\"/></VertexProgram>"},
          {L"B.vsh", "vs_2_0\ndcl_position v0\nnonsense r0\n"}},
         L"src/B.vsh(3): "},
        {{{L"A.rsc", "<VertexProgram>\n<Variant source=\"B.psh\"/></VertexProgram>"}, {L"B.psh", PixelShader}},
         L"src/B.psh(1): not a vertex shader"},
        {{{L"A.rsc", "<ImageBuffer picture=\"C.png\"/>"}, {L"C.png", badPng}},
         L"src/A.rsc(1): the picture \"src/C.png\" does not decode"},
        {{{L"A.rsc", "<Material>\n <Pass vertexLayout=\"Nowhere.rsc\"/></Material>"}},
         L"src/A.rsc(2): no source makes the resource \"Nowhere.rsc\""},
        {{{L"A.rsc", "<Resources><RenderState id=\"s\"/>\n<Material><Pass vertexLayout=\":s\"/></Material></Resources>"}},
         L"src/A.rsc(2): the resource \":s\" is a RenderState, not a VertexLayout"},
        {{{L"A.rsc", "<Material><Pass renderState=\"B.rsc:other\"/></Material>"}, {L"B.rsc", "<RenderState/>"}},
         L"src/A.rsc(1): no source makes the resource \"B.rsc:other\""},
        {{{L"X.vlt", "<VertexLayout/>"}, {L"X.vpr", "\n<RenderState/>"}},
         L"src/X.vpr(2): makes the compiled file \"X_resource.crs\", as src/X.vlt(1) does"},
        {{{L"A.rsc", "<Resources><RenderState id=\"a\"/>\n<RenderState id=\"A\"/></Resources>"}},
         L"src/A.rsc(2): makes the compiled file \"A_A.crs\", as src/A.rsc(1) does"},
        {{{L"A.rsc", "<RenderState id=\"no-dash\"/>"}}, L"src/A.rsc(1): bad value of \"id\""},
        {{{L"A.rsc", "<ImageBuffer\n text=\"a &nbsp; b\"/>"}}, L"src/A.rsc(2): bad value of \"text\" on <ImageBuffer>: the unknown character reference \"&nbsp;\""},
        {{{L"A.rsc", "<ImageBuffer text=\"a & b\"/>"}}, L"src/A.rsc(1): bad value of \"text\""},
        {{{L"A.rsc", "<ImageBuffer\n text=\"\xC3\x28\"/>"}}, L"src/A.rsc(2): bytes that are not UTF-8 text"},
        {{{L"A.rsc", "<ImageBuffer text=\"\xE2\x80\"/>"}}, L"src/A.rsc(1): bytes that are not UTF-8 text"},
        {{{L"A.rsc", "<Material>\n<Pass>\n</Material>"}}, L"src/A.rsc(3): not a well-formed document"},
        {{{L"A.rsc", "<?xml version=\"1.0\"?>\n<Material/>"}}, L"src/A.rsc(1): not a well-formed document"},
        {{{L"A.rsc", "<Resources/>"}}, L"src/A.rsc(1): <Resources> holds no resource"},
        {{{L"Nameless", "<RenderState/>"}}, L"src/Nameless(1): the source's name makes no resource path"},
        {{{L"A.rsc", "<TerrainGenerator>\n<Size mapSize=\"40\"/></TerrainGenerator>"}},
         L"src/A.rsc(2): bad value of \"mapSize\" on <Size>: the map size must be a multiple of 16"},
        {{{L"A.rsc", "<TerrainGenerator>\n<Size mapSize=\"688\"/></TerrainGenerator>"}},
         L"src/A.rsc(2): bad value of \"mapSize\""},
        {{{L"A.rsc", "<TerrainGenerator>\n<Size erosionDrops=\"100000001\"/></TerrainGenerator>"}},
         L"src/A.rsc(2): bad value of \"erosionDrops\""},
        {{{L"A.rsc", "<TerrainGenerator>\n<Size\n lakeBlobRadiusMin=\"5\" lakeBlobRadiusMax=\"4\"/></TerrainGenerator>"}},
         L"src/A.rsc(3): bad value of \"lakeBlobRadiusMax\" on <Size>: below lakeBlobRadiusMin"},
        {{{L"A.rsc", "<TerrainGenerator groundMaterial=\"B.rsc\"/>"}, {L"B.rsc", "<RenderState/>"}},
         L"src/A.rsc(1): the resource \"B.rsc\" is a RenderState, not a MaterialInstance"},
    };
    for (const Case& c : cases)
    {
        // Cases reuse names such as A.rsc and B.rsc. A B.rsc left over from an earlier case would
        // be read as a source too and could change the first message.
        ClearFolders();
        for (const auto& file : c.files)
            Put(file.first, file.second);
        BuilderFixture::BuildRun run = BuildRefused(c.message);
        // The manifest may exist after a refused run; any other file in the output folder fails
        // the case.
        for (const auto& file : OutputFiles())
            EXPECT_NE(std::wstring::npos, file.first.find(DataBuilder::Builder::ManifestName)) << run.Text();
    }
}

// An element a family does not read is refused where it stands, whatever the family: at the top of every family's
// element, and inside the elements that families read for their fields.
TEST_F(Sources, UnknownChildElementsAreRefusedInEveryFamily)
{
    // The list comes from the builder itself, so a family added later is covered here without a
    // change to the test.
    for (const DataBuilder::Family* family : DataBuilder::GetFamilies())
    {
        ClearFolders();
        // Copying the characters one by one narrows the name, which is enough because the names
        // are plain ASCII element names.
        const std::wstring type = family->GetTypeName();
        // The element's name ends on its own line so that the opening line is 1 and the child's 3.
        Put(L"A.rsc", "<" + std::string(type.begin(), type.end()) + "\n>\n<Bogus/>\n</" +
                          std::string(type.begin(), type.end()) + ">");
        const BuilderFixture::BuildRun run = Build(true);
        EXPECT_FALSE(run.read) << std::string(type.begin(), type.end());
        const std::wstring expected = L"src/A.rsc(3): unknown element <Bogus> in <" + type + L">";
        // The message may stand anywhere in the list, as the bare element can have other faults as
        // well: a program without a <Variant>, for example, is also refused.
        EXPECT_NE(run.messages.end(), std::find(run.messages.begin(), run.messages.end(), expected))
            << std::string(type.begin(), type.end()) << "\n" << run.Text();
    }

    struct Case
    {
        const char* source;
        const wchar_t* message;
    };
    // Here the stray element sits one or more levels down, in elements that are read by hand for
    // their fields. Each message names the direct parent, not the resource's own element.
    const Case inner[] = {
        {"<StringTable>\n<Entry name=\"a\">\n<Bogus/></Entry></StringTable>", L"src/A.rsc(3): unknown element <Bogus> in <Entry>"},
        {"<ExternalList>\n<Resource>\n<Bogus/></Resource></ExternalList>", L"src/A.rsc(3): unknown element <Bogus> in <Resource>"},
        {"<Material>\n<Pass>\n<Bogus/></Pass></Material>", L"src/A.rsc(3): unknown element <Bogus> in <Pass>"},
        {"<VertexLayout>\n<Element>\n<Bogus/></Element></VertexLayout>", L"src/A.rsc(3): unknown element <Bogus> in <Element>"},
        {"<TerrainGenerator>\n<Size>\n<Bogus/></Size></TerrainGenerator>", L"src/A.rsc(3): unknown element <Bogus> in <Size>"},
        {"<GraphicsMesh><Skin/>\n<Node name=\"Root\">\n<Bogus/></Node></GraphicsMesh>", L"src/A.rsc(3): unknown element <Bogus> in <Node>"},
        {"<SoundBuffer><Instrument name=\"i\"><Partial>\n<Bogus/></Partial></Instrument><Part instrument=\"i\">C4</Part></SoundBuffer>",
         L"src/A.rsc(2): unknown element <Bogus> in <Partial>"},
        {"<SoundEffect><Row><Alternative>\n<Bogus/></Alternative></Row></SoundEffect>", L"src/A.rsc(2): unknown element <Bogus> in <Alternative>"},
        {"<MusicList><Track>\n<Bogus/></Track></MusicList>", L"src/A.rsc(2): unknown element <Bogus> in <Track>"},
        {"<ProfessionList><Profession>\n<Bogus/></Profession></ProfessionList>", L"src/A.rsc(2): unknown element <Bogus> in <Profession>"},
        {"<Dialog><Reference>\n<Bogus/></Reference></Dialog>", L"src/A.rsc(2): unknown element <Bogus> in <Reference>"},
        {"<GroupDescription><Child description=\"B.rsc\"/><Border>\n<Bogus/></Border></GroupDescription>",
         L"src/A.rsc(2): unknown element <Bogus> in <Border>"},
    };
    for (const Case& c : inner)
    {
        ClearFolders();
        Put(L"A.rsc", c.source);
        const BuilderFixture::BuildRun run = Build(true);
        EXPECT_FALSE(run.read) << c.source;
        // The whole message is compared, but not its position, since a source may bring out other
        // messages too.
        EXPECT_NE(run.messages.end(), std::find(run.messages.begin(), run.messages.end(), std::wstring(c.message)))
            << c.source << "\n" << run.Text();
    }
}

// A game's loading screen ("Dialog/Loading.rsc:gameLoad<n>") shows its hint text's first line, then the others: a
// string table of fewer than two entries is refused where the table stands, whether the hint text is the dialog's
// own or an override. Other dialogs may show a table of one entry.
TEST_F(Sources, ALoadingScreenNeedsAFirstLineAndAHint)
{
    // The table takes two lines however many entries it has, because the entries share one line.
    // That keeps the line numbers in the messages the same for 0, 1 and 2 entries.
    auto table = [](int32_t entries) {
        std::string text = "<StringTable id=\"hints\">\n";
        for (int32_t i = 0; i < entries; ++i)
            text += "<Entry name=\"e" + std::to_string(i) + "\">line</Entry>";
        return text + "</StringTable>\n";
    };
    // The hint text is found by the name "descText" below the dialog's root, and its table by the
    // pointer in that text.
    const std::string ownText = "<TextDescription id=\"descText\" stringTable=\":hints\" textName=\"e0\"/>\n"
                                "<GroupDescription id=\"root\"><Child description=\":descText\"/></GroupDescription>\n";
    struct Case
    {
        int32_t entries;
        const char* dialogs;
        // Tells which file gets the table with the tested number of entries: Hints.rsc when true,
        // Loading.rsc when false.
        bool overridden;
        const wchar_t* message;  // null: read
    };
    const Case cases[] = {
        {1, "<Dialog id=\"gameLoad3\" root=\":root\"/>", false,
         L"src/Dialog/Loading.rsc(2): the string table of the loading screen \"Dialog\\Loading.rsc:gameLoad3\" holds 1 entries"},
        {0, "<Dialog id=\"gameLoad0\" root=\":root\"/>", false,
         L"src/Dialog/Loading.rsc(2): the string table of the loading screen \"Dialog\\Loading.rsc:gameLoad0\" holds 0 entries"},
        {1, "<Dialog id=\"gameLoad11\" root=\":root\"><Override name=\"descText\" description=\"Dialog/Hints.rsc:descText\"/></Dialog>",
         true, L"src/Dialog/Hints.rsc(2): the string table of the loading screen \"Dialog\\Loading.rsc:gameLoad11\""},
        {2, "<Dialog id=\"gameLoad3\" root=\":root\"/>", false, nullptr},
        {2, "<Dialog id=\"gameLoad5\" root=\":root\"><Override name=\"descText\" description=\"Dialog/Hints.rsc:descText\"/></Dialog>",
         true, nullptr},
        {1, "<Dialog root=\":root\"/><Dialog id=\"menu\" root=\":root\"/>", false, nullptr},
        {2, "<Dialog id=\"gameLoad1\" root=\":image\"/>", false,
         L"src/Dialog/Loading.rsc(7): the loading screen has no text \"descText\" for its hints"},
    };
    for (const Case& c : cases)
    {
        ClearFolders();
        // The table that is not under test gets two entries, so a message can come only from the
        // other one.
        const std::string own = c.overridden ? table(2) : table(c.entries);
        Put(L"Dialog/Loading.rsc", "<Resources>\n" + own + ownText + "<ImageDescription id=\"image\"/>\n" + c.dialogs +
                                       "\n</Resources>");
        Put(L"Dialog/Hints.rsc", "<Resources>\n" + table(c.overridden ? c.entries : 2) +
                                     "<TextDescription id=\"descText\" stringTable=\":hints\" textName=\"e0\"/>\n</Resources>");
        const BuilderFixture::BuildRun run = Build(true);
        if (c.message == nullptr)
        {
            EXPECT_TRUE(run.read) << c.dialogs << "\n" << run.Text();
            continue;
        }
        EXPECT_FALSE(run.read) << c.dialogs;
        ASSERT_FALSE(run.messages.empty()) << c.dialogs;
        const std::wstring message(c.message);
        // Only the start is compared, which lets a case leave out the end of its message, as the
        // one with gameLoad11 does.
        EXPECT_EQ(message, run.messages[0].substr(0, message.size())) << run.Text();
    }
}

// The game's help list holds string tables only: an entry of another class or an empty entry fails the run; other
// lists take any resource.
TEST_F(Sources, TheHelpListHoldsStringTablesOnly)
{
    const struct
    {
        const wchar_t* path;
        const char* entries;
        const wchar_t* message;  // null: read
    } cases[] = {
        {L"Game/Help/HelpTopics.rsc", "<Resource path=\":first\"/><Resource path=\":second\"/>", nullptr},
        {L"Game/Help/HelpTopics.rsc", "<Resource path=\":first\"/><Resource path=\":image\"/>",
         L"src/Game/Help/HelpTopics.rsc(4): the help topic \":image\" is not a string table"},
        {L"Game/Help/HelpTopics.rsc", "<Resource/>",
         L"src/Game/Help/HelpTopics.rsc(3): the help topic \"\" is not a string table"},
        {L"Game/Help/Other.rsc", "<Resource path=\":image\"/>", nullptr},
    };
    for (const auto& c : cases)
    {
        ClearFolders();
        // The first piece is made a std::string so that the literals after it can be joined with
        // +. The table "second" stands after the list that names it, which shows that a pointer
        // may lead forward in the file.
        Put(c.path, std::string("<Resources>\n<StringTable id=\"first\"><Entry name=\"link\">first</Entry></StringTable>\n") +
                        "<ExternalList>\n" + c.entries + "</ExternalList>\n" +
                        "<StringTable id=\"second\"/><ImageDescription id=\"image\"/>\n</Resources>");
        const BuilderFixture::BuildRun run = Build(true);
        if (c.message == nullptr)
        {
            EXPECT_TRUE(run.read) << c.entries << "\n" << run.Text();
            continue;
        }
        EXPECT_FALSE(run.read) << c.entries;
        ASSERT_FALSE(run.messages.empty()) << c.entries;
        const std::wstring message(c.message);
        EXPECT_EQ(message, run.messages[0].substr(0, message.size())) << run.Text();
    }
}

// Pictures that are empty, too large or broken fail the run where the source names them.
TEST_F(Sources, PicturesOfNoOrHugeSizeFail)
{
    // Makes a PNG that claims any size by patching the header of a real 1 x 1 picture, so huge
    // sizes can be tested without huge files.
    auto header = [](uint32_t width, uint32_t height) {
        Bytes png = Png(1, 1, Bytes{1, 2, 3, 4});
        for (int k = 0; k < 4; ++k)
        {
            // Width and height are stored with the high byte first, at offsets 16 and 20. A width
            // of 5000, 0x1388, becomes the bytes 0, 0, 0x13, 0x88.
            png[16 + k] = static_cast<uint8_t>(width >> (24 - 8 * k));
            png[20 + k] = static_cast<uint8_t>(height >> (24 - 8 * k));
        }
        // The header's checksum over its new size: the picture is well formed up to its pixels.
        uint32_t crc = System::CRC::Compute(png.data() + 12, 17, 0xFFFFFFFF);
        // The checksum follows the 17 bytes it covers, four of the chunk's type and thirteen of
        // its data: 12 + 17 = 29. It too has its high byte first.
        for (int k = 0; k < 4; ++k)
            png[29 + k] = static_cast<uint8_t>(crc >> (24 - 8 * k));
        return png;
    };
    // In turn: no width, both sides too large, one side too large though the area is small, a file
    // cut off after its first bytes, and an empty file.
    const Bytes pictures[] = {header(0, 4), header(100000, 100000), header(5000, 1), Bytes{'B', 'M', 0, 0}, Bytes()};
    for (const Bytes& picture : pictures)
    {
        // Both files are overwritten in each round, so the folders need no clearing between
        // pictures.
        Put(L"A.png", picture);
        Put(L"A.rsc", "<ImageBuffer\n picture=\"A.png\"/>");
        BuilderFixture::BuildRun run = Build();
        EXPECT_FALSE(run.built);
        // One bad picture gives exactly one message; its ending depends on the fault, so only the
        // common start is compared below.
        ASSERT_EQ(1u, run.messages.size()) << run.Text();
        const std::wstring start = L"src/A.rsc(2): the picture \"src/A.png\" ";
        EXPECT_EQ(start, run.messages[0].substr(0, start.size())) << run.Text();
    }
}

// The steps build on each other: each changes one thing in the state the step before left behind,
// so they cannot be reordered or run alone.
TEST_F(Sources, RebuildsOnlyWhatChangedAndRemovesWhatNoSourceMakes)
{
    PutSet();
    ASSERT_TRUE(Build().built);
    // Collects the path and time stamp of every output file, so that comparing two such lists
    // reveals any file that was rewritten, added or removed.
    auto times = [&] {
        std::vector<std::pair<std::wstring, uint64_t>> stamps;
        for (const auto& file : OutputFiles())
            stamps.emplace_back(file.first, IO::FileSystem::GetFileTimeStamp(System::Filename(file.first.c_str())));
        return stamps;
    };
    const auto before = times();

    // Nothing changed: nothing is written, not even the package or the manifest.
    BuilderFixture::BuildRun unchanged = Build();
    ASSERT_TRUE(unchanged.built) << unchanged.Text();
    EXPECT_EQ(0, unchanged.written);
    EXPECT_FALSE(unchanged.packageWritten);
    EXPECT_EQ(before, times());

    // A picture touched: the one image made from it, and the package.
    const std::wstring picture = Source(L"Picture/Small.png");
    // Moves the picture's time an hour ahead, at ten million ticks a second, while its bytes stay
    // the same. Setting the time directly avoids waiting for the clock to pass its resolution.
    ASSERT_TRUE(IO::FileSystem::SetFileTimeStamp(
        IO::FileSystem::GetFileTimeStamp(System::Filename(picture.c_str())) + 10000000ull * 3600,
        System::Filename(picture.c_str())));
    // Kept for the next step, where the list is made again and has to come out the same.
    const Bytes list = FileSystemFixture::ReadBytes(Output(L"List_resource.crs"));
    BuilderFixture::BuildRun touched = Build();
    ASSERT_TRUE(touched.built) << touched.Text();
    // The instance and the list that point at this image are not made again, as they hold only its
    // path.
    EXPECT_EQ(1, touched.written);
    EXPECT_TRUE(touched.packageWritten);
    EXPECT_NE(FileSystemFixture::ReadBytes(Output(L"Picture/Small_resource.crs")), Bytes());

    // A new converter version of a family (the manifest records an older one): that family's files are made again.
    Bytes manifest = FileSystemFixture::ReadBytes(Output(DataBuilder::Builder::ManifestName));
    std::string text(manifest.begin(), manifest.end());
    // A manifest line starts with the version of the family's converter, followed by the compiled
    // file's name in lower case.
    const std::string line = "1 list_resource.crs";
    ASSERT_NE(std::string::npos, text.find(line)) << text;
    // Replaces the one digit of the version, so the manifest claims that the list was made by
    // version 0.
    text.replace(text.find(line), 1, "0");
    FileSystemFixture::WriteBytes(Output(DataBuilder::Builder::ManifestName), Bytes(text.begin(), text.end()));
    BuilderFixture::BuildRun converted = Build();
    ASSERT_TRUE(converted.built) << converted.Text();
    // The list is the only resource of its family in the set, so one file is made again, and with
    // the same bytes because its source did not change.
    EXPECT_EQ(1, converted.written);
    EXPECT_EQ(list, FileSystemFixture::ReadBytes(Output(L"List_resource.crs")));

    // A source deleted: its resources' files go, and the package follows.
    DeleteFileW(Source(L"Picture/Target.rsc").c_str());
    BuilderFixture::BuildRun deleted = Build();
    ASSERT_TRUE(deleted.built) << deleted.Text();
    EXPECT_EQ(0, deleted.written);
    EXPECT_EQ(1, deleted.removed);
    // Nothing was written, but the package still held the removed file, so it has to be made
    // again.
    EXPECT_TRUE(deleted.packageWritten);
    EXPECT_FALSE(FileSystemFixture::IsPresent(Output(L"Picture/Target_resource.crs")));
    EXPECT_TRUE(FileSystemFixture::IsPresent(Output(L"Picture/Small_resource.crs")));
}

// A run that fails while making leaves every earlier file as it was, with no temporary file behind; the next good
// run brings the package up to date.
TEST_F(Sources, AFailedRunLeavesEarlierOutputsInPlace)
{
    PutSet();
    ASSERT_TRUE(Build().built);
    const auto before = OutputFiles();

    // Two faults in different families, both found while making and not while reading: a shader
    // that does not assemble and a picture that does not decode.
    Put(L"Shader/Plain.psh", "ps_2_0\nmov oC0, nothing\n");
    Put(L"Picture/Small.png", Bytes{1, 2, 3});
    BuilderFixture::BuildRun failed = Build();
    EXPECT_FALSE(failed.built);
    // Both faults are reported in one run: the first one does not keep the other resources from
    // being tried.
    ASSERT_EQ(2u, failed.messages.size()) << failed.Text();
    // The messages come in the order of their paths, Picture before Shader. The lengths 37 and 25
    // are those of the expected starts and must change along with the texts.
    EXPECT_EQ(L"src/Picture/Small.rsc(1): the picture", failed.messages[0].substr(0, 37));
    EXPECT_EQ(L"src/Shader/Plain.psh(2): ", failed.messages[1].substr(0, 25));
    auto after = OutputFiles();
    // Only the manifest notes that the package may be behind.
    ASSERT_EQ(before.size(), after.size());
    // The two listings are compared by position, which works because the sizes were found equal
    // and both list the folder in the same order.
    for (size_t i = 0; i < before.size(); ++i)
    {
        if (after[i].first.find(DataBuilder::Builder::ManifestName) == std::wstring::npos)
        {
            // Compares the whole entry and not just the path, so a file that was rewritten with
            // other contents is noticed.
            EXPECT_EQ(before[i], after[i]);
        }
    }

    Put(L"Shader/Plain.psh", PixelShader);
    Put(L"Picture/Small.png", SmallPicture());
    BuilderFixture::BuildRun repaired = Build();
    ASSERT_TRUE(repaired.built) << repaired.Text();
    // Just the two resources that failed are made; the others are still up to date from the first
    // run.
    EXPECT_EQ(2, repaired.written);
    // The failed run changed no compiled file, yet the package is written again, because the two
    // repaired files were made.
    EXPECT_TRUE(repaired.packageWritten);
}

// Text beyond ASCII arrives whole, from UTF-8 and UTF-16 sources and from character references.
TEST_F(Sources, TextBeyondAsciiArrivesIntact)
{
    // The text holds characters of two, three and four bytes in UTF-8. The last, U+1F642, does not
    // fit one 16-bit unit and has to arrive as the pair D83D DE42.
    Put(L"Utf8.rsc", "<ImageBuffer text=\"caf\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x99\x82\"/>");
    // A leading byte order mark must be skipped and not be taken as text before the first element.
    Put(L"Bom.rsc", "\xEF\xBB\xBF<ImageBuffer text=\"caf\xC3\xA9 \xE2\x80\x94\"/>");
    // Covers decimal and hexadecimal references, 233 being the same as 0xE9, and four of the named
    // ones.
    Put(L"Reference.rsc", "<ImageBuffer text=\"caf&#233; &#x2014; &lt;&quot;&apos;&gt;\"/>");
    const std::wstring wide = L"\xFEFF<ImageBuffer text=\"caf\u00E9 \u2014\"/>";
    Bytes utf16;
    // Writes the low byte of each unit first, so the mark FEFF at the start becomes the bytes FF
    // FE that announce this order.
    for (wchar_t unit : wide)
        utf16.insert(utf16.end(), {static_cast<uint8_t>(unit), static_cast<uint8_t>(unit >> 8)});
    Put(L"Utf16.rsc", utf16);
    BuilderFixture::BuildRun run = Build();
    ASSERT_TRUE(run.built) << run.Text();

    BuilderFixture::CacheOnOutput cache(Output(L""));
    const struct
    {
        const wchar_t* path;
        const wchar_t* text;
    } cases[] = {
        {L"Utf8.rsc", L"caf\u00E9 \u2014 \xD83D\xDE42"},
        {L"Bom.rsc", L"caf\u00E9 \u2014"},
        {L"Reference.rsc", L"caf\u00E9 \u2014 <\"'>"},
        {L"Utf16.rsc", L"caf\u00E9 \u2014"},
    };
    for (const auto& c : cases)
    {
        const Video::ImageBuffer* image = LoadBuilt<Video::ImageBuffer>(c.path);
        ASSERT_NE(nullptr, image);
        // Comparing the text as the engine loads it covers the whole way from the source's
        // encoding through the compiled file.
        EXPECT_EQ(System::String(c.text), image->GetText());
    }
}

// Each mip level is the rounded integer average of the pixels it covers, so that both architectures agree.
TEST(DataBuilderPictures, MipLevelsAverageInIntegers)
{
    struct Case
    {
        int32_t width, height;
        std::vector<uint8_t> channel;  // one channel's values, the other three equal to it
        int32_t halfWidth, halfHeight;
        std::vector<uint8_t> half;
    };
    // In the 4 x 1 case the pairs give 30 / 2 = 15 and 509 / 2 = 254.5, rounded up to 255. In the
    // 3 x 3 case the last column and row are left out, so (0 + 4 + 8 + 12) / 4 = 6 and the values
    // of 100 have no effect. A side of 1 stays 1.
    const Case cases[] = {
        {2, 2, {0, 1, 1, 1}, 1, 1, {1}},          // 3/4 rounds up
        {2, 2, {0, 0, 1, 1}, 1, 1, {1}},          // 2/4 = 0.5 rounds up
        {2, 2, {0, 0, 0, 1}, 1, 1, {0}},
        {4, 1, {10, 20, 255, 254}, 2, 1, {15, 255}},
        {1, 3, {7, 9, 200}, 1, 1, {8}},           // the last row is left out of an odd side
        {3, 3, {0, 4, 100, 8, 12, 100, 100, 100, 100}, 1, 1, {6}},
        {1, 1, {42}, 1, 1, {42}},
    };
    for (const Case& c : cases)
    {
        DataBuilder::Picture picture;
        picture.width = c.width;
        picture.height = c.height;
        // All four channels of a pixel get the same value, so one list of numbers describes the
        // picture, and a channel averaged differently would still show.
        for (uint8_t value : c.channel)
            picture.pixels.insert(picture.pixels.end(), {value, value, value, value});
        DataBuilder::Picture half = DataBuilder::HalvePicture(picture);
        EXPECT_EQ(c.halfWidth, half.width);
        EXPECT_EQ(c.halfHeight, half.height);
        std::vector<uint8_t> expected;
        for (uint8_t value : c.half)
            expected.insert(expected.end(), {value, value, value, value});
        EXPECT_EQ(expected, half.pixels) << c.width << " x " << c.height;
    }
}

// Pictures become A8R8G8B8 levels (bytes B, G, R, A): a PNG with its alpha, a BMP opaque, each mip level the
// average of the one above, a cube map's six faces one after another.
TEST_F(Sources, PicturesBecomeLevelsOfBgraPixels)
{
    // 2 x 2: red half transparent, green, blue, white.
    Put(L"Four.png", Png(2, 2, Bytes{255, 0, 0, 128, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}));
    // A 24-bit BMP of 2 x 1, rows bottom-up and padded to 4 bytes: yellow, then dark grey.
    Bytes bmp = {'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0,
                 0, 0, 0, 0, 8, 0, 0, 0, 0x13, 0x0B, 0, 0, 0x13, 0x0B, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                 0, 255, 255, 40, 40, 40, 0, 0};
    Put(L"Two.bmp", bmp);
    Put(L"Four.rsc", "<ImageBuffer picture=\"Four.png\" mipMaps=\"true\"/>");
    Put(L"Two.rsc", "<ImageBuffer picture=\"Two.bmp\"/>");
    // The same picture serves for all six faces, as a cube needs one for each.
    Put(L"Cube.rsc", "<ImageBuffer imageType=\"Cube\" mipMaps=\"true\"><Face picture=\"Four.png\"/>"
                     "<Face picture=\"Four.png\"/><Face picture=\"Four.png\"/><Face picture=\"Four.png\"/>"
                     "<Face picture=\"Four.png\"/><Face picture=\"Four.png\"/></ImageBuffer>");
    BuilderFixture::BuildRun run = Build();
    ASSERT_TRUE(run.built) << run.Text();

    // The picture above with red and blue swapped in each pixel: the half transparent red 255, 0,
    // 0, 128 is stored as 0, 0, 255, 128.
    const Bytes four = {0, 0, 255, 128, 0, 255, 0, 255, 255, 0, 0, 255, 255, 255, 255, 255};
    // Adding 2 before dividing by 4 rounds to the nearest integer, with halves going up. Blue is
    // 512 / 4 = 128 and alpha is 895 / 4 = 223.
    const Bytes average = {(0 + 0 + 255 + 255 + 2) / 4, (0 + 255 + 0 + 255 + 2) / 4, (255 + 0 + 0 + 255 + 2) / 4,
                           (128 + 255 + 255 + 255 + 2) / 4};
    EXPECT_EQ((std::vector<Bytes>{four, average}), BuilderFixture::StoredLevels(Output(L"Four_resource.crs")));
    // A BMP without alpha gets 255 for it, and without mipMaps there is a single level.
    EXPECT_EQ((std::vector<Bytes>{Bytes{0, 255, 255, 255, 40, 40, 40, 255}}), BuilderFixture::StoredLevels(Output(L"Two_resource.crs")));
    // Each face is stored with all its levels before the next face begins, not level by level
    // across the faces.
    std::vector<Bytes> cube;
    for (int face = 0; face < 6; ++face)
        cube.insert(cube.end(), {four, average});
    EXPECT_EQ(cube, BuilderFixture::StoredLevels(Output(L"Cube_resource.crs")));

    BuilderFixture::CacheOnOutput cache(Output(L""));
    const Video::ImageBuffer* image = LoadBuilt<Video::ImageBuffer>(L"Cube.rsc");
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(Video::ImageBuffer::ImageTypeCube, image->_imageType);
    // Levels are counted for one face: 2 x 2 and 1 x 1 give 2, although the file holds twelve
    // blocks of pixels.
    EXPECT_EQ(2, image->GetLevelCount());
}

// Mutated and cut-off sources never crash or hang the reader: each either reads or fails with its file and line.
TEST_F(Sources, MutatedSourcesFailCleanly)
{
    PutSet();
    const Bytes original = FileSystemFixture::ReadBytes(Source(L"Shader/Plain.rsc"));
    // The fixed seed makes the same mutations in every run, so a failure can be repeated from its
    // reported number.
    std::mt19937 random(26);
    // Characters with a meaning in the markup, a zero byte, bytes that break UTF-8 text, and a
    // plain letter that may spoil a name.
    const uint8_t replacements[] = {'<', '>', '"', '&', '/', '=', ':', ' ', '\n', 0, 0x80, 0xC3, 0xFF, 'x'};
    // Reads the set with the damaged file in place of the good one and checks the form of whatever
    // messages come out. The last two arguments serve only to describe a failure.
    auto check = [&](const Bytes& mutated, const char* what, size_t at) {
        Put(L"Shader/Plain.rsc", mutated);
        BuilderFixture::BuildRun run = Build(true);
        for (const std::wstring& message : run.messages)
        {
            // "src/<file>(<line>): <message>", the line from 1 up to the source's last.
            size_t open = message.find(L'(');
            // A failed ASSERT leaves just this lambda, so the remaining mutations are still tried.
            ASSERT_NE(std::wstring::npos, open) << what << " at " << at << ": " << run.Text();
            EXPECT_EQ(L"src/", message.substr(0, 4)) << run.Text();
            // _wtoi stops at the closing bracket, the first character that is not a digit.
            int line = _wtoi(message.c_str() + open + 1);
            EXPECT_GE(line, 1) << what << " at " << at << ": " << run.Text();
            // The source has 20 lines and a mutation can add at most two breaks, so 40 is a
            // generous limit that still catches a runaway line count.
            EXPECT_LE(line, 40) << run.Text();
            EXPECT_NE(std::wstring::npos, message.find(L"): ", open)) << run.Text();
        }
        // Holds in both directions: a refused source must give a message, and an accepted one must
        // give none.
        EXPECT_EQ(run.read, run.messages.empty()) << run.Text();
    };
    // Cuts the file every 11 bytes, starting with an empty one, so that the end falls inside tags,
    // names, values and text alike.
    for (size_t length = 0; length < original.size(); length += 11)
        check(Bytes(original.begin(), original.begin() + length), "cut", length);
    for (int i = 0; i < 120; ++i)
    {
        Bytes mutated = original;
        size_t at = random() % mutated.size();
        mutated[at] = replacements[random() % sizeof(replacements)];
        // Every third mutation also gets an extra byte at a random place, which shifts the rest of
        // the text as a replacement alone cannot.
        if (i % 3 == 0)
            mutated.insert(mutated.begin() + random() % mutated.size(), replacements[random() % sizeof(replacements)]);
        check(mutated, "mutation", at);
    }
}
