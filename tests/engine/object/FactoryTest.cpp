/*
 * Checks how reflected classes become records, and how the factory answers questions and creates
 * objects from them. The REFLECTED_TYPE macros give each class below a record with its name, its
 * parent's name and an id computed from the name; the records form one linked list, and the
 * factory finds types by id. Derivation follows the recorded parent names and not the C++
 * hierarchy, so the two can disagree. The tests use the shared factory without changing it and
 * therefore need no particular order.
 */
#include "object/Base.h"
#include "object/Factory.h"
#include "object/Type.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cwchar>
#include <vector>

// Types of the test program, the second module whose records join the engine library's list. The names are unique
// to these tests so that no engine type is shadowed.
namespace Probe
{
    class ProbeShape : public Object::Base
    {
        REFLECTED_TYPE(ProbeShape);
        virtual int Corners() const = 0;
    };

    class ProbeSquare : public ProbeShape
    {
        // The tests reach the members after the macro although the class has no access specifier,
        // so the macro has to leave public access in force.
        REFLECTED_TYPE(ProbeSquare);
        int Corners() const override { return 4; }
        int side = 7;
    };

    // Its parent is written qualified.
    class ProbeCircle : public ProbeShape
    {
        REFLECTED_TYPE(ProbeCircle);
        int Corners() const override { return 0; }
    };

    // Holds a 128-bit value: made with 16-byte alignment.
    class ProbeBlock : public ProbeSquare
    {
        REFLECTED_TYPE(ProbeBlock);
        // The alignment of this member becomes that of the whole class, so heap creation and
        // memory passed in by a caller both have to respect it.
        alignas(16) float lanes[4] = {1, 2, 3, 4};
    };

    class ProbeDialog : public Object::Base
    {
        REFLECTED_TYPE(ProbeDialog);
    };

    // Derives from Object::Base in C++, but its record names a parent that has no record, so the
    // factory sees no relation to Base.
    class ProbeOrphan : public Object::Base
    {
        REFLECTED_TYPE(ProbeOrphan);
    };

    // The parent is kept as text, which is why a qualified name, a bare name and the name of no
    // existing class are all accepted in these definitions.
    REFLECTED_TYPE_DEFINE_ABSTRACT(ProbeShape, Object::Base);
    REFLECTED_TYPE_DEFINE_EXTENSION(ProbeSquare, ProbeShape, L"prb");
    REFLECTED_TYPE_DEFINE_EXTENSION(ProbeCircle, Probe::ProbeShape, L"prb");
    REFLECTED_TYPE_DEFINE(ProbeBlock, ProbeSquare);
    REFLECTED_TYPE_DEFINE_NO_IN_PLACE(ProbeDialog, Base);
    REFLECTED_TYPE_DEFINE(ProbeOrphan, NoSuchProbeParent);
}

// Two classes of one unqualified name.
namespace ProbeFirst
{
    // Ids come from the unqualified name, so this class and the one in ProbeSecond end up with the
    // same id.
    class ProbeTwin : public Object::Base
    {
        REFLECTED_TYPE(ProbeTwin);
    };
    REFLECTED_TYPE_DEFINE(ProbeTwin, Object::Base);
}

namespace ProbeSecond
{
    class ProbeTwin : public Object::Base
    {
        REFLECTED_TYPE(ProbeTwin);
    };
    REFLECTED_TYPE_DEFINE(ProbeTwin, Object::Base);
}

namespace
{
    using Object::Factory;
    using namespace Probe;

    Factory& TheFactory()
    {
        return *Factory::Get();
    }

    std::vector<uint32_t> ChildrenOf(const Factory& factory, uint32_t id)
    {
        std::vector<uint32_t> children;
        for (int32_t i = 0; i < factory.GetChildTypeCount(id); ++i)
            children.push_back(factory.GetChildType(id, i));
        return children;
    }

    bool Contains(const std::vector<uint32_t>& ids, uint32_t id)
    {
        for (uint32_t each : ids)
        {
            if (each == id)
                return true;
        }
        return false;
    }
}

TEST(FactoryTest, TypeIdIsCrcOfTheNameAsWritten)
{
    // Ids are compared with fixed numbers because resource files store them: a different hash
    // would leave existing files naming types that are not registered.
    EXPECT_EQ(0xAC325696u, Object::Base::TypeId());
    EXPECT_EQ(0xE771F47Fu, Factory::GetTypeIdFromName(L"External"));
    EXPECT_EQ(0xDE23506Du, Factory::GetTypeIdFromName(L"Internal"));
    EXPECT_EQ(0u, Factory::GetTypeIdFromName(L""));
    EXPECT_EQ(0u, Factory::GetTypeIdFromName(nullptr));

    // The record holds the unqualified name; a qualified text is hashed as it stands.
    EXPECT_STREQ(L"ProbeSquare", ProbeSquare::_TypeName());
    EXPECT_EQ(Factory::GetTypeIdFromName(L"ProbeSquare"), ProbeSquare::TypeId());
    EXPECT_NE(Factory::GetTypeIdFromName(L"Probe::ProbeSquare"), ProbeSquare::TypeId());
}

TEST(FactoryTest, RecordsOfBothModulesAreInOneListAndTable)
{
    bool engineRecord = false;
    bool testRecord = false;
    for (Object::BaseTypeInfo* info = Object::BaseTypeInfo::_firstTypeInfo; info != nullptr; info = info->next)
    {
        engineRecord |= info == &Object::Base::_typeInfo;
        testRecord |= info == &ProbeSquare::_typeInfo;
        ASSERT_EQ(Factory::GetTypeIdFromName(info->name), info->id) << info->name;
        EXPECT_TRUE(TheFactory().IsTypeValid(info->id)) << info->name;
        // The two ProbeTwin records share a name and an id, so this holds for both although the
        // table keeps only one of them.
        EXPECT_STREQ(info->name, TheFactory().GetTypeName(info->id));
    }
    EXPECT_TRUE(engineRecord);
    EXPECT_TRUE(testRecord);

    // Being named as a parent registers nothing; a type is valid only through a record of its own.
    EXPECT_FALSE(TheFactory().IsTypeValid(Factory::GetTypeIdFromName(L"NoSuchProbeParent")));
    EXPECT_EQ(nullptr, TheFactory().GetTypeName(Factory::GetTypeIdFromName(L"NoSuchProbeParent")));
}

TEST(FactoryTest, ParentNamesAreStrippedOfTheirNamespace)
{
    // As written for the record; stripped in it.
    EXPECT_STREQ(L"Probe::ProbeShape", ProbeCircle::_ParentTypeName());
    EXPECT_STREQ(L"ProbeShape", ProbeCircle::_typeInfo.parentName);
    EXPECT_STREQ(L"Object::Base", ProbeShape::_ParentTypeName());
    EXPECT_STREQ(L"Base", ProbeShape::_typeInfo.parentName);
    EXPECT_EQ(nullptr, Object::Base::_typeInfo.parentName);

    struct Case
    {
        const wchar_t* written;
        const wchar_t* stripped;
    };
    // Everything up to the last separator goes, so A::B::C becomes C and not B::C. A name that
    // ends in the separator leaves an empty string, not null.
    const Case cases[] = {{L"A::B::C", L"C"}, {L"Plain", L"Plain"}, {L"::Rooted", L"Rooted"}, {L"Ends::", L""}};
    for (const Case& c : cases)
    {
        Object::BaseTypeInfo record;
        record.parentName = c.written;
        record.StripNamespace();
        EXPECT_STREQ(c.stripped, record.parentName) << c.written;
    }

    // A default record is empty and not linked.
    Object::BaseTypeInfo* head = Object::BaseTypeInfo::_firstTypeInfo;
    Object::BaseTypeInfo empty;
    empty.StripNamespace();
    EXPECT_EQ(nullptr, empty.parentName);
    EXPECT_EQ(Object::InvalidTypeId, empty.id);
    EXPECT_EQ(head, Object::BaseTypeInfo::_firstTypeInfo);
}

TEST(FactoryTest, DerivationWalksParents)
{
    const Factory& factory = TheFactory();
    const uint32_t base = Object::Base::TypeId();
    struct Case
    {
        uint32_t type;
        uint32_t ancestor;
        bool derived;
    };
    // ProbeBlock reaches Base in three steps, through ProbeSquare and ProbeShape. A type counts as
    // derived from itself, and the relation runs one way: ProbeShape is not derived from
    // ProbeSquare.
    const Case cases[] = {
        {ProbeBlock::TypeId(), ProbeSquare::TypeId(), true},
        {ProbeBlock::TypeId(), ProbeShape::TypeId(), true},
        {ProbeBlock::TypeId(), base, true},
        {ProbeBlock::TypeId(), ProbeBlock::TypeId(), true},
        {ProbeBlock::TypeId(), ProbeCircle::TypeId(), false},
        {ProbeCircle::TypeId(), ProbeShape::TypeId(), true},  // parent written qualified
        {ProbeShape::TypeId(), ProbeSquare::TypeId(), false},
        {ProbeDialog::TypeId(), base, true},                  // parent written "Base"
        {ProbeOrphan::TypeId(), base, false},                 // parent not registered
        {base, ProbeShape::TypeId(), false},
        {0x12345678u, base, false},                           // not registered
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.derived, factory.IsDerivedFrom(c.type, c.ancestor)) << std::hex << c.type << " " << c.ancestor;
}

TEST(FactoryTest, ChildrenAreInAscendingId)
{
    const Factory& factory = TheFactory();
    // Ids are hashes, so the names do not tell which of the two is smaller; the expected order is
    // worked out from the ids.
    uint32_t square = ProbeSquare::TypeId();
    uint32_t circle = ProbeCircle::TypeId();
    std::vector<uint32_t> expected = square < circle ? std::vector<uint32_t>{square, circle}
                                                     : std::vector<uint32_t>{circle, square};
    EXPECT_EQ(expected, ChildrenOf(factory, ProbeShape::TypeId()));
    EXPECT_EQ(std::vector<uint32_t>{ProbeBlock::TypeId()}, ChildrenOf(factory, square));
    EXPECT_TRUE(ChildrenOf(factory, circle).empty());

    // Types from outside this test may stand under Base too, so order and membership are checked
    // instead of an exact list.
    std::vector<uint32_t> roots = ChildrenOf(factory, Object::Base::TypeId());
    // Strictly ascending also rules out duplicates: the two ProbeTwin records must give a single
    // entry.
    for (size_t i = 1; i < roots.size(); ++i)
        EXPECT_LT(roots[i - 1], roots[i]);
    EXPECT_TRUE(Contains(roots, ProbeShape::TypeId()));
    EXPECT_TRUE(Contains(roots, ProbeDialog::TypeId()));
    EXPECT_TRUE(Contains(roots, ProbeFirst::ProbeTwin::TypeId()));
    EXPECT_FALSE(Contains(roots, ProbeOrphan::TypeId()));
    EXPECT_FALSE(Contains(roots, ProbeSquare::TypeId()));

    // Out of range and unknown ids answer nothing.
    EXPECT_EQ(0u, factory.GetChildType(ProbeShape::TypeId(), 2));
    EXPECT_EQ(0u, factory.GetChildType(ProbeShape::TypeId(), -1));
    EXPECT_EQ(0, factory.GetChildTypeCount(0x12345678u));
    EXPECT_EQ(0u, factory.GetChildType(0x12345678u, 0));
}

TEST(FactoryTest, CreatesByTypeIdOnTheHeapAndInPlace)
{
    const Factory& factory = TheFactory();

    Object::Base* square = factory.CreateObject(ProbeSquare::TypeId());
    ASSERT_NE(nullptr, square);
    EXPECT_EQ(ProbeSquare::TypeId(), square->Type());
    EXPECT_STREQ(L"ProbeSquare", square->TypeName());
    EXPECT_EQ(7, static_cast<ProbeSquare*>(square)->side);  // the default constructor ran
    delete square;

    alignas(16) unsigned char memory[sizeof(ProbeBlock)] = {};
    Object::Base* block = factory.CreateObject(ProbeBlock::TypeId(), memory);
    EXPECT_EQ(static_cast<void*>(memory), static_cast<void*>(block));
    EXPECT_EQ(ProbeBlock::TypeId(), block->Type());
    EXPECT_EQ(4.0f, static_cast<ProbeBlock*>(block)->lanes[3]);
    // The memory is a local array, so the object is ended by calling its destructor; delete would
    // also try to free memory that did not come from the heap.
    block->~Base();
    // A null address gives null and no fallback to the heap, since the caller would not expect to
    // free an object.
    EXPECT_EQ(nullptr, factory.CreateObject(ProbeBlock::TypeId(), nullptr));

    // Heap only.
    Object::Base* dialog = factory.CreateObject(ProbeDialog::TypeId());
    ASSERT_NE(nullptr, dialog);
    EXPECT_TRUE(dialog->IsA(ProbeDialog::TypeId()));
    delete dialog;
    // The buffer is unused again by now; the refusal comes from the type, whose definition leaves
    // out in-place creation.
    EXPECT_EQ(nullptr, factory.CreateObject(ProbeDialog::TypeId(), memory));

    // Abstract types, the root without callbacks and unknown ids.
    EXPECT_EQ(nullptr, factory.CreateObject(ProbeShape::TypeId()));
    EXPECT_EQ(nullptr, factory.CreateObject(ProbeShape::TypeId(), memory));
    EXPECT_EQ(nullptr, factory.CreateObject(Object::Base::TypeId()));
    EXPECT_EQ(nullptr, factory.CreateObject(Object::Base::TypeId(), memory));
    EXPECT_EQ(nullptr, factory.CreateObject(0x12345678u));
    EXPECT_EQ(nullptr, factory.CreateObject(0x12345678u, memory));
}

TEST(FactoryTest, HeapObjectsHaveTheirClassAlignment)
{
    // Objects of differing sizes in turn, so that a block that only happens to be aligned is unlikely.
    std::vector<Object::Base*> objects;
    for (int i = 0; i < 8; ++i)
    {
        objects.push_back(ProbeBlock::CreateNewObject());
        objects.push_back(ProbeDialog::CreateNewObject());
        objects.push_back(ProbeSquare::CreateNewObject());
    }
    for (size_t i = 0; i < objects.size(); ++i)
    {
        uintptr_t address = reinterpret_cast<uintptr_t>(objects[i]);
        // Positions 0, 3, 6 and so on hold a ProbeBlock and need 16 bytes; the other two classes
        // are checked for 8.
        EXPECT_EQ(0u, address % (i % 3 == 0 ? 16 : 8)) << i;
    }
    for (Object::Base* object : objects)
        delete object;
}

TEST(FactoryTest, ObjectTypeTests)
{
    Object::Base* block = ProbeBlock::CreateNewObject();
    Object::Base* circle = ProbeCircle::CreateNewObject();
    Object::Base* otherBlock = ProbeBlock::CreateNewObject();

    EXPECT_TRUE(block->IsA(ProbeBlock::TypeId()));
    // A block is a square in C++, but IsA compares the exact class. Code that wants to accept
    // subclasses has to use IsDerivedFrom.
    EXPECT_FALSE(block->IsA(ProbeSquare::TypeId()));
    EXPECT_TRUE(block->IsA(otherBlock));
    EXPECT_FALSE(block->IsA(circle));

    EXPECT_TRUE(block->IsDerivedFrom(ProbeBlock::TypeId()));
    EXPECT_TRUE(block->IsDerivedFrom(ProbeShape::TypeId()));
    EXPECT_TRUE(block->IsDerivedFrom(Object::Base::TypeId()));
    EXPECT_FALSE(block->IsDerivedFrom(ProbeCircle::TypeId()));
    EXPECT_FALSE(circle->IsDerivedFrom(block));
    EXPECT_TRUE(block->IsDerivedFrom(otherBlock));

    delete block;
    delete circle;
    delete otherBlock;
}

TEST(FactoryTest, OfTwoRecordsWithOneNameTheTableKeepsTheOneLinkedLast)
{
    ASSERT_EQ(ProbeFirst::ProbeTwin::TypeId(), ProbeSecond::ProbeTwin::TypeId());

    // The list runs from the record linked last.
    bool secondLinkedLast = false;
    // The first twin met is the one linked last, so the walk stops there. Looking the order up
    // instead of assuming it lets the test hold for either order of registration.
    for (Object::BaseTypeInfo* info = Object::BaseTypeInfo::_firstTypeInfo; info != nullptr; info = info->next)
    {
        if (info == &ProbeFirst::ProbeTwin::_typeInfo || info == &ProbeSecond::ProbeTwin::_typeInfo)
        {
            secondLinkedLast = info == &ProbeSecond::ProbeTwin::_typeInfo;
            break;
        }
    }

    // Both twins answer with the same id and name, so dynamic_cast is used to tell which class was
    // created.
    Object::Base* twin = TheFactory().CreateObject(ProbeFirst::ProbeTwin::TypeId());
    ASSERT_NE(nullptr, twin);
    if (secondLinkedLast)
        EXPECT_NE(nullptr, dynamic_cast<ProbeSecond::ProbeTwin*>(twin));
    else
        EXPECT_NE(nullptr, dynamic_cast<ProbeFirst::ProbeTwin*>(twin));
    delete twin;
}

TEST(FactoryTest, FileExtensionFindsTheSmallestIdIgnoringCase)
{
    // Both classes register the extension prb. Letting the smallest id win makes the answer
    // independent of the order in which the records were linked.
    uint32_t smaller = ProbeSquare::TypeId() < ProbeCircle::TypeId() ? ProbeSquare::TypeId() : ProbeCircle::TypeId();
    EXPECT_EQ(smaller, TheFactory().GetTypeIdForFileExtension(L"PRB"));
    EXPECT_EQ(smaller, TheFactory().GetTypeIdForFileExtension(L"prb"));
    // The whole extension has to match: a registered prb is not enough for prbx.
    EXPECT_EQ(0u, TheFactory().GetTypeIdForFileExtension(L"prbx"));
    EXPECT_EQ(0u, TheFactory().GetTypeIdForFileExtension(L""));
    EXPECT_EQ(0u, TheFactory().GetTypeIdForFileExtension(nullptr));
}

TEST(FactoryTest, CopiesAreDeepAndIndependent)
{
    Factory* engineFactory = Factory::Get();
    Factory* copy = new Factory(*engineFactory);
    // Goes through the copy constructor and then through assignment onto a factory that already
    // holds types, so the old content has to be replaced and not added to.
    Factory assigned(*copy);
    assigned = *copy;
    delete copy;  // the survivor must not point into it
    EXPECT_EQ(engineFactory, Factory::Get());

    // These answers depend on the links between types, which would lead into freed memory had they
    // been copied as plain addresses.
    EXPECT_TRUE(assigned.IsDerivedFrom(ProbeBlock::TypeId(), ProbeShape::TypeId()));
    EXPECT_FALSE(assigned.IsDerivedFrom(ProbeBlock::TypeId(), ProbeCircle::TypeId()));
    EXPECT_EQ(ChildrenOf(*engineFactory, ProbeShape::TypeId()), ChildrenOf(assigned, ProbeShape::TypeId()));
    EXPECT_EQ(ChildrenOf(*engineFactory, Object::Base::TypeId()), ChildrenOf(assigned, Object::Base::TypeId()));
}

TEST(FactoryTest, TypeValueHoldsAnId)
{
    EXPECT_EQ(0u, static_cast<uint32_t>(Object::Type()));
    Object::Type type(ProbeSquare::TypeId());
    Object::Type copy;
    copy = type;
    EXPECT_EQ(ProbeSquare::TypeId(), static_cast<uint32_t>(copy));
}
