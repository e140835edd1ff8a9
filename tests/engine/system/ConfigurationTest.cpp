/*
 * Checks how command lines become named switches with values, and how configurations are named,
 * copied and registered as the singleton. Constructing a Configuration changes global state, so
 * the fixture saves the current singleton before the test body and writes it back after the body's
 * objects are gone. The parsing test is a table: each row goes through SetCommandLine and is then
 * read with IsCommandSet and GetCommandLineString.
 */
#include "system/Configuration.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace System
{
    class ConfigurationTestAccess
    {
    public:
        // Writes the pointer directly, because making a new Configuration would register that one
        // instead of bringing an earlier one back.
        static void SetSingleton(Configuration* configuration) { Configuration::_singleton = configuration; }
    };
}

using System::Configuration;
using System::ConfigurationTestAccess;
using System::String;

namespace
{
    // Configurations made by a test become the singleton; the engine's is given back afterwards.
    class ConfigurationTest : public testing::Test
    {
    protected:
        // Runs after the locals of the test body are destroyed, so no destructor can overwrite the
        // restored pointer.
        void TearDown() override { ConfigurationTestAccess::SetSingleton(_engineConfiguration); }

        // Read while the fixture is built, before the test body can construct a Configuration and
        // replace the singleton.
        Configuration* _engineConfiguration = Configuration::Get();
    };

    // A std::wstring must not be built from a null pointer, so an empty String never reaches
    // Get(). A switch without a value and a switch that is not set therefore look the same here;
    // IsCommandSet tells them apart.
    std::wstring ValueText(const String& s)
    {
        return s.IsEmpty() ? std::wstring() : std::wstring(s.Get());
    }
}

TEST_F(ConfigurationTest, ParsesSwitchesWithOptionalValues)
{
    using Pairs = std::vector<std::pair<const wchar_t*, const wchar_t*>>;
    // One command line with the switches it must set and the names it must not. An empty value in
    // the set list means that the switch is present without a value.
    struct Case
    {
        const wchar_t* commandLine;
        Pairs set;                          // name and value
        std::vector<const wchar_t*> unset;
    };
    // A value follows a colon or a blank: "/mode:fast /size 800" sets mode to "fast" and size to
    // "800", and 800 does not become a switch itself. Text before the first '/' is ignored, as
    // with game.exe.
    const Case cases[] = {
        {L"/windowed /dx9", {{L"windowed", L""}, {L"dx9", L""}}, {L"dx11"}},
        {L"/mode:fast /size 800", {{L"mode", L"fast"}, {L"size", L"800"}}, {L"800"}},
        {L"game.exe /vreset", {{L"vreset", L""}}, {L"game.exe"}},
        // A '/' ends a value and starts the next switch.
        {L"/a:b/c", {{L"a", L"b"}, {L"c", L""}}, {L"b"}},
        // The first value stays.
        {L"/x:1 /x:2", {{L"x", L"1"}}, {}},
        // Names are case-sensitive.
        {L"/Windowed", {{L"Windowed", L""}}, {L"windowed"}},
        // A tab does not end a name but ends a value; what follows up to the next '/' is skipped.
        {L"/na\tme:v", {{L"na\tme", L"v"}}, {L"na"}},
        {L"/v:a\tb /w", {{L"v", L"a"}, {L"w", L""}}, {L"b"}},
        // Blanks after the '/' and before a value are skipped.
        {L"/ spaced:  1", {{L"spaced", L"1"}}, {}},
        {L"/empty: /next", {{L"empty", L""}, {L"next", L""}}, {}},
        // A lone '/' or an empty name ends parsing.
        {L"/a /", {{L"a", L""}}, {}},
        {L"/a /:x /b", {{L"a", L""}}, {L"b", L"x"}},
        // Without '/' nothing is set.
        {L"windowed dx9", {}, {L"windowed", L"dx9"}},
        {L"", {}, {L""}},
    };
    for (const Case& c : cases)
    {
        // Each row needs a fresh object, since switches accumulate and an earlier row's names
        // would break the checks for unset ones.
        Configuration configuration;
        configuration.SetCommandLine(String(c.commandLine));
        for (const auto& [name, value] : c.set)
        {
            EXPECT_TRUE(configuration.IsCommandSet(String(name))) << c.commandLine << " : " << name;
            EXPECT_EQ(std::wstring(value), ValueText(configuration.GetCommandLineString(String(name))))
                << c.commandLine << " : " << name;
        }
        for (const wchar_t* name : c.unset)
        {
            EXPECT_FALSE(configuration.IsCommandSet(String(name))) << c.commandLine << " : " << name;
            EXPECT_TRUE(configuration.GetCommandLineString(String(name)).IsEmpty());
        }
    }
}

TEST_F(ConfigurationTest, SwitchesAccumulateOverCommandLines)
{
    Configuration configuration;
    configuration.SetCommandLine(String(L"/x:1"));
    // The rule that the first value stays holds across calls too: x keeps "1" from the first line,
    // while y is new and is added.
    configuration.SetCommandLine(String(L"/x:2 /y:3"));
    EXPECT_EQ(std::wstring(L"1"), ValueText(configuration.GetCommandLineString(String(L"x"))));
    EXPECT_EQ(std::wstring(L"3"), ValueText(configuration.GetCommandLineString(String(L"y"))));
}

TEST_F(ConfigurationTest, SignExtendedBytesArriveAsTheyWereWidened)
{
    // The engine widens its 8-bit command line byte by byte with sign extension.
    Configuration configuration;
    // The byte 0xE9 is -23 as a signed char, which widens to 0xFFE9 and not to 0x00E9. The parser
    // must pass that unit on unchanged.
    configuration.SetCommandLine(String(System::AnsiString("/name:caf\xE9")));
    EXPECT_EQ(std::wstring(L"caf\xFFE9"), ValueText(configuration.GetCommandLineString(String(L"name"))));
}

TEST_F(ConfigurationTest, NamesValuesAndResourceParameters)
{
    Configuration configuration;
    EXPECT_EQ(Configuration::PlatformWin, configuration.GetCurrentPlatform());
    EXPECT_EQ(Configuration::BuildData, configuration.GetCurrentBuild());
    EXPECT_EQ(Configuration::LanguageEnglish, configuration.GetCurrentLanguage());

    EXPECT_EQ(std::wstring(L"Win"), ValueText(Configuration::GetPlatformName(Configuration::PlatformWin)));
    EXPECT_EQ(std::wstring(L"Data"), ValueText(Configuration::GetBuildName(Configuration::BuildData)));
    EXPECT_EQ(std::wstring(L"Eval"), ValueText(Configuration::GetBuildName(Configuration::BuildEval)));
    EXPECT_EQ(std::wstring(L"English"), ValueText(Configuration::GetLanguageName(Configuration::LanguageEnglish)));
    // Numbers that have no name give an empty text, including the negative one, which must not be
    // used as an index.
    EXPECT_TRUE(Configuration::GetPlatformName(static_cast<Configuration::Platform>(1)).IsEmpty());
    EXPECT_TRUE(Configuration::GetBuildName(static_cast<Configuration::Build>(2)).IsEmpty());
    EXPECT_TRUE(Configuration::GetLanguageName(static_cast<Configuration::Language>(-1)).IsEmpty());

    configuration.AddResourceParameter(String(L"first"));
    configuration.AddResourceParameter(String(L"second"));
    // An assertion rather than an expectation, because the next check reads index 1.
    ASSERT_EQ(2, configuration.GetResourceParameterCount());
    EXPECT_EQ(std::wstring(L"second"), ValueText(configuration.GetResourceParameter(1)));

    // Copies hold their own switches and parameters.
    configuration.SetCommandLine(String(L"/kept"));
    // Copied between the two command lines, so it must know "kept" but not "later".
    Configuration copy(configuration);
    configuration.SetCommandLine(String(L"/later"));
    configuration.GetResourceParameter(0) = String(L"changed");
    EXPECT_TRUE(copy.IsCommandSet(String(L"kept")));
    EXPECT_FALSE(copy.IsCommandSet(String(L"later")));
    EXPECT_EQ(std::wstring(L"first"), ValueText(copy.GetResourceParameter(0)));
}

TEST_F(ConfigurationTest, TheLastMadeIsTheSingletonUntilItGoes)
{
    {
        Configuration configuration;
        EXPECT_EQ(&configuration, Configuration::Get());
        Configuration copy(configuration);
        // Copying does not register the copy; the constructed original stays the singleton.
        EXPECT_EQ(&configuration, Configuration::Get());
    }
    // The pointer falls back to null and not to the instance that was registered before, which is
    // why the fixture has to restore it.
    EXPECT_EQ(nullptr, Configuration::Get());
}
