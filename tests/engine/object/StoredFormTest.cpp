/*
 * Checks how an Object::Type is stored, as a 32-bit id in binary and as a type name in text. The
 * binary test compares exact bytes and reads them back. The text test runs SerializeText in both
 * directions, where the serializer's stream decides whether the name or the id is filled in.
 */
#include "engine/io/StoredFormBytes.h"

#include "io/Serializer.h"
#include "object/Factory.h"
#include "object/Type.h"
#include "system/String.h"

#include <gtest/gtest.h>

using namespace StoredForm;
using IO::Serializer;
using Object::Type;
using System::String;

TEST(TypeStoredFormTest, IdIsOneUnsigned32BitValue)
{
    Type type(0xCAFEF00Du);
    const Bytes bytes = Write([&](Serializer& s) { s.Serialize(type); });
    EXPECT_EQ(Block(U32(0xCAFEF00Du)), bytes);
    Type read;
    ASSERT_TRUE(Read(bytes, [&](Serializer& s) { read.Serialize(s); }));
    EXPECT_EQ(0xCAFEF00Du, static_cast<uint32_t>(read));

    // A read that runs out of data must fail and leave the old value, here 5, in place.
    Type kept(5);
    EXPECT_FALSE(Read(Truncated(bytes, 5), [&](Serializer& s) { kept.Serialize(s); }));
    EXPECT_EQ(5u, static_cast<uint32_t>(kept));
}

TEST(TypeStoredFormTest, TextFormIsTheTypeName)
{
    ASSERT_NE(nullptr, Object::Factory::Get());
    const uint32_t baseId = Object::Factory::GetTypeIdFromName(L"Base");
    ASSERT_TRUE(Object::Factory::Get()->IsTypeValid(baseId));

    IO::MemoryStream writing;
    writing.Create(16);
    Serializer writer(writing, 0);
    Type base(baseId), unknown(Object::Factory::GetTypeIdFromName(L"NoSuchStoredFormType"));
    String text(L"previous");
    Type::SerializeText(writer, &base, text, L"type", 0);
    EXPECT_EQ(String(L"Base"), text);
    // An id without a registered type has no name, so the text left from the call above must be
    // cleared.
    Type::SerializeText(writer, &unknown, text, nullptr, 0);
    EXPECT_EQ(nullptr, text.Get());

    IO::MemoryStream reading;
    // The stream holds no bytes: it just puts the serializer in reading mode, and the ids come
    // from the strings passed in.
    reading.Open(nullptr, 0);
    Serializer reader(reading, 0);
    Type read(1);
    String name(L"Base");
    Type::SerializeText(reader, &read, name, nullptr, 0);
    EXPECT_EQ(baseId, static_cast<uint32_t>(read));
    // Any text gives its id, registered or not; the empty text gives 0.
    String other(L"NoSuchStoredFormType"), empty;
    Type::SerializeText(reader, &read, other, nullptr, 0);
    EXPECT_EQ(static_cast<uint32_t>(unknown), static_cast<uint32_t>(read));
    Type::SerializeText(reader, &read, empty, nullptr, 0);
    EXPECT_EQ(0u, static_cast<uint32_t>(read));
}
