/*
 * Checks how the registry wrapper stores, reads, lists and removes values by setting it against
 * direct calls to the Windows registry. The fixture gives a test a sub-key named after it: subKey
 * is what the wrapper is constructed with, path the full form that the platform calls take. Raw
 * looks at the type and bytes a wrapper's write left behind, and SetRaw plants values which the
 * wrapper must accept or refuse. Buffer sizes given to Read count bytes, those given to NextKey
 * and NextGroup count characters.
 */
#include "io/Registry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <windows.h>

using IO::Registry;

namespace
{
    const std::wstring ProductKeyName = L"Software\\Amberfen Software LLC\\Duskhold";

    // Each test works in a sub-key of its own below the product's key and deletes it at the end, so that test
    // programs running side by side never see each other's values.
    struct RegistryKey : testing::Test
    {
        std::wstring subKey;
        std::wstring path;

        // Widens the running test's name character by character, which is enough for the plain
        // ASCII of a C++ identifier. The tree is deleted here too, because a run that ended before
        // TearDown would leave values behind, and the key creation test needs the key to be
        // absent.
        void SetUp() override
        {
            const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
            subKey = L"Tests\\" + std::wstring(test.begin(), test.end());
            path = ProductKeyName + L"\\" + subKey;
            RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str());
        }
        // Also takes away the child keys some tests make. The Registry objects are local to the
        // test bodies, so they are destroyed by now.
        void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str()); }

        // The value as the platform holds it: type and bytes.
        bool Raw(const wchar_t* name, DWORD& type, std::string& bytes)
        {
            // Values above 64 bytes make the query fail, so Raw returns false for them as it does
            // for a missing name.
            BYTE data[64];
            DWORD size = sizeof(data);
            if (RegGetValueW(HKEY_CURRENT_USER, path.c_str(), name, RRF_RT_ANY | RRF_NOEXPAND, &type, data, &size) !=
                ERROR_SUCCESS)
                return false;
            bytes.assign(reinterpret_cast<char*>(data), size);
            return true;
        }
        // Returns void because ASSERT_EQ leaves the function with a plain return; a failure here
        // ends this helper, not the calling test. The size is in bytes and need not suit the type,
        // which lets tests plant malformed values.
        void SetRaw(const wchar_t* name, DWORD type, const void* data, DWORD size)
        {
            HKEY key;
            ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                                     nullptr, &key, nullptr));
            ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size));
            RegCloseKey(key);
        }
    };
}

TEST_F(RegistryKey, NullAndEmptySubKeysOpenTheProductKeyAndTheKeyIsCreated)
{
    EXPECT_EQ(ProductKeyName, Registry(nullptr).GetKeyPath().Get());
    EXPECT_EQ(ProductKeyName, Registry(L"").GetKeyPath().Get());

    HKEY key;
    // SetUp deleted the key, so this open has to fail; otherwise the later success would not show
    // that the constructor made it.
    ASSERT_NE(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key));
    {
        Registry registry(subKey.c_str());
        EXPECT_EQ(path, registry.GetKeyPath().Get());
    }
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key));
    RegCloseKey(key);
}

TEST_F(RegistryKey, TextIsStoredWithItsTerminatorAndReadOnlyWhenItFits)
{
    Registry registry(subKey.c_str());
    ASSERT_TRUE(registry.Write(L"Name", L"abc"));
    DWORD type;
    std::string bytes;
    ASSERT_TRUE(Raw(L"Name", type, bytes));
    EXPECT_EQ(static_cast<DWORD>(REG_SZ), type);
    // Three characters and the terminator at two bytes each make 8. The explicit length is needed
    // because the string would otherwise end at the first zero byte.
    EXPECT_EQ(std::string("a\0b\0c\0\0\0", 8), bytes);

    wchar_t buffer[8];
    ASSERT_TRUE(registry.Read(L"Name", buffer, 8));
    EXPECT_EQ(std::wstring(L"abc"), buffer);
    // The stored value takes 8 bytes, so a limit of 8 just fits and 6 is refused, although the
    // array itself has 16.
    EXPECT_FALSE(registry.Read(L"Name", buffer, 6));

    // The cast selects the text overload. Null is stored as empty text, just the two-byte
    // terminator.
    ASSERT_TRUE(registry.Write(L"Empty", static_cast<const wchar_t*>(nullptr)));
    ASSERT_TRUE(Raw(L"Empty", type, bytes));
    EXPECT_EQ(std::string("\0\0", 2), bytes);
    ASSERT_TRUE(registry.Read(L"Empty", buffer, 8));
    EXPECT_EQ(std::wstring(), buffer);

    EXPECT_FALSE(registry.Read(L"Missing", buffer, 8));
    int32_t number = 77;
    // Text is not converted to a number, and a failed read leaves the caller's variable as it was.
    EXPECT_FALSE(registry.Read(L"Name", number));
    EXPECT_EQ(77, number);
}

// Another program may store text without its terminator: it is terminated when there is room, refused otherwise.
TEST_F(RegistryKey, TextWithoutItsTerminatorIsTerminatedWhenThereIsRoom)
{
    SetRaw(L"Bare", REG_SZ, L"abcd", 8);
    Registry registry(subKey.c_str());
    wchar_t buffer[5];
    // The filler makes sure that a terminator found in buffer[4] was put there by Read.
    wmemset(buffer, L'#', 5);
    ASSERT_TRUE(registry.Read(L"Bare", buffer, 10));
    EXPECT_EQ(std::wstring(L"abcd"), buffer);
    // Eight bytes hold the four characters but not the terminator that must be added.
    EXPECT_FALSE(registry.Read(L"Bare", buffer, 8));

    // Terminated and small enough, so it is the type alone that gets this value refused.
    SetRaw(L"Expandable", REG_EXPAND_SZ, L"x", 4);
    EXPECT_FALSE(registry.Read(L"Expandable", buffer, 10));
}

TEST_F(RegistryKey, NumbersAndFlagsAreFourByteWords)
{
    Registry registry(subKey.c_str());
    ASSERT_TRUE(registry.Write(L"Unsigned", 0xFFFFFFFEu));
    ASSERT_TRUE(registry.Write(L"Signed", int32_t(-5)));
    ASSERT_TRUE(registry.Write(L"Float", 1.5f));
    ASSERT_TRUE(registry.Write(L"True", true));
    ASSERT_TRUE(registry.Write(L"False", false));

    struct Row
    {
        const wchar_t* name;
        uint32_t bits;
    };
    // The expected words are bit patterns: -5 is 2^32 - 5 = 0xFFFFFFFB, and 1.5f is stored as its
    // IEEE encoding, not rounded to an integer.
    for (const Row& row : {Row{L"Unsigned", 0xFFFFFFFEu}, Row{L"Signed", 0xFFFFFFFBu}, Row{L"Float", 0x3FC00000u},
                           Row{L"True", 1u}, Row{L"False", 0u}})
    {
        DWORD type;
        std::string bytes;
        ASSERT_TRUE(Raw(row.name, type, bytes)) << row.name;
        EXPECT_EQ(static_cast<DWORD>(REG_DWORD), type) << row.name;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&row.bits), 4), bytes) << row.name;
    }

    uint32_t unsignedValue = 0;
    int32_t signedValue = 0;
    float floatValue = 0.0f;
    bool flag = false;
    EXPECT_TRUE(registry.Read(L"Unsigned", unsignedValue));
    EXPECT_EQ(0xFFFFFFFEu, unsignedValue);
    EXPECT_TRUE(registry.Read(L"Signed", signedValue));
    EXPECT_EQ(-5, signedValue);
    EXPECT_TRUE(registry.Read(L"Float", floatValue));
    EXPECT_EQ(1.5f, floatValue);
    EXPECT_TRUE(registry.Read(L"True", flag));
    EXPECT_TRUE(flag);
    // The flag is still true from the read before, so this passes only if Read really stores
    // false.
    EXPECT_TRUE(registry.Read(L"False", flag));
    EXPECT_FALSE(flag);
    // Any non-zero word reads as true.
    EXPECT_TRUE(registry.Read(L"Signed", flag));
    EXPECT_TRUE(flag);

    wchar_t buffer[16];
    EXPECT_FALSE(registry.Read(L"Float", buffer, sizeof(buffer)));
    // One value has the right type but two bytes, the other four bytes but the wrong type: a
    // number needs both to match, and signedValue keeps its 9.
    SetRaw(L"Short", REG_DWORD, "\1\0", 2);
    SetRaw(L"Binary", REG_BINARY, "\1\0\0\0", 4);
    signedValue = 9;
    EXPECT_FALSE(registry.Read(L"Short", signedValue));
    EXPECT_FALSE(registry.Read(L"Binary", signedValue));
    EXPECT_EQ(9, signedValue);
}

TEST_F(RegistryKey, EnumerationStartsOverAfterItsLastName)
{
    Registry registry(subKey.c_str());
    ASSERT_TRUE(registry.Write(L"One", 1));
    ASSERT_TRUE(registry.Write(L"Two", 2));
    ASSERT_TRUE(registry.Write(L"Three", 3));
    { Registry child((subKey + L"\\GroupA").c_str()); }
    { Registry child((subKey + L"\\GroupB").c_str()); }

    wchar_t name[64];
    std::set<std::wstring> names;
    // The registry promises no order for value names, so the test remembers whichever came first
    // and compares the rest as a set.
    std::wstring first;
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(registry.NextKey(name, 64));
        if (i == 0)
            first = name;
        names.insert(name);
    }
    EXPECT_EQ((std::set<std::wstring>{L"One", L"Two", L"Three"}), names);
    EXPECT_FALSE(registry.NextKey(name, 64));
    ASSERT_TRUE(registry.NextKey(name, 64));
    EXPECT_EQ(first, name);

    // A name that does not fit ends the enumeration and starts it over.
    EXPECT_FALSE(registry.NextKey(name, 3));
    // The limit of 3 fits none of the names, as even "One" needs a fourth character for its
    // terminator. One name had already been given out, so getting the first again shows the
    // restart.
    ASSERT_TRUE(registry.NextKey(name, 64));
    EXPECT_EQ(first, name);
    while (registry.NextKey(name, 64))
    {
    }

    names.clear();
    while (registry.NextGroup(name, 64))
        names.insert(name);
    EXPECT_EQ((std::set<std::wstring>{L"GroupA", L"GroupB"}), names);
}

TEST_F(RegistryKey, RemoveDeletesOneValueAndNeverASubKey)
{
    Registry registry(subKey.c_str());
    ASSERT_TRUE(registry.Write(L"Gone", 1));
    ASSERT_TRUE(registry.Write(L"Kept", 2));
    { Registry child((subKey + L"\\Gone").c_str()); }

    EXPECT_TRUE(registry.Remove(L"Gone"));
    EXPECT_FALSE(registry.Remove(L"Gone"));
    int32_t value = 0;
    EXPECT_FALSE(registry.Read(L"Gone", value));
    EXPECT_TRUE(registry.Read(L"Kept", value));
    EXPECT_EQ(2, value);
    wchar_t name[64];
    // The child key shares its name with the removed value and must still be listed.
    ASSERT_TRUE(registry.NextGroup(name, 64));
    EXPECT_EQ(std::wstring(L"Gone"), name);
}

// A key that can be neither opened nor created (here: a name part longer than the registry allows) leaves an
// object on which everything fails quietly.
TEST_F(RegistryKey, AKeyThatCannotBeMadeFailsEveryOperation)
{
    // Key names are limited to 255 characters, so 300 cannot be created even though the parent
    // path is valid.
    Registry registry((subKey + L"\\" + std::wstring(300, L'k')).c_str());
    EXPECT_FALSE(registry.Write(L"Name", L"abc"));
    EXPECT_FALSE(registry.Write(L"Name", 1));
    wchar_t buffer[16];
    int32_t value = 0;
    EXPECT_FALSE(registry.Read(L"Name", buffer, sizeof(buffer)));
    EXPECT_FALSE(registry.Read(L"Name", value));
    EXPECT_FALSE(registry.NextKey(buffer, 16));
    EXPECT_FALSE(registry.NextGroup(buffer, 16));
    EXPECT_FALSE(registry.Remove(L"Name"));
}
