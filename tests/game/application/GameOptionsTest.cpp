/*
 * Checks how GameOptions starts from its defaults, reads the settings store, limits what it read
 * and saves itself when it is destroyed. The tables of keys, flag marks and defaults run parallel
 * to OptionValues, so one index means the same option in all of them. The fixture removes the
 * options' keys before each test; a test then fills the store, loads a GameOptions and compares
 * its members or the store's contents by index.
 */
#include "SettingsFixture.h"

#include "application/GameOptions.h"
#include "io/Persistence.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
    // The 15 members in the order of their keys, flags as 0 and 1.
    std::vector<int32_t> OptionValues(const GameOptions& options)
    {
        return {options.uiScale,          options.autosaveInterval, options.statusIconOpacity,
                options.statusIconEnable, options.showCelsius,      options.edgeScroll,
                options.showWeather,      options.autoSlow,         options.autoPause,
                options.lastOption,       options.lastTerrain,      options.lastMapSize,
                options.lastClimate,      options.lastStart,        options.lastDisaster};
    }

    // The store is searched by these exact strings, so the fifth stays ShowCelcius although the
    // member is showCelsius.
    const wchar_t* const OptionKeys[] = {
        L"UIScale",     L"AutosaveInterval", L"StatusIconOpacity", L"StatusIconEnable", L"ShowCelcius",
        L"EdgeScroll",  L"ShowWeather",      L"AutoSlow",          L"AutoPause",        L"LastOption",
        L"LastTerrain", L"LastMapSize",      L"LastClimate",       L"LastStart",        L"LastDisaster",
    };
    // Marks indexes 3 to 8 as flags, which pass through the store as bool and not as int32_t.
    constexpr bool OptionIsFlag[] = {false, false, false, true, true, true, true, true,
                                     true,  false, false, false, false, false, false};
    const std::vector<int32_t> OptionDefaults = {100, 1, 100, 1, 0, 1, 1, 1, 1, 0, 0, 0, 1, 1, 0};

    struct GameOptionsTest : testing::Test
    {
        // Declared before store, whose initializer reads it: members are initialized in the order
        // of declaration.
        SettingsFixture::ScopedSettings settings;
        IO::Persistence* store = settings.store;

        void SetUp() override
        {
            // A fatal failure here also keeps the test body from running, so no test uses a null
            // store.
            ASSERT_NE(nullptr, store);
            std::vector<std::wstring> names;
            for (const wchar_t* key : OptionKeys)
                names.push_back(std::wstring(GameOptions::Group) + key);
            settings.Clear(names);
        }

        // The store's value of every key, -99 where there is none.
        std::vector<int32_t> StoredValues() const
        {
            std::vector<int32_t> values;
            for (size_t k = 0; k < std::size(OptionKeys); ++k)
            {
                // A missing number is noticed only because Get leaves this value untouched; a
                // missing flag is noticed by Get's result.
                int32_t number = -99;
                bool flag = false;
                if (OptionIsFlag[k])
                    number = store->Get(GameOptions::Group, OptionKeys[k], flag) ? (flag ? 1 : 0) : -99;
                else
                    store->Get(GameOptions::Group, OptionKeys[k], number);
                values.push_back(number);
            }
            return values;
        }
    };
}

TEST_F(GameOptionsTest, AFirstRunKeepsEveryDefault)
{
    GameOptions options;
    EXPECT_EQ(&options, GameOptions::Get());
    EXPECT_EQ(OptionDefaults, OptionValues(options));
    EXPECT_TRUE(options.Load());
    EXPECT_EQ(OptionDefaults, OptionValues(options));
    // Read while options still lives, as its destructor writes to the store: loading alone must
    // add no key.
    EXPECT_EQ(std::vector<int32_t>(15, -99), StoredValues());
}

TEST_F(GameOptionsTest, StoredValuesAreReadAndTheDestructorWritesThemBack)
{
    // Each value differs from its default, so a member that Load skipped would show, and the scale
    // and opacity lie within their limits.
    const std::vector<int32_t> stored = {120, 5, 40, 0, 1, 0, 0, 0, 0, 3, 2, 1, 0, 4, 1};
    for (size_t k = 0; k < stored.size(); ++k)
    {
        if (OptionIsFlag[k])
            store->Set(GameOptions::Group, OptionKeys[k], stored[k] != 0);
        else
            store->Set(GameOptions::Group, OptionKeys[k], stored[k]);
    }
    {
        // The inner scope ends this object before the store is read again.
        GameOptions options;
        ASSERT_TRUE(options.Load());
        EXPECT_EQ(stored, OptionValues(options));
        // Changed by the options window: saved when the record goes.
        options.uiScale = 90;
        options.showCelsius = false;
        options.lastDisaster = GameOptions::DisastersOn;
    }
    EXPECT_EQ(nullptr, GameOptions::Get());
    std::vector<int32_t> expected = stored;
    expected[0] = 90;
    expected[4] = 0;
    expected[14] = 0;
    EXPECT_EQ(expected, StoredValues());
}

TEST_F(GameOptionsTest, ValuesWrittenByHandAreReadByTheStoresRulesThenClamped)
{
    struct Case
    {
        const wchar_t* key;
        const wchar_t* text;
        size_t member;
        int32_t value;
    };
    // Scale is held to 75..150 and opacity to 0..100, while the autosave interval keeps even -3.
    // Text without digits counts as 0, so "abc" gives 75; " 130x" gives 130. -2147483649 stops at
    // INT32_MIN instead of wrapping round. "TRUE" turns off EdgeScroll, whose default is on, so
    // case matters.
    const Case cases[] = {
        {L"UIScale", L"20", 0, 75},
        {L"UIScale", L"151", 0, 150},
        {L"UIScale", L"abc", 0, 75},
        {L"UIScale", L"99999999999999", 0, 150},
        {L"UIScale", L" 130x", 0, 130},
        {L"StatusIconOpacity", L"-5", 2, 0},
        {L"StatusIconOpacity", L"250", 2, 100},
        {L"AutosaveInterval", L"8", 1, 8},
        {L"AutosaveInterval", L"-3", 1, -3},
        {L"ShowWeather", L"false", 6, 0},
        {L"EdgeScroll", L"TRUE", 5, 0},
        {L"ShowCelcius", L"true", 4, 1},
        {L"LastClimate", L"-2147483649", 12, INT32_MIN},
    };
    for (const Case& c : cases)
    {
        // Nothing is cleared between cases, so each checks just the member whose key it has
        // stored.
        settings.StoreTexts({{std::wstring(GameOptions::Group) + c.key, c.text}});
        GameOptions options;
        ASSERT_TRUE(options.Load());
        EXPECT_EQ(c.value, OptionValues(options)[c.member]) << std::string(c.text, c.text + wcslen(c.text));
    }
}
