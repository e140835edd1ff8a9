#include "EntityFixture.h"

#include "collection/Array.h"
#include "entity/ResourceLink.h"
#include "graphics/MaterialInstance.h"
#include "io/Serializer.h"
#include "object/ExternalFactory.h"

#include <gtest/gtest.h>

#include <string>

using namespace EntityFixture;

namespace
{
    using KindLink = ResourceLink<ComponentDescription>;

    struct LinkTest : EntityTest
    {
        Object::ExternalFactory& cache = *Object::ExternalFactory::Get();

        // A kind held by a second load bit as well, so that cleaning with bit 0 keeps it.
        ComponentDescription* KeptKind(const wchar_t* name)
        {
            cache.SetLoadBit(1);
            ComponentDescription* kind = Kind(name, {});
            cache.SetLoadBit(0);
            return kind;
        }

        // Cleans with bit 0: what only bit 0 holds is destroyed, and the weak cache id moves on.
        void Clean() { cache.Clean(); }
    };

    KindLink LinkTo(const System::String& path)
    {
        KindLink link;
        link.path = path;
        return link;
    }
}

TEST_F(LinkTest, ALinkLooksItsPathUpOncePerCacheGeneration)
{
    ComponentDescription* farm = KeptKind(L"Farm");
    KindLink link = LinkTo(farm->GetPath());
    EXPECT_EQ(KindLink::NeverLookedUp, link.stamp);
    EXPECT_EQ(nullptr, link.resource);
    EXPECT_EQ(farm, link.Get());
    EXPECT_EQ(cache.GetWeakCacheId(), link.stamp);

    // A target loaded after the lookup stays unseen until the next clean.
    const std::wstring laterPath = UniquePath(L"Kinds", L"Later");
    KindLink later = LinkTo(System::String(laterPath.c_str()));
    EXPECT_EQ(nullptr, later.Get());
    cache.SetLoadBit(1);
    ComponentDescription* loaded = new ComponentDescription();
    Cache(loaded, laterPath);
    cache.SetLoadBit(0);
    EXPECT_EQ(nullptr, later.Get());
    later.Refresh();
    EXPECT_EQ(nullptr, later.resource);

    // A new path does not change what a current link found either.
    link.path = loaded->GetPath();
    EXPECT_EQ(farm, link.Get());

    Clean();
    EXPECT_EQ(loaded, later.Get());
    EXPECT_EQ(loaded, link.Get());
}

TEST_F(LinkTest, AResourceOfAnotherTypeGivesNullUntilTheNextClean)
{
    ComponentDescription* farm = KeptKind(L"Farm");
    ProbeDescription* probe = Describe("Probe", 0);

    KindLink wrong = LinkTo(probe->GetPath());
    EXPECT_EQ(nullptr, wrong.Get());
    wrong.path = farm->GetPath();
    EXPECT_EQ(nullptr, wrong.Get());
    Clean();
    EXPECT_EQ(farm, wrong.Get());

    // The type test accepts derived classes: a general link finds every resource.
    ProbeDescription* derived = DescribeDerived("Derived", 0);
    ResourceLink<Description> description;
    description.path = derived->GetPath();
    EXPECT_EQ(derived, description.Get());
    ResourceLink<Object::External> any;
    any.path = farm->GetPath();
    EXPECT_EQ(farm, any.Get());
    ResourceLink<Graphics::MaterialInstance> material;
    material.path = farm->GetPath();
    EXPECT_EQ(nullptr, material.Get());
}

TEST_F(LinkTest, AfterACleanALinkFindsItsTargetAgainOrNothing)
{
    ComponentDescription* kept = KeptKind(L"Kept");
    ComponentDescription* released = Kind(L"Released", {});
    KindLink toKept = LinkTo(kept->GetPath());
    KindLink toReleased = LinkTo(released->GetPath());
    EXPECT_EQ(kept, toKept.Get());
    EXPECT_EQ(released, toReleased.Get());
    // A copy carries the path, the stamp and the pointer.
    KindLink copy = toReleased;
    EXPECT_EQ(toReleased.stamp, copy.stamp);
    EXPECT_EQ(released, copy.resource);
    Clean();
    EXPECT_EQ(kept, toKept.Get());
    EXPECT_EQ(nullptr, toReleased.Get());
    EXPECT_EQ(nullptr, copy.Get());
}

TEST_F(LinkTest, ALinkIsStoredAsItsPathAndLookedUpAsItIsRead)
{
    const std::wstring path = UniquePath(L"Kinds", L"Farm");
    KindLink link = LinkTo(System::String(path.c_str()));
    EXPECT_EQ(nullptr, link.Get());
    const Bytes written = Save([&link](IO::Serializer& serializer) { serializer.Serialize(link); });
    const Bytes asPath = Save([&path](IO::Serializer& serializer) {
        System::String text(path.c_str());
        serializer.Serialize(text);
    });
    EXPECT_EQ(asPath, written);

    // Read once the target is loaded: found at once, in the same generation as the writer's lookup.
    ComponentDescription* farm = new ComponentDescription();
    Cache(farm, path);
    KindLink read;
    ASSERT_TRUE(Load(written, [&read](IO::Serializer& serializer) { serializer.Serialize(read); }));
    EXPECT_EQ(System::String(path.c_str()), read.path);
    EXPECT_EQ(cache.GetWeakCacheId(), read.stamp);
    EXPECT_EQ(farm, read.resource);

    // A link read again takes what the new path names, not what it had found before.
    KindLink reused = LinkTo(Kind(L"Other", {})->GetPath());
    EXPECT_NE(nullptr, reused.Get());
    ASSERT_TRUE(Load(written, [&reused](IO::Serializer& serializer) { serializer.Serialize(reused); }));
    EXPECT_EQ(farm, reused.resource);
    // A stored null path reads as no path.
    const Bytes none = Save([](IO::Serializer& serializer) {
        System::String empty;
        serializer.Serialize(empty);
    });
    ASSERT_TRUE(Load(none, [&reused](IO::Serializer& serializer) { serializer.Serialize(reused); }));
    EXPECT_TRUE(reused.path.IsEmpty());
    EXPECT_EQ(nullptr, reused.resource);
}

TEST_F(LinkTest, AnArrayOfLinksIsStoredAsACountAndThePaths)
{
    ComponentDescription* farm = Kind(L"Farm", {});
    const System::String missing(UniquePath(L"Kinds", L"Missing").c_str());
    Collection::Array<KindLink> links;
    links.SetCount(2);
    EXPECT_EQ(KindLink::NeverLookedUp, links[1].stamp);
    links[0].path = farm->GetPath();
    links[1].path = missing;
    const Bytes written = Save([&links](IO::Serializer& serializer) { serializer.Serialize(links); });
    const Bytes expected = Save([&](IO::Serializer& serializer) {
        int32_t count = 2;
        System::String first = farm->GetPath();
        System::String second = missing;
        serializer.Serialize(count);
        serializer.Serialize(first);
        serializer.Serialize(second);
    });
    EXPECT_EQ(expected, written);

    Collection::Array<KindLink> read;
    read.SetCount(5);
    ASSERT_TRUE(Load(written, [&read](IO::Serializer& serializer) { serializer.Serialize(read); }));
    ASSERT_EQ(2, read.GetCount());
    EXPECT_EQ(farm, read[0].resource);
    EXPECT_EQ(missing, read[1].path);
    EXPECT_EQ(nullptr, read[1].resource);
    EXPECT_EQ(cache.GetWeakCacheId(), read[1].stamp);
}
