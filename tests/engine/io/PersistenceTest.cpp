#include "SharedTestLock.h"
#include "engine/Engine.h"
#include "io/Persistence.h"
#include "io/Registry.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <windows.h>

using IO::Persistence;

namespace
{
    const wchar_t* const ProductKey = L"Software\\Amberfen Software LLC\\Duskhold";

    // The settings live in the product's key itself, which every test program of a run shares: a named lock keeps
    // the tests that touch it from overlapping across processes, and each test removes the values it made. The
    // store under test is the one the test program's engine start-up created (it never writes at shutdown).
    struct SettingsStore : testing::Test
    {
        std::unique_ptr<SharedTestLock> lock;
        Persistence* store = nullptr;

        void SetUp() override
        {
            lock = std::make_unique<SharedTestLock>(SharedTestLock::SettingsKey);
            store = Persistence::Get();
            ASSERT_NE(nullptr, store);
            ASSERT_EQ(store, Engine::Engine::Get()->GetPersistence());
        }
        void TearDown() override
        {
            if (store != nullptr)
                store->ReadSettings();
            lock.reset();
        }

        static void SetRaw(const wchar_t* name, DWORD type, const void* data, DWORD size)
        {
            ASSERT_EQ(ERROR_SUCCESS, RegSetKeyValueW(HKEY_CURRENT_USER, ProductKey, name, type, data, size));
        }
        static void SetText(const wchar_t* name, const wchar_t* text)
        {
            SetRaw(name, REG_SZ, text, static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t)));
        }
        static bool RawText(const wchar_t* name, std::wstring& text, DWORD& bytes)
        {
            wchar_t buffer[64];
            bytes = sizeof(buffer);
            if (RegGetValueW(HKEY_CURRENT_USER, ProductKey, name, RRF_RT_REG_SZ, nullptr, buffer, &bytes) !=
                ERROR_SUCCESS)
                return false;
            text = buffer;
            return true;
        }
        static void Delete(const wchar_t* name) { RegDeleteKeyValueW(HKEY_CURRENT_USER, ProductKey, name); }
        static std::set<std::wstring> ValueNames()
        {
            std::set<std::wstring> names;
            IO::Registry registry(nullptr);
            std::wstring name(IO::Registry::MaxValueNameLength + 1, L'\0');
            while (registry.NextKey(name.data(), static_cast<int32_t>(name.size())))
                names.insert(name.c_str());
            return names;
        }
    };
}

TEST_F(SettingsStore, StoredTextsReadAsFlagsAndNumbers)
{
    struct Row
    {
        const wchar_t* key;
        const wchar_t* text;
        bool flag;
        int32_t number;
    };
    const Row rows[] = {
        {L"Exact", L"true", true, 0},          {L"Upper", L"TRUE", false, 0},
        {L"False", L"false", false, 0},        {L"One", L"1", false, 1},
        {L"Prefix", L"12abc", false, 12},      {L"Letters", L"abc", false, 0},
        {L"Blank", L" -5", false, -5},         {L"Huge", L"99999999999", false, 2147483647},
        {L"Tiny", L"-99999999999", false, -2147483647 - 1},
        {L"Empty", L"", false, 0},
    };
    for (const Row& row : rows)
        SetText((std::wstring(L"Table") + row.key).c_str(), row.text);
    store->ReadSettings();

    for (const Row& row : rows)
    {
        bool flag = !row.flag;
        int32_t number = -77;
        EXPECT_TRUE(store->Get(L"Table", row.key, flag)) << row.text;
        EXPECT_EQ(row.flag, flag) << row.text;
        EXPECT_TRUE(store->Get(L"Table", row.key, number)) << row.text;
        EXPECT_EQ(row.number, number) << row.text;
        Delete((std::wstring(L"Table") + row.key).c_str());
    }
}

TEST_F(SettingsStore, NamesJoinGroupAndKeyAndCompareCaseByCase)
{
    // A group no program writes: the registry of a prefix the game ran in holds its own settings.
    store->Set(L"Probe", L"Width", 1280);
    store->Set(L"Probe", L"Fullscreen", true);

    int32_t width = -1;
    EXPECT_TRUE(store->Get(L"Probe", L"Width", width));
    EXPECT_EQ(1280, width);
    width = -1;
    EXPECT_TRUE(store->Get(L"Pro", L"beWidth", width));
    EXPECT_EQ(1280, width);
    width = 640;
    EXPECT_FALSE(store->Get(L"probe", L"width", width));
    EXPECT_FALSE(store->Get(L"Probe", L"Height", width));
    EXPECT_EQ(640, width);

    bool fullscreen = false;
    EXPECT_TRUE(store->Get(L"Probe", L"Fullscreen", fullscreen));
    EXPECT_TRUE(fullscreen);
    store->Set(L"Probe", L"Fullscreen", false);
    EXPECT_TRUE(store->Get(L"Probe", L"Fullscreen", fullscreen));
    EXPECT_FALSE(fullscreen);
    // A flag read as a number has no digits.
    width = -1;
    EXPECT_TRUE(store->Get(L"Probe", L"Fullscreen", width));
    EXPECT_EQ(0, width);
    store->Set(L"Probe", L"Width", -2147483647 - 1);
    EXPECT_TRUE(store->Get(L"Probe", L"Width", width));
    EXPECT_EQ(-2147483647 - 1, width);

    // Values set and not written are gone after a read.
    store->ReadSettings();
    EXPECT_FALSE(store->Get(L"Probe", L"Width", width));
}

TEST_F(SettingsStore, WritingMakesTheKeyMirrorTheMap)
{
    store->ReadSettings();
    const std::set<std::wstring> before = ValueNames();

    store->Set(L"Mirror", L"Width", 1280);
    store->Set(L"Mirror", L"VSync", true);
    // Added behind the store's back after it read the key: deleted by the next write.
    SetText(L"MirrorStray", L"x");
    store->WriteSettings();

    std::wstring text;
    DWORD bytes = 0;
    ASSERT_TRUE(RawText(L"MirrorWidth", text, bytes));
    EXPECT_EQ(L"1280", text);
    EXPECT_EQ(10u, bytes);
    ASSERT_TRUE(RawText(L"MirrorVSync", text, bytes));
    EXPECT_EQ(L"true", text);
    EXPECT_EQ(10u, bytes);
    EXPECT_FALSE(RawText(L"MirrorStray", text, bytes));

    std::set<std::wstring> expected = before;
    expected.insert(L"MirrorWidth");
    expected.insert(L"MirrorVSync");
    EXPECT_EQ(expected, ValueNames());

    // The registry does not tell names apart by case: a setting whose value has appeared under another spelling is
    // written into that value and kept, never deleted as stale.
    store->Set(L"mirror", L"case", 5);
    SetText(L"MIRRORCASE", L"old");
    store->WriteSettings();
    ASSERT_TRUE(RawText(L"MirrorCase", text, bytes));
    EXPECT_EQ(L"5", text);

    Delete(L"MirrorWidth");
    Delete(L"MirrorVSync");
    Delete(L"MirrorCase");
}

// Values the store could not have written are skipped on reading and then removed by the next write.
TEST_F(SettingsStore, ValuesThatAreNotShortTextAreSkipped)
{
    const DWORD word = 3;
    SetRaw(L"SkipWord", REG_DWORD, &word, sizeof(word));
    const std::wstring longText(600, L'z');
    SetText(L"SkipLong", longText.c_str());
    SetText(L"SkipShort", L"42");
    store->ReadSettings();

    int32_t value = -1;
    EXPECT_FALSE(store->Get(L"Skip", L"Word", value));
    EXPECT_FALSE(store->Get(L"Skip", L"Long", value));
    EXPECT_TRUE(store->Get(L"Skip", L"Short", value));
    EXPECT_EQ(42, value);

    store->WriteSettings();
    const std::set<std::wstring> names = ValueNames();
    EXPECT_EQ(0u, names.count(L"SkipWord"));
    EXPECT_EQ(0u, names.count(L"SkipLong"));
    EXPECT_EQ(1u, names.count(L"SkipShort"));
    Delete(L"SkipShort");
}

// A value whose name does not fit the store's name buffer is passed over by both walks of the key: reading still
// finds the values after it, and writing neither deletes it nor stops before the stale values after it.
TEST_F(SettingsStore, AValueWithANameTooLongIsPassedOver)
{
    const std::wstring longName = L"Odd" + std::wstring(1097, L'n');
    ASSERT_EQ(1100u, longName.size());
    Delete(L"OddStray");
    SetText(L"OddA", L"1");
    SetText(longName.c_str(), L"2");
    SetText(L"OddZ", L"3");
    store->ReadSettings();

    int32_t value = -1;
    EXPECT_TRUE(store->Get(L"Odd", L"A", value));
    EXPECT_EQ(1, value);
    EXPECT_TRUE(store->Get(L"Odd", L"Z", value));
    EXPECT_EQ(3, value);
    EXPECT_FALSE(store->Get(L"Odd", longName.c_str() + 3, value));

    // Added behind the store's back, named to follow the long name: deleted by the write.
    SetText(L"OddStray", L"x");
    store->WriteSettings();
    const std::set<std::wstring> names = ValueNames();
    EXPECT_EQ(1u, names.count(L"OddA"));
    EXPECT_EQ(1u, names.count(longName));
    EXPECT_EQ(1u, names.count(L"OddZ"));
    EXPECT_EQ(0u, names.count(L"OddStray"));

    Delete(L"OddA");
    Delete(longName.c_str());
    Delete(L"OddZ");
}
