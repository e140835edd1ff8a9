// The game's data set as the build made it (bin\WinData from data\, which the engine sees as its source folder
// "..\resource\"), read through the engine started on the recording plug-in.
#include "data-builder/Builder.h"
#include "data-builder/Families.h"
#include "data-builder/SourcePaths.h"
#include "data-builder/WineFace.h"
#include "engine/io/FileSystemFixture.h"
#include "audio/SoundEffect.h"
#include "economy/DestroyComponent.h"
#include "entity/ComponentDescription.h"
#include "entity/Description.h"
#include "entity/ModelDescription.h"
#include "graphics/Animation.h"
#include "graphics/AnimationGroup.h"
#include "graphics/Particle.h"
#include "interface/hud/Toolbar.h"
#include "interface/tools/CreatePlacedDescription.h"
#include "interface/tools/ToolDescriptions.h"
#include "graphics/Material.h"
#include "io/CompressedMemoryStream.h"
#include "io/FileSystem.h"
#include "io/MemoryStream.h"
#include "io/Serializer.h"
#include "object/ExternalFactory.h"
#include "object/Factory.h"
#include "ui/ButtonDescription.h"
#include "ui/ButtonElement.h"
#include "ui/CharacterSet.h"
#include "ui/CheckDescription.h"
#include "ui/ComboDescription.h"
#include "ui/Dialog.h"
#include "ui/ElementDescription.h"
#include "ui/Font.h"
#include "ui/LabelDescription.h"
#include "ui/Sprite.h"
#include "ui/SpriteSheet.h"
#include "ui/StringTable.h"
#include "video/ImageBuffer.h"
#include "video/PixelProgram.h"
#include "video/RenderState.h"
#include "video/VertexLayout.h"
#include "world/nature/NaturalResourceComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

using FileSystemFixture::Bytes;

namespace
{
    std::wstring DataFolder() { return IO::FileSystem::Get()->GetDataDirectory().Get(); }
    std::wstring SourceFolder() { return IO::FileSystem::Get()->GetSourceDirectory().Get(); }
    // The repository: bin\ is build\<arch>\bin\.
    std::wstring RepositoryFolder() { return std::wstring(IO::FileSystem::GetRootDirectory().Get()) + L"..\\..\\..\\"; }

    std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

    class DataSet : public testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            builder = new DataBuilder::Builder(SourceFolder(), DataFolder());
            read = builder->Read();
        }
        static void TearDownTestSuite()
        {
            delete builder;
            builder = nullptr;
        }

        void SetUp() override
        {
            ASSERT_TRUE(read) << "the sources do not read";
            ASSERT_FALSE(builder->GetResources().empty());
        }

        void TearDown() override
        {
            Object::ExternalFactory* cache = Object::ExternalFactory::Get();
            cache->SetLoadBit(-1);
            cache->Clean();
            cache->SetLoadBit(0);
        }

        static const DataBuilder::SourceResource* Find(const std::wstring& path)
        {
            const std::wstring key = DataBuilder::FoldCase(DataBuilder::ResourcePathOf(path, L""));
            for (const DataBuilder::SourceResource& resource : builder->GetResources())
            {
                if (DataBuilder::FoldCase(resource.path) == key)
                    return &resource;
            }
            return nullptr;
        }

        template <typename T>
        static const T* Load(const wchar_t* path)
        {
            return Object::ExternalPtr<T>(System::Filename(path)).Get();
        }

        static DataBuilder::Builder* builder;
        static bool read;
    };

    DataBuilder::Builder* DataSet::builder = nullptr;
    bool DataSet::read = false;

    // The string literals of a C++ source, comments left out, with "\\" read as "\".
    std::vector<std::wstring> StringLiterals(const std::string& code)
    {
        std::vector<std::wstring> literals;
        for (size_t at = 0; at < code.size(); ++at)
        {
            if (code.compare(at, 2, "//") == 0)
                at = std::min(code.find('\n', at), code.size());
            else if (code.compare(at, 2, "/*") == 0)
                at = std::min(code.find("*/", at + 2) + 1, code.size());
            else if (code[at] == '\'')
                at = std::min(code.find('\'', at + (code[at + 1] == '\\' ? 3 : 2)), code.size());
            else if (code[at] == '"')
            {
                std::wstring literal;
                for (++at; at < code.size() && code[at] != '"' && code[at] != '\n'; ++at)
                {
                    if (code[at] == '\\' && at + 1 < code.size())
                        ++at;
                    literal += static_cast<wchar_t>(static_cast<uint8_t>(code[at]));
                }
                literals.push_back(literal);
            }
        }
        return literals;
    }

    // What is wrong with a link a resource of the data set holds, as the game reads it: empty when the resource the
    // link names loads from its compiled file as the class its field wants; else the source, line and field with
    // what the link names and why it fails.
    std::string DataSetLinkFault(const DataBuilder::SourceResource& resource, const DataBuilder::PointerField& link)
    {
        const Object::External* target =
            Object::ExternalFactory::Get()->FindOrLoad(System::Filename(link.path.c_str()));
        const std::string where =
            Narrow(resource.source) + "(" + std::to_string(link.line) + ") " + Narrow(link.field) + ": \"" +
            Narrow(link.written) + "\"";
        if (target == nullptr)
            return where + " does not load";
        if (target->IsDerivedFrom(link.type))
            return std::string();
        const Object::Factory* types = Object::Factory::Get();
        const wchar_t* made = types->GetTypeName(target->Type());
        const wchar_t* wanted = types->GetTypeName(link.type);
        return where + " is a " + Narrow(made != nullptr ? made : L"?") + ", not a " +
               Narrow(wanted != nullptr ? wanted : L"?");
    }

    // A resource path as code names one: a path ending in ".rsc", or in ".rsc:" and an identifier.
    bool IsResourcePath(const std::wstring& literal)
    {
        size_t at = DataBuilder::FoldCase(literal).rfind(L".rsc");
        if (at == std::wstring::npos || at == 0)
            return false;
        std::wstring rest = literal.substr(at + 4);
        return rest.empty() || (rest[0] == L':' && DataBuilder::IsIdentifier(rest.substr(1)));
    }
}

TEST_F(DataSet, EveryCompiledFileLoadsAsTheClassItsSourceNames)
{
    std::set<std::wstring> made;
    Object::ExternalFactory* cache = Object::ExternalFactory::Get();
    for (const DataBuilder::SourceResource& resource : builder->GetResources())
    {
        made.insert(DataBuilder::FoldCase(resource.compiled));
        const Object::External* loaded = cache->FindOrLoad(System::Filename(resource.path.c_str()));
        ASSERT_NE(nullptr, loaded) << Narrow(resource.compiled) << " does not load";
        EXPECT_EQ(resource.family->GetType(), loaded->Type()) << Narrow(resource.compiled);
    }
    // Nothing in the data folder that no source makes.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(DataFolder()))
    {
        std::wstring relative = entry.path().wstring().substr(DataFolder().size());
        if (entry.is_regular_file() && entry.path().extension() == L".crs")
        {
            EXPECT_EQ(1u, made.count(DataBuilder::FoldCase(relative))) << Narrow(relative) << " has no source";
        }
    }
}

// Every description of the data set loads, and every link it holds names a resource that loads as the class its
// field wants; a link to nothing or to a resource of another class is named by source, line and field.
TEST_F(DataSet, EveryLinkOfEveryDescriptionLoadsAsTheClassItsFieldWants)
{
    int32_t links = 0;
    const DataBuilder::SourceResource* professions = nullptr;
    for (const DataBuilder::SourceResource& resource : builder->GetResources())
    {
        if (resource.companion >= 0)
            continue;
        ASSERT_NE(nullptr, Object::ExternalFactory::Get()->FindOrLoad(System::Filename(resource.path.c_str())))
            << Narrow(resource.compiled) << " does not load";
        for (const DataBuilder::PointerField& link : resource.recipe->pointers)
        {
            ++links;
            EXPECT_EQ("", DataSetLinkFault(resource, link));
        }
        if (DataBuilder::FoldCase(resource.path) == DataBuilder::FoldCase(L"Game\\Profession\\Profession.rsc:laborer"))
            professions = &resource;
    }
    RecordProperty("Links", links);

    // The laborer's string table link made to name a missing resource, then wanted as a font.
    ASSERT_NE(nullptr, professions);
    const auto table = std::find_if(professions->recipe->pointers.begin(), professions->recipe->pointers.end(),
                                    [](const DataBuilder::PointerField& link) { return link.field == L"stringTable"; });
    ASSERT_NE(professions->recipe->pointers.end(), table);
    const std::string where = Narrow(professions->source) + "(" + std::to_string(table->line) + ") stringTable: ";
    DataBuilder::PointerField missing = *table;
    missing.written = L"Game/Missing.rsc:texts";
    missing.path = L"Game\\Missing.rsc:texts";
    EXPECT_EQ(where + "\"Game/Missing.rsc:texts\" does not load", DataSetLinkFault(*professions, missing));
    DataBuilder::PointerField mistyped = *table;
    mistyped.type = UI::Font::TypeId();
    EXPECT_EQ(where + "\"" + Narrow(table->written) + "\" is a StringTable, not a Font",
              DataSetLinkFault(*professions, mistyped));
}

// Every combo of the data set has a label for its chosen item: the combo writes the item's text into a label only,
// so one whose label slot holds plain text (or nothing) shows no choice.
TEST_F(DataSet, EveryComboShowsItsChoiceInALabel)
{
    int32_t combos = 0;
    for (const DataBuilder::SourceResource& resource : builder->GetResources())
    {
        if (resource.companion >= 0 || resource.family->GetType() != UI::ComboDescription::TypeId())
            continue;
        const auto* combo = static_cast<const UI::ComboDescription*>(
            Object::ExternalFactory::Get()->FindOrLoad(System::Filename(resource.path.c_str())));
        ASSERT_NE(nullptr, combo) << Narrow(resource.compiled) << " does not load";
        ++combos;
        const Object::ExternalPtr<UI::ElementDescription> label = combo->GetSlot(UI::ButtonElement::SlotLabel);
        EXPECT_TRUE(!label.IsNull() && label->IsDerivedFrom(UI::LabelDescription::TypeId()))
            << Narrow(resource.source) << ": " << Narrow(resource.path) << " has no label for its choice";
    }
    EXPECT_GT(combos, 0);
}

// Every button, check box and combo of the data set with a label shows it in each of its states: the button gives
// its label the colour of its state, and a colour left out of the source is 0, which draws nothing (the options'
// and the event log's check boxes showed no text).
TEST_F(DataSet, EveryButtonsLabelIsSeenInEachState)
{
    int32_t labelled = 0;
    for (const DataBuilder::SourceResource& resource : builder->GetResources())
    {
        const uint32_t type = resource.companion < 0 ? resource.family->GetType() : 0;
        if (type != UI::ButtonDescription::TypeId() && type != UI::CheckDescription::TypeId() &&
            type != UI::ComboDescription::TypeId())
            continue;
        const auto* button = static_cast<const UI::ButtonDescription*>(
            Object::ExternalFactory::Get()->FindOrLoad(System::Filename(resource.path.c_str())));
        ASSERT_NE(nullptr, button) << Narrow(resource.compiled) << " does not load";
        if (button->GetSlot(UI::ButtonElement::SlotLabel).IsNull())
            continue;
        ++labelled;
        constexpr uint32_t alphaShift = 24;
        for (int32_t state = 0; state < UI::ButtonElement::StateCount; ++state)
            EXPECT_NE(0u, button->GetStateColor(state) >> alphaShift)
                << Narrow(resource.source) << ": " << Narrow(resource.path) << " draws its label unseen in state "
                << state;
    }
    EXPECT_GT(labelled, 0);
}

// Every text of the data set with parameters ("@0" to "@9") is one the code fills, and uses no more parameters than
// the code passes: each is listed below with that number, read off the code that shows it. A text the list does not
// know, or one using a parameter past those passed, would show the player a placeholder.
TEST_F(DataSet, EveryTextsParametersArePassedByItsCode)
{
    struct Filled
    {
        const wchar_t* entry;
        int32_t passed;
    };
    // The event log: the month and the year, then the producer's texts (a citizen's event its name, title and
    // cause; an outbreak, a blight, an achievement or a titled scenario its name or title).
    constexpr int32_t eventParameters = 2;
    constexpr int32_t citizenEventParameters = eventParameters + 3;
    constexpr int32_t namedEventParameters = eventParameters + 1;
    const struct
    {
        const wchar_t* table;
        std::vector<Filled> entries;
    } filled[] = {
        {L"Dialog/Achievement.rsc:texts", {{L"complete", 1}, {L"shown", 1}}},
        {L"Dialog/BuildToolTip.rsc:texts", {{L"parameter", 1}}},
        {L"Dialog/BuildingPanels.rsc:texts",
         {{L"workers", 2}, {L"inTown", 1}, {L"percent", 1}, {L"parameter", 1}, {L"nomads", 2}, {L"herd", 2}}},
        {L"Dialog/CitizenPanels.rsc:texts", {{L"parameter", 1}, {L"nameIs", 1}}},
        {L"Dialog/Combo.rsc:texts", {{L"item", 1}}},
        {L"Dialog/Construction.rsc:texts", {{L"total", 2}, {L"percent", 1}}},
        {L"Dialog/CreateBar.rsc:texts", {{L"param", 1}}},
        {L"Dialog/DebugPanel.rsc:texts", {{L"parameter", 1}}},
        {L"Dialog/EventLog.rsc:texts", {{L"parameter", 1}}},
        {L"Dialog/EventNotify.rsc:texts", {{L"parameter", 1}}},
        {L"Dialog/Follow.rsc:texts", {{L"follow", 2}}},
        {L"Dialog/Goal.rsc:texts", {{L"scenario", 1}, {L"shown", 1}}},
        {L"Dialog/Help.rsc:texts", {{L"parameter", 1}}},
        {L"Dialog/NewGame.rsc:texts", {{L"shown", 1}}},
        {L"Dialog/Options.rsc:texts", {{L"parameter", 1}, {L"askKey", 1}, {L"askBound", 3}}},
        {L"Dialog/Professions.rsc:texts", {{L"parameter", 1}}},
        {L"Dialog/ResidencePanels.rsc:texts", {{L"parameter", 1}}},
        {L"Dialog/SaveLoad.rsc:texts", {{L"parameter", 1}}},
        {L"Dialog/Scenario.rsc:texts", {{L"shown", 1}}},
        {L"Dialog/StatusBar.rsc:texts", {{L"parameter", 1}, {L"population", 3}}},
        {L"Dialog/StringTable.rsc:events",
         {{L"death0", citizenEventParameters},      {L"death1", citizenEventParameters},
          {L"death2", citizenEventParameters},      {L"death3", citizenEventParameters},
          {L"death4", citizenEventParameters},      {L"death5", citizenEventParameters},
          {L"death6", citizenEventParameters},      {L"death7", citizenEventParameters},
          {L"birth", citizenEventParameters},       {L"cameOfAge", citizenEventParameters},
          {L"becameStudent", citizenEventParameters}, {L"outbreak", namedEventParameters},
          {L"disease", namedEventParameters},       {L"trade", eventParameters},
          {L"nomads", eventParameters},             {L"unused15", citizenEventParameters},
          {L"unused16", citizenEventParameters},    {L"lowFood", eventParameters},
          {L"lowFuel", eventParameters},            {L"lowBuilding", eventParameters},
          {L"lowTools", eventParameters},           {L"lowClothes", eventParameters},
          {L"lowHerbs", eventParameters},           {L"storageFull", eventParameters},
          {L"barnsFull", eventParameters},          {L"achievement", namedEventParameters},
          {L"scenarioMetTitled", namedEventParameters}, {L"scenarioFailedTitled", namedEventParameters},
          {L"scenarioMet", eventParameters},        {L"scenarioFailed", eventParameters},
          {L"tornado", eventParameters},            {L"fire", eventParameters}}},
        {L"Dialog/ToolTip.rsc:texts", {{L"toolTip", 1}}},
        // A toolbar button's tool tip: its text, and the name of its key (parameter 1).
        {L"Dialog/Toolbar.rsc:texts", {{L"parameter", 2}}},
        {L"Dialog/TownHall.rsc:texts",
         {{L"parameter", 1}, {L"clothed", 1}, {L"educated", 1}, {L"usedPast", 1}, {L"producedPast", 1}}},
        {L"Dialog/TradePost.rsc:texts",
         {{L"parameter", 1}, {L"merchant", 2}, {L"tooMuch", 1}, {L"notEnough", 1}, {L"order", 2}}},
        // A kind's window's status text (its toolbar entry's second text) takes a count.
        {L"Game/Building/Forester.rsc:texts", {{L"ForesterStatus", 1}}},
        {L"Game/Building/House.rsc:texts", {{L"HouseStatus", 1}}},
        {L"Game/Presentation/StorageYard.rsc:texts", {{L"StorageYardStatus", 1}}},
    };
    // The parameters a text uses: one past the highest "@<digit>" in it, 0 for none.
    auto used = [](const System::String& text) {
        int32_t count = 0;
        for (int32_t i = 0; i + 1 < text.GetLength(); ++i)
        {
            const wchar_t digit = text.Get()[i + 1];
            if (text.Get()[i] == L'@' && digit >= L'0' && digit <= L'9')
                count = std::max(count, static_cast<int32_t>(digit - L'0') + 1);
        }
        return count;
    };

    int32_t tables = 0;
    for (const DataBuilder::SourceResource& resource : builder->GetResources())
    {
        if (resource.companion >= 0 || resource.family->GetType() != UI::StringTable::TypeId())
            continue;
        const UI::StringTable* table = Load<UI::StringTable>(resource.path.c_str());
        ASSERT_NE(nullptr, table) << Narrow(resource.compiled) << " does not load";
        ++tables;
        std::vector<int32_t> passed(static_cast<size_t>(table->GetCount()), 0);
        for (const auto& listed : filled)
        {
            if (DataBuilder::FoldCase(DataBuilder::ResourcePathOf(listed.table, L"")) !=
                DataBuilder::FoldCase(resource.path))
                continue;
            for (const Filled& entry : listed.entries)
            {
                const int32_t index = table->GetIndexFromName(System::String(entry.entry));
                ASSERT_GE(index, 0) << Narrow(resource.path) << " has no " << Narrow(entry.entry);
                passed[static_cast<size_t>(index)] = entry.passed;
            }
        }
        // Every building kind's placement messages are the placement tool's, which passes them the kind's name.
        for (const wchar_t* message : {L"PlaceHere", L"PlaceNot"})
        {
            const int32_t index = table->GetIndexFromName(System::String(message));
            if (index >= 0)
                passed[static_cast<size_t>(index)] = std::max(passed[static_cast<size_t>(index)], 1);
        }
        for (int32_t i = 0; i < table->GetCount(); ++i)
        {
            const System::String text = table->GetText(i);
            EXPECT_LE(used(text), passed[static_cast<size_t>(i)])
                << Narrow(resource.source) << ": " << Narrow(resource.path) << " entry " << i << " \""
                << Narrow(text.IsEmpty() ? L"" : text.Get()) << "\" uses parameters its code does not pass";
        }
    }
    EXPECT_GT(tables, 0);
}

// The engine's own check finds every compiled file current against the sources it was made from.
TEST_F(DataSet, EveryCompiledFileIsCurrent)
{
    for (const DataBuilder::SourceResource& resource : builder->GetResources())
    {
        EXPECT_TRUE(Object::External::IsCurrent(System::Filename((DataFolder() + resource.compiled).c_str())))
            << Narrow(resource.compiled);
    }
}

// The package holds every compiled file, and the engine's package reader gives back each loose file's bytes.
TEST_F(DataSet, EveryPackageEntryReadsBackAsItsLooseFile)
{
    const Bytes package = FileSystemFixture::ReadBytes(DataFolder() + DataBuilder::Builder::PackageName);
    ASSERT_GE(package.size(), 8u);
    uint32_t directory = 0;
    uint32_t size = 0;
    std::memcpy(&directory, package.data(), 4);
    ASSERT_LE(directory + 4ull, package.size());
    std::memcpy(&size, package.data() + directory, 4);
    ASSERT_EQ(directory + 4ull + size, package.size());
    Bytes stored(package.begin() + directory + 4, package.end());
    IO::CompressedMemoryStream plain;
    ASSERT_TRUE(plain.Open(stored.data(), static_cast<int32_t>(stored.size())));
    int32_t count = 0;
    ASSERT_TRUE(plain.Read(4, &count));
    EXPECT_EQ(static_cast<int32_t>(builder->GetResources().size()), count);

    std::set<std::wstring> made;
    for (const DataBuilder::SourceResource& resource : builder->GetResources())
        made.insert(DataBuilder::FoldCase(resource.compiled));
    IO::FileSystem* fileSystem = IO::FileSystem::Get();
    for (int32_t i = 0; i < count; ++i)
    {
        int32_t bytes = 0;
        ASSERT_TRUE(plain.Read(4, &bytes));
        ASSERT_TRUE(bytes > 2 && bytes % 2 == 0 && bytes < 4096);
        std::wstring name(static_cast<size_t>(bytes / 2), L'\0');
        uint32_t offset = 0;
        uint32_t length = 0;
        ASSERT_TRUE(plain.Read(bytes, name.data()) && plain.Read(4, &offset) && plain.Read(4, &length));
        name.pop_back();
        EXPECT_EQ(1u, made.count(DataBuilder::FoldCase(name))) << Narrow(name) << " has no source";
        const Bytes loose = FileSystemFixture::ReadBytes(DataFolder() + name);
        IO::FileSystem::FileInfo entry = fileSystem->OpenFile(System::Filename((DataFolder() + name).c_str()));
        EXPECT_GE(entry.packageIndex, 0) << Narrow(name) << " is not served from the package";
        Bytes packed(entry.size);
        EXPECT_TRUE(packed.empty() || fileSystem->ReadFile(entry, static_cast<int32_t>(packed.size()), packed.data()));
        IO::FileSystem::CloseFile(entry);
        EXPECT_EQ(loose, packed) << Narrow(name);
        EXPECT_FALSE(loose.empty()) << Narrow(name);
    }
}

namespace
{
    // A resource path a source of the engine or the game names, with the source.
    struct CodePath
    {
        std::wstring file;
        std::wstring path;
    };

    // Every "....rsc" path the engine's and the game's sources name, in the order met.
    std::vector<CodePath> ResourcePathsOfTheCode()
    {
        std::vector<CodePath> paths;
        const std::wstring repository = RepositoryFolder();
        for (const wchar_t* area : {L"engine", L"game"})
        {
            if (!FileSystemFixture::IsFolder(repository + area))
                continue;
            for (const auto& entry : std::filesystem::recursive_directory_iterator(repository + area))
            {
                const std::wstring extension = entry.path().extension().wstring();
                if (!entry.is_regular_file() || (extension != L".cpp" && extension != L".h"))
                    continue;
                const Bytes bytes = FileSystemFixture::ReadBytes(entry.path().wstring());
                for (const std::wstring& literal : StringLiterals(std::string(bytes.begin(), bytes.end())))
                {
                    if (IsResourcePath(literal))
                        paths.push_back(CodePath{entry.path().wstring(), literal});
                }
            }
        }
        return paths;
    }
}

// Every "....rsc" path that the engine's or the game's code names has a source.
TEST_F(DataSet, EveryResourcePathTheCodeNamesHasASource)
{
    ASSERT_TRUE(FileSystemFixture::IsFolder(RepositoryFolder() + L"engine"))
        << "no engine sources at " << Narrow(RepositoryFolder());
    const std::vector<CodePath> paths = ResourcePathsOfTheCode();
    for (const CodePath& named : paths)
    {
        EXPECT_NE(nullptr, Find(named.path))
            << Narrow(named.file) << " names " << Narrow(named.path) << ", which no source makes";
    }
    RecordProperty("ResourcePathsNamed", static_cast<int32_t>(paths.size()));
}

namespace
{
    // Where a player meets the entity kinds of a running game, each with how: the kinds these resources name, and
    // every kind those kinds name in turn (a building's pieces, markers, tombstones and upgrade, the goods it makes,
    // the trees it plants, the nomads it takes in, an animal's goods, a herd's animals).
    const struct
    {
        const wchar_t* path;
        const char* how;
    } PlayersReach[] = {
        {L"Game/Toolbar.rsc", "the toolbar's buttons"},
        {L"Game/StartCondition/StartConditions.rsc", "the starts the new-game window offers"},
        {L"Game/Scenario/ScenarioList.rsc", "the scenarios and the tutorial"},
        {L"Environment/Environment.rsc", "the weathers and tornadoes the climate brings"},
    };

    // The kinds a running game loads that a player never meets, each with why.
    const struct
    {
        const wchar_t* path;
        const char* why;
    } KindsNoPlayerMeets[] = {
        {L"Game/DeveloperToolbar.rsc:debugWindow", "the developer's panel, on a /developer game's own bar"},
        {L"Game/DeveloperToolbar.rsc:captureWindow", "the developer's panel, on a /developer game's own bar"},
        {L"Game/DeveloperToolbar.rsc:noiseWindow", "the developer's panel, on a /developer game's own bar"},
    };
}

// Every entity kind a running game loads (the game's resource list and all it names, at any depth) is one a player
// meets: a toolbar button's, a start's or a scenario's, one the climate brings, or one that these make, or it is one
// of the few no player meets, listed with why.
TEST_F(DataSet, EveryEntityKindTheGameLoadsIsOneAPlayerMeets)
{
    std::map<std::wstring, const DataBuilder::SourceResource*> byPath;
    for (const DataBuilder::SourceResource& resource : builder->GetResources())
    {
        if (resource.companion < 0)
            byPath[DataBuilder::FoldCase(resource.path)] = &resource;
    }
    // The resources the roots name, at any depth, by their folded paths.
    const auto named = [&byPath](const std::vector<const DataBuilder::SourceResource*>& roots) {
        std::set<std::wstring> reached;
        std::vector<const DataBuilder::SourceResource*> open = roots;
        for (const DataBuilder::SourceResource* root : roots)
            reached.insert(DataBuilder::FoldCase(root->path));
        while (!open.empty())
        {
            const DataBuilder::SourceResource* resource = open.back();
            open.pop_back();
            for (const DataBuilder::PointerField& link : resource->recipe->pointers)
            {
                const std::wstring path = DataBuilder::FoldCase(link.path);
                const auto source = byPath.find(path);
                if (!reached.insert(path).second || source == byPath.end())
                    continue;
                open.push_back(source->second);
            }
        }
        return reached;
    };
    const auto isKind = [&byPath](const std::wstring& path) {
        const auto source = byPath.find(path);
        return source != byPath.end() && source->second->family != nullptr &&
               source->second->family->GetType() == ComponentDescription::TypeId();
    };

    const DataBuilder::SourceResource* gameResources = Find(L"Game/GameResources.rsc");
    ASSERT_NE(nullptr, gameResources);
    std::vector<const DataBuilder::SourceResource*> roots;
    for (const auto& root : PlayersReach)
    {
        roots.push_back(Find(root.path));
        ASSERT_NE(nullptr, roots.back()) << Narrow(root.path) << ", " << root.how;
    }
    const std::set<std::wstring> met = named(roots);
    std::set<std::wstring> unmet;
    for (const auto& kind : KindsNoPlayerMeets)
    {
        const DataBuilder::SourceResource* listed = Find(kind.path);
        ASSERT_NE(nullptr, listed) << Narrow(kind.path);
        unmet.insert(DataBuilder::FoldCase(listed->path));
    }
    int32_t kinds = 0;
    for (const std::wstring& path : named({gameResources}))
    {
        if (!isKind(path))
            continue;
        ++kinds;
        const bool isMet = met.count(path) > 0;
        const bool isListed = unmet.count(path) > 0;
        EXPECT_TRUE(isMet || isListed) << Narrow(path) << " is loaded, and no player meets it";
        EXPECT_FALSE(isMet && isListed) << Narrow(path) << " is listed as met by no player, but a player meets it";
        unmet.erase(path);
    }
    EXPECT_TRUE(unmet.empty()) << Narrow(*unmet.begin()) << " is listed, but no game loads it";
    RecordProperty("KindsLoaded", kinds);
}

// The data set the other architecture's builder made holds the same bytes, file for file.
TEST_F(DataSet, BothArchitecturesMakeTheSameBytes)
{
    const std::wstring other = std::wstring(IO::FileSystem::GetRootDirectory().Get()) + L"..\\..\\" +
                               (sizeof(void*) == 8 ? L"x32" : L"x64") + L"\\bin\\WinData\\";
    if (!FileSystemFixture::IsFolder(other))
        GTEST_SKIP() << "the other architecture's data set is not built";
    auto files = [](const std::wstring& folder) {
        std::vector<std::pair<std::wstring, Bytes>> list;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        {
            if (entry.is_regular_file())
                list.emplace_back(DataBuilder::FoldCase(entry.path().wstring().substr(folder.size())),
                                  FileSystemFixture::ReadBytes(entry.path().wstring()));
        }
        std::sort(list.begin(), list.end());
        return list;
    };
    const auto mine = files(DataFolder());
    const auto theirs = files(other);
    ASSERT_EQ(mine.size(), theirs.size());
    for (size_t i = 0; i < mine.size(); ++i)
    {
        EXPECT_EQ(mine[i].first, theirs[i].first);
        EXPECT_TRUE(mine[i].second == theirs[i].second) << Narrow(mine[i].first) << " differs";
    }
}

// What the interface draws with: the sprite materials with their texture "diffuse", the 32-byte sprite vertex, the
// blended and opaque states, and the six 32 x 32 cursors.
TEST_F(DataSet, TheInterfaceFindsItsMaterialsAndCursors)
{
    const struct
    {
        const wchar_t* path;
        bool blended;
    } materials[] = {{L"Material/UI/UIMaterial.rsc", true}, {L"Material/UI/UIMaterialNoBlend.rsc", false}};
    for (const auto& m : materials)
    {
        const Graphics::Material* material = Load<Graphics::Material>(m.path);
        ASSERT_NE(nullptr, material) << Narrow(m.path);
        ASSERT_TRUE(material->IsPassValid(0));
        ASSERT_EQ(1, material->GetTextureCount(0));
        EXPECT_EQ(System::String(L"diffuse"), material->GetTextureName(0, 0));

        const Video::RenderState* state = material->GetRenderState(0).Get();
        ASSERT_NE(nullptr, state);
        EXPECT_EQ(m.blended, state->_blendEnabled);
        if (m.blended)
        {
            EXPECT_EQ(Video::RenderState::BlendSourceAlpha, state->_blendSource);
            EXPECT_EQ(Video::RenderState::BlendInverseSourceAlpha, state->_blendDestination);
        }
        EXPECT_FALSE(state->_depthTest);
        EXPECT_FALSE(state->_depthWrite);
        EXPECT_EQ(Video::RenderState::CullNone, state->_cullMode);
        EXPECT_TRUE(state->_scissorTest);
    }

    const Video::VertexLayout* layout = Load<Video::VertexLayout>(L"Material/UI/Sprite.rsc:layout");
    ASSERT_NE(nullptr, layout);
    const struct
    {
        int32_t offset;
        Video::VertexLayout::Usage usage;
        int32_t usageIndex;
        Video::VertexLayout::Format format;
    } elements[] = {
        {0, Video::VertexLayout::UsagePosition, 0, Video::VertexLayout::FormatFloat3},
        {12, Video::VertexLayout::UsageColor, 0, Video::VertexLayout::FormatColor},
        {16, Video::VertexLayout::UsageTextureCoordinate, 0, Video::VertexLayout::FormatFloat2},
        {24, Video::VertexLayout::UsageTextureCoordinate, 1, Video::VertexLayout::FormatFloat2},
    };
    ASSERT_EQ(4, layout->GetElementCount());
    for (int32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(0, layout->GetElement(i).stream);
        EXPECT_EQ(elements[i].offset, layout->GetElement(i).offset);
        EXPECT_EQ(elements[i].usage, layout->GetElement(i).usage);
        EXPECT_EQ(elements[i].usageIndex, layout->GetElement(i).usageIndex);
        EXPECT_EQ(elements[i].format, layout->GetElement(i).format);
    }

    for (const wchar_t* cursor : {L"Cursor/Arrow.rsc", L"Cursor/Hand.rsc", L"Cursor/Hourglass.rsc", L"Cursor/Move.rsc",
                                  L"Cursor/Query.rsc", L"Cursor/Place.rsc"})
    {
        const Video::ImageBuffer* image = Load<Video::ImageBuffer>(cursor);
        ASSERT_NE(nullptr, image) << Narrow(cursor);
        EXPECT_EQ(32, image->_width);
        EXPECT_EQ(32, image->_height);
        EXPECT_EQ(Video::ImageBuffer::FormatA8R8G8B8, image->_format);
        EXPECT_EQ(Video::ImageBuffer::UsageStatic, image->_usage);
    }
}

// The interface's first sheet holds its pieces and draws through the blended interface material; the body and
// heading fonts have a glyph for every character of their set and measure lines as GDI does in the face, size and
// weight they were drawn with; the option and town windows' string tables have their entries.
TEST_F(DataSet, TheInterfaceFindsItsSheetFontsAndTexts)
{
    const UI::SpriteSheet* sheet = Load<UI::SpriteSheet>(L"Dialog/SpriteSheet.rsc");
    ASSERT_NE(nullptr, sheet);
    ASSERT_NE(nullptr, sheet->GetMaterialInstance().Get());
    EXPECT_EQ(Load<Graphics::Material>(L"Material/UI/UIMaterial.rsc"),
              sheet->GetMaterialInstance()->GetMaterial().Get());
    for (const wchar_t* look : {L"Panel", L"Button", L"ButtonHover", L"ButtonPressed", L"ButtonDisabled"})
    {
        for (const wchar_t* piece : {L"TopLeft", L"Top", L"TopRight", L"Left", L"Center", L"Right", L"BottomLeft",
                                     L"Bottom", L"BottomRight"})
        {
            const UI::Sprite sprite(sheet, System::String(look) + piece);
            EXPECT_TRUE(sprite.IsValid()) << Narrow(std::wstring(look) + piece);
            EXPECT_EQ(8, sprite.Width());
            EXPECT_EQ(8, sprite.Height());
        }
    }
    for (const wchar_t* name : {L"ScrollTrackTop", L"ScrollTrackMiddle", L"ScrollTrackBottom", L"ScrollBarTop",
                                L"ScrollBarMiddle", L"ScrollBarBottom", L"ScrollBarHoverTop", L"ScrollBarHoverMiddle",
                                L"ScrollBarHoverBottom", L"CheckMark", L"White"})
    {
        EXPECT_TRUE(UI::Sprite(sheet, System::String(name)).IsValid()) << Narrow(name);
    }

    for (const wchar_t* path : {L"Font/Body.rsc", L"Font/Heading.rsc"})
    {
        SCOPED_TRACE(Narrow(path));
        UI::Font* font = Object::ExternalPtr<UI::Font>(System::Filename(path)).Get();
        ASSERT_NE(nullptr, font);
        // How the font was made, from its stored block: the face, then the line height, a text, the pixel size
        // and the weight.
        IO::MemoryStream stored;
        stored.Create(1 << 20);
        ASSERT_TRUE(font->Serialize(stored));
        IO::MemoryStream reading;
        reading.Open(stored.GetData(), stored.GetCurrentPos());
        System::String faceName;
        System::String text;
        int32_t lineHeight = 0;
        int32_t size = 0;
        int32_t weight = 0;
        {
            IO::Serializer serializer(reading, 0);
            serializer.Serialize(faceName);
            serializer.Serialize(lineHeight);
            serializer.Serialize(text);
            serializer.Serialize(size);
            serializer.Serialize(weight);
            ASSERT_FALSE(serializer.HasFailed());
        }
        DataBuilder::WineFace face;
        std::wstring message;
        ASSERT_TRUE(face.Open(faceName.Get(), size, weight, message)) << Narrow(message);
        EXPECT_EQ(face.GetHeight(), font->GetHeight());

        ASSERT_NE(nullptr, font->GetCharacterSet().Get());
        const System::String characters = font->GetCharacterSet()->GetCharacters();
        EXPECT_GT(characters.GetLength(), 95 + 90);
        for (int32_t i = 0; i < characters.GetLength(); ++i)
            EXPECT_EQ(i, font->GetSpriteIndex(characters.Get()[i]));
        EXPECT_EQ(characters.GetLength(), font->GetSpriteSheet()->GetSpriteCount());

        for (const wchar_t* line : {L"The quick brown fox jumps over the lazy dog.",
                                    L"Wood 1,250 \u2014 Stone 75% \u2018Caf\u00E9\u2019 (\u00C6sir) \u20AC5\u2026",
                                    L"WAVE AVA Ty To fj {[|]} #42 @0 ^b"})
        {
            int32_t width = 0;
            int32_t height = 0;
            font->ComputeStringWidthHeight(System::String(line), false, 0, width, height);
            EXPECT_EQ(face.MeasureWidth(line), width) << Narrow(line);
            EXPECT_EQ(font->GetHeight(), height);
        }
    }

    const struct
    {
        const wchar_t* path;
        int32_t entries;
    } tables[] = {{L"Dialog/StringTable.rsc:graphYears", 7},   {L"Dialog/StringTable.rsc:graphTypes", 12},
                  {L"Dialog/StringTable.rsc:inventoryType", 3}, {L"Dialog/StringTable.rsc:multiSample", 2},
                  {L"Dialog/StringTable.rsc:textureFilter", 3}, {L"Dialog/StringTable.rsc:autoSave", 9}};
    for (const auto& t : tables)
    {
        const UI::StringTable* table = Load<UI::StringTable>(t.path);
        ASSERT_NE(nullptr, table) << Narrow(t.path);
        EXPECT_EQ(t.entries, table->GetCount()) << Narrow(t.path);
        for (int32_t i = 0; i < table->GetCount(); ++i)
            EXPECT_FALSE(table->GetText(i).IsEmpty()) << Narrow(t.path) << " " << i;
    }
}

namespace
{
    // The shipped particle systems, sounds and dialog pieces that nothing names, each with why.
    const struct
    {
        const wchar_t* path;
        const char* why;
    } PiecesNothingNames[] = {
        {L"Particles/Fire.rsc:smoke", "a fire's smoke column: a fire starts one emitter, the flames"},
        {L"Dialog/Construction.rsc:upgrade", "the upgrade button's panel: no kind upgrades (see the README)"},
    };
    // The game's loading screens, which the loading loop names by number ("gameLoad<r>", PickLoadingText).
    constexpr const wchar_t* LoadingScreenPrefix = L"Dialog/Loading.rsc:gameLoad";

    // Every class the factory registers that derives from the base, at any depth.
    std::vector<uint32_t> RegisteredDescendants(uint32_t base)
    {
        const Object::Factory* types = Object::Factory::Get();
        std::vector<uint32_t> found;
        std::vector<uint32_t> open = {base};
        while (!open.empty())
        {
            const uint32_t type = open.back();
            open.pop_back();
            for (int32_t i = 0; i < types->GetChildTypeCount(type); ++i)
            {
                const uint32_t child = types->GetChildType(type, i);
                found.push_back(child);
                open.push_back(child);
            }
        }
        return found;
    }
}

// Every component description class the game registers is carried by a shipped kind, and every shipped particle
// system, sound and dialog piece is named by another resource or by the code (or listed with why nothing does): what the game can do is in the data, and the data holds nothing the game never uses.
TEST_F(DataSet, EveryDescriptionClassIsCarriedAndEveryEffectAndDialogPieceNamed)
{
    const Object::Factory* types = Object::Factory::Get();
    std::set<uint32_t> carried;
    std::set<std::wstring> named;
    for (const DataBuilder::SourceResource& resource : builder->GetResources())
    {
        if (resource.companion >= 0)
            continue;
        for (const DataBuilder::PointerField& link : resource.recipe->pointers)
        {
            if (DataBuilder::FoldCase(link.path) != DataBuilder::FoldCase(resource.path))
                named.insert(DataBuilder::FoldCase(link.path));
        }
        if (resource.family->GetType() != ComponentDescription::TypeId())
            continue;
        const ComponentDescription* kind = Load<ComponentDescription>(resource.path.c_str());
        ASSERT_NE(nullptr, kind) << Narrow(resource.path);
        for (int32_t i = 0; i < kind->descriptions.GetCount(); ++i)
        {
            if (!kind->descriptions[i].IsNull())
                carried.insert(kind->descriptions[i]->Type());
        }
    }
    for (const CodePath& literal : ResourcePathsOfTheCode())
        named.insert(DataBuilder::FoldCase(DataBuilder::ResourcePathOf(literal.path, L"")));
    int32_t screens = 0;
    for (; Find(LoadingScreenPrefix + std::to_wstring(screens)) != nullptr; ++screens)
        named.insert(DataBuilder::FoldCase(Find(LoadingScreenPrefix + std::to_wstring(screens))->path));
    EXPECT_GT(screens, 0);

    int32_t classes = 0;
    for (const uint32_t type : RegisteredDescendants(Description::TypeId()))
    {
        ++classes;
        EXPECT_EQ(1u, carried.count(type)) << Narrow(types->GetTypeName(type)) << " is carried by no shipped kind";
    }
    RecordProperty("DescriptionClasses", classes);

    std::set<std::wstring> unnamed;
    for (const auto& listed : PiecesNothingNames)
    {
        const DataBuilder::SourceResource* resource = Find(listed.path);
        ASSERT_NE(nullptr, resource) << Narrow(listed.path);
        unnamed.insert(DataBuilder::FoldCase(resource->path));
    }
    int32_t pieces = 0;
    for (const DataBuilder::SourceResource& resource : builder->GetResources())
    {
        const uint32_t type = resource.family->GetType();
        const bool piece = types->IsDerivedFrom(type, Graphics::Particle::TypeId()) ||
                           types->IsDerivedFrom(type, Audio::SoundEffect::TypeId()) ||
                           types->IsDerivedFrom(type, UI::ElementDescription::TypeId()) ||
                           types->IsDerivedFrom(type, UI::Dialog::TypeId());
        if (resource.companion >= 0 || !piece)
            continue;
        ++pieces;
        const std::wstring path = DataBuilder::FoldCase(resource.path);
        const bool isNamed = named.count(path) > 0;
        const bool isListed = unnamed.count(path) > 0;
        EXPECT_TRUE(isNamed || isListed) << Narrow(resource.source) << "(" << resource.line << ") "
                                         << Narrow(resource.path) << " is named by nothing";
        EXPECT_FALSE(isNamed && isListed) << Narrow(resource.path) << " is listed as named by nothing, but is named";
    }
    RecordProperty("EffectsAndDialogPieces", pieces);
}

namespace
{
    // The building types of the entries of the bar and of every bar below it.
    void ToolbarKinds(const Toolbar& bar, std::vector<const ComponentDescription*>& kinds)
    {
        if (!bar.targetDescription.IsNull())
            kinds.push_back(bar.targetDescription.Get());
        for (int32_t i = 0; i < bar.childEntries.GetCount(); ++i)
        {
            if (!bar.childEntries[i].IsNull())
                ToolbarKinds(*bar.childEntries[i].Get(), kinds);
        }
    }
}

// Every kind a build bar's tool places can be taken away by a removal tool of the bars: a road by one that removes
// roads, anything else by one that demolishes, which needs the kind's life cycle (a DestroyDescription).
TEST_F(DataSet, EveryKindTheBuildBarPlacesARemovalToolTakesAway)
{
    const Toolbar* root = Load<Toolbar>(L"Game/Toolbar.rsc");
    ASSERT_NE(nullptr, root);
    std::vector<const ComponentDescription*> kinds;
    ToolbarKinds(*root, kinds);
    bool removesRoads = false;
    bool demolishes = false;
    for (const ComponentDescription* kind : kinds)
    {
        if (const CreateRemovalDescription* removal = kind->GetDescription<CreateRemovalDescription>())
        {
            removesRoads = removesRoads || removal->removeRoads;
            demolishes = demolishes || removal->demolish;
        }
    }
    EXPECT_TRUE(removesRoads);
    EXPECT_TRUE(demolishes);

    int32_t placed = 0;
    for (const ComponentDescription* kind : kinds)
    {
        const bool road = kind->GetDescription<CreateRoadDescription>() != nullptr;
        const bool places = road || kind->GetDescription<CreatePlacedDescription>() != nullptr ||
                            kind->GetDescription<CreateDragDescription>() != nullptr ||
                            kind->GetDescription<CreateFencedDescription>() != nullptr ||
                            kind->GetDescription<CreateBridgeDescription>() != nullptr;
        if (!places)
            continue;
        ++placed;
        const bool removable = road ? removesRoads : demolishes && kind->GetDescription<DestroyDescription>() != nullptr;
        EXPECT_TRUE(removable) << Narrow(kind->GetPath().Get()) << " is placed, and no removal tool takes it";
    }
    RecordProperty("KindsPlaced", placed);
}

// Every natural resource that falls (an animated one: a tree) has the animation its removal plays in each of its model
// sets, played once: a tree that dies of age, frost or a storm topples and lies before it goes, rather than
// vanishing for want of it.
TEST_F(DataSet, EveryFallingResourceHasItsRemovalAnimation)
{
    int32_t falling = 0;
    for (const DataBuilder::SourceResource& resource : builder->GetResources())
    {
        if (resource.companion >= 0 || resource.family->GetType() != ComponentDescription::TypeId())
            continue;
        const ComponentDescription* kind = Load<ComponentDescription>(resource.path.c_str());
        ASSERT_NE(nullptr, kind) << Narrow(resource.path);
        const NaturalResourceDescription* nature = kind->GetDescription<NaturalResourceDescription>();
        const ModelDescription* model = kind->GetDescription<ModelDescription>();
        if (nature == nullptr || !nature->animated || model == nullptr)
            continue;
        ++falling;
        for (int32_t set = 0; set < model->modelSets.GetCount(); ++set)
        {
            const Graphics::AnimationGroup* group = model->modelSets[set].animationGroup.Get();
            ASSERT_NE(nullptr, group) << Narrow(resource.path) << " set " << set;
            ASSERT_GT(group->GetAnimationCount(), NaturalResourceComponent::RemovalAnimation)
                << Narrow(resource.path) << " set " << set << " has no removal animation";
            const Graphics::Animation& removal = group->GetAnimation(NaturalResourceComponent::RemovalAnimation);
            EXPECT_FALSE(removal.IsLooping()) << Narrow(resource.path) << " set " << set;
            EXPECT_GT(removal.GetLength(), System::Time()) << Narrow(resource.path) << " set " << set;
        }
    }
    EXPECT_GT(falling, 0);
}
