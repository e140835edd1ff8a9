// The toolbar tree's nodes: the stored order (not the members'), the defaults, references of another class read as
// none, and damaged blocks refused or read whole.
#include "Mutations.h"
#include "engine/io/FileSystemFixture.h"

#include "interface/hud/Toolbar.h"
#include "io/MemoryStream.h"
#include "io/Serializer.h"
#include "resource-writer/InterfaceResourceWriter.h"
#include "ui/StringTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace
{
    using ToolbarBytes = Mutations::Bytes;

    // Serializes the node into a fresh memory stream and returns only the bytes up to the write
    // position, so the unused rest of the 4096 bytes asked for never enters a comparison. A failed
    // write is reported but doesn't stop the test: the bytes written so far still come back.
    ToolbarBytes ToolbarStored(Toolbar& node)
    {
        IO::MemoryStream stream;
        stream.Create(1 << 12);
        EXPECT_TRUE(node.Serialize(stream));
        return ToolbarBytes(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    }

    // The counterpart of ToolbarStored: the same Serialize call reads here, because the stream is
    // opened on a block of exactly the given size. The result is passed on unchecked, since some
    // tests expect a refusal.
    bool ToolbarRead(Toolbar& node, const ToolbarBytes& bytes)
    {
        IO::MemoryStream stream;
        stream.Open(static_cast<int32_t>(bytes.size()));
        // An empty vector may return a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (!bytes.empty())
            std::memcpy(stream.GetData(), bytes.data(), bytes.size());
        return node.Serialize(stream);
    }

    // Builds a block field by field without going through Toolbar, so a test can state the
    // expected layout itself or write one that a node would not produce.
    ToolbarBytes ToolbarBlock(const std::function<void(IO::Serializer&)>& fields)
    {
        IO::MemoryStream stream;
        stream.Create(1 << 12);
        {
            // The inner scope ends the serializer before the bytes are copied out of the stream.
            IO::Serializer serializer(stream, 0);
            fields(serializer);
        }
        return ToolbarBytes(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    }

    // A pointer in the path form: absent, or present with the path.
    void ToolbarPointer(IO::Serializer& serializer, const wchar_t* path)
    {
        // Only a null path means absent; an empty path would still be stored as present, followed
        // by an empty text.
        bool present = path != nullptr;
        serializer.Serialize(present);
        if (present)
        {
            System::String text(path);
            serializer.Serialize(text);
        }
    }

    // The test suite takes the fixture's name, so the empty struct gives these tests a suite of
    // their own.
    struct ToolbarFiles : FileSystemFixture::ScratchResourceFiles
    {
    };
}

TEST(ToolbarTest, ANewNodeIsAnEmptyNestedBarOnTheCancelKey)
{
    Toolbar node;
    EXPECT_EQ(3, node.GetFileVersion());
    EXPECT_EQ(8u, node.keyId);
    EXPECT_EQ(static_cast<uint32_t>(ToolbarSubToolbar), node.entryKind);
    EXPECT_EQ(-1, node.bookmarkSlot);
    EXPECT_EQ(0, node.childEntries.GetCount());
    EXPECT_TRUE(node.targetDescription.IsNull());
}

// The file's order: table, sheet, text key, icon name, kind, children, building type, key id, slot.
TEST(ToolbarTest, FieldsAreStoredInTheFileOrderAndReadBack)
{
    Toolbar node;
    node.textKey = System::String(L"buildings");
    node.iconName = System::String(L"Hammer");
    // The values differ from a new node's (key 8, the sub-toolbar kind, slot -1), so a field
    // skipped while reading back shows up.
    node.keyId = 23;
    node.entryKind = ToolbarCameraBookmark;
    node.bookmarkSlot = 3;
    // Two null children: each is stored as an absent pointer, but still counts.
    node.childEntries.SetCount(2);
    const ToolbarBytes expected = ToolbarBlock([](IO::Serializer& s) {
        ToolbarPointer(s, nullptr);
        ToolbarPointer(s, nullptr);
        System::String key(L"buildings");
        System::String icon(L"Hammer");
        s.Serialize(key);
        s.Serialize(icon);
        uint32_t kind = ToolbarCameraBookmark;
        s.Serialize(kind);
        int32_t count = 2;
        s.Serialize(count);
        // With a count of 2, the first two absent pointers are the children and the third is the
        // building type.
        ToolbarPointer(s, nullptr);
        ToolbarPointer(s, nullptr);
        ToolbarPointer(s, nullptr);
        uint32_t key23 = 23;
        int32_t slot = 3;
        s.Serialize(key23);
        s.Serialize(slot);
    });
    EXPECT_EQ(expected, ToolbarStored(node));

    Toolbar read;
    ASSERT_TRUE(ToolbarRead(read, expected));
    // Storing the read node again also covers what isn't compared below, such as the texts and the
    // kind.
    EXPECT_EQ(expected, ToolbarStored(read));
    EXPECT_EQ(23u, read.keyId);
    EXPECT_EQ(3, read.bookmarkSlot);
    EXPECT_EQ(2, read.childEntries.GetCount());
}

// A child or building type naming a resource of another class reads as none; a child that is a node reads as it.
TEST_F(ToolbarFiles, ReferencesOfAnotherClassReadAsNone)
{
    Collection::Array<UI::StringTable::Entry> entries;
    entries.Add(UI::StringTable::Entry{System::String(L"speed"), System::String(L"Speed")});
    ASSERT_TRUE(ResourceWriter::WriteStringTable(FileOf(L"Game/Texts.rsc:texts"), entries));
    Toolbar leaf;
    // Not the default kind, so the check on the second child proves that this stored node was
    // loaded.
    leaf.entryKind = ToolbarPause;
    ASSERT_TRUE(leaf.Save(FileOf(L"Game/Toolbar.rsc:pause")));

    const ToolbarBytes block = ToolbarBlock([](IO::Serializer& s) {
        ToolbarPointer(s, L"Game/Texts.rsc:texts");
        ToolbarPointer(s, L"Game/Texts.rsc:texts");
        System::String empty;
        s.Serialize(empty);
        s.Serialize(empty);
        uint32_t kind = ToolbarSubToolbar;
        s.Serialize(kind);
        int32_t count = 2;
        s.Serialize(count);
        ToolbarPointer(s, L"Game/Texts.rsc:texts");
        ToolbarPointer(s, L"Game/Toolbar.rsc:pause");
        ToolbarPointer(s, L"Game/Texts.rsc:texts");
        uint32_t key = 8;
        int32_t slot = -1;
        s.Serialize(key);
        s.Serialize(slot);
    });
    Toolbar node;
    ASSERT_TRUE(ToolbarRead(node, block));
    EXPECT_NE(nullptr, node.textTable.Get());
    EXPECT_EQ(nullptr, node.iconSheet.Get()) << "a string table is no sprite sheet";
    // A reference of the wrong class neither fails the read nor shortens the list: the child keeps
    // its place as null and the pause node stays at index 1. Code walking the children must
    // therefore expect null entries.
    ASSERT_EQ(2, node.childEntries.GetCount());
    EXPECT_EQ(nullptr, node.childEntries[0].Get());
    ASSERT_NE(nullptr, node.childEntries[1].Get());
    EXPECT_EQ(static_cast<uint32_t>(ToolbarPause), node.childEntries[1]->entryKind);
    EXPECT_EQ(nullptr, node.targetDescription.Get());
}

// Damaged blocks: refused, or read with no more children than the block held bytes for; a count past the bytes
// left allocates nothing.
TEST(ToolbarTest, DamagedBlocksAreRefusedOrReadWithinTheirBytes)
{
    Toolbar node;
    node.textKey = System::String(L"speedUp");
    node.iconName = System::String(L"Faster");
    node.entryKind = ToolbarSpeedUp;
    node.keyId = 40;
    node.childEntries.SetCount(5);
    const ToolbarBytes plain = ToolbarStored(node);

    Mutations::Damage damage(10511);
    for (int32_t round = 0; round < 400; ++round)
    {
        const ToolbarBytes copy = damage.Copy(plain, round);
        Toolbar read;
        // Either outcome is accepted, since damage may hit only a letter of a text and leave a
        // readable block. What must hold is the bound: a stored child takes at least its presence
        // flag, so a block can't hold more children than bytes.
        if (ToolbarRead(read, copy))
        {
            EXPECT_LE(read.childEntries.GetCount(), static_cast<int32_t>(copy.size())) << "round " << round;
        }
    }
    Mutations::ForEachTruncation(plain, [](const ToolbarBytes& cut, size_t length) {
        Toolbar read;
        // The slot is stored last, so even a block that lost only its final byte is incomplete and
        // must be refused.
        EXPECT_FALSE(ToolbarRead(read, cut)) << length;
    });

    // A child count of 0x7FFFFFFF in an otherwise whole block.
    const ToolbarBytes huge = ToolbarBlock([](IO::Serializer& s) {
        ToolbarPointer(s, nullptr);
        ToolbarPointer(s, nullptr);
        System::String empty;
        s.Serialize(empty);
        s.Serialize(empty);
        uint32_t kind = 0;
        s.Serialize(kind);
        // The largest int32_t, so a test for negative counts would not catch it. The block ends
        // right after it, leaving no bytes for even one child.
        int32_t count = 0x7FFFFFFF;
        s.Serialize(count);
    });
    Toolbar read;
    EXPECT_FALSE(ToolbarRead(read, huge));
    EXPECT_EQ(0, read.childEntries.GetCount());
}
