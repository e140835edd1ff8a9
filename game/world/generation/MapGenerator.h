#pragma once

#include "collection/Array.h"
#include "entity/ComponentDescription.h"
#include "entity/ResourceLink.h"
#include "math/Vector3.h"
#include "object/External.h"
#include "object/ExternalPtr.h"
#include "object/InPlaceResource.h"
#include "system/String.h"
#include "ui/StringTable.h"

#include <cstdint>

class ComponentEntity;
class GameLoop;

// How a new map is peopled once its terrain and tile map exist: the clear start area, the natural resources scattered
// by noise, the start buildings, families, goods and animals, the ambient sound entities laid over the land, and the
// templates the town starts out knowing. The new-game setup offers the generators by name; the running game keeps the
// one it was started with and saves the reference.
//
// Every draw comes from the running game's generator in a fixed order, so one seed, terrain and generator always give
// one map. Every link is a path, found in the cache when read (ResourceLink): the templates must be loaded by the
// game's resource list. An unresolved link, or a pick from an empty list, places nothing.
//
// Stored form (file version 8), one serializer block of version 0: name table (resource reference), name key,
// description key (strings), listed (bool), startRadius (i32), familyScatter (f32); citizenTemplate (path);
// startFamilies (i32 count, per entry bool educated and i32 maxChildren); naturalResources (i32 count and paths);
// startBuildings (i32 count, per entry path and i32 dx, dy, width, height, rotation); globalEntities,
// rawMaterialTemplates, knownTemplatesA, knownTemplatesB, animalKinds (i32 count and paths each); i32 knownCountA,
// knownCountB, animalKindCount; f32 animalOffsetX, animalOffsetY, animalScatter; i32 animalsPerKind; seven i32
// startGoods; riverEmitterTemplate, ambientAreaTemplate (paths); f32 riverEmitterSpacing; i32 ambientAreaSize;
// globalEmitterTemplate (path); f32 globalEmitterHeight. Reading refuses a generator that could not be run (see
// IsSound).
class MapGenerator : public Object::InPlaceResource<MapGenerator, Object::External>
{
    REFLECTED_TYPE(MapGenerator);

public:
    static constexpr int32_t FileVersion = 8;
    static constexpr int32_t StartGoodsCount = 7;
    // The raw-material flag masks the start goods go to, in the order of startGoods.
    static constexpr uint32_t StartGoodsMasks[StartGoodsCount] = {1024, 2048, 4096, 512, 32, 64, 0x4000};
    // What a sound generator stays within: pick counts, animals per kind, children per family and the start radius.
    static constexpr int32_t MaxPicks = 1000;
    static constexpr int32_t MaxChildren = 100;
    static constexpr int32_t MaxStartRadius = 512;
    // The ring search takes at most this many samples per tile of a ring's square (8 x distance tiles).
    static constexpr int32_t SamplesPerRingTile = 8;
    // The three noise generators that precede the resources' own take their two draws each, never used.
    static constexpr int32_t UnusedNoiseDraws = 6;
    static constexpr int32_t NoiseSeedRange = 0x7ffffff;

    struct StartFamily
    {
        static constexpr uint32_t StoredSize = 1 + 4;

        bool educated = false;
        int32_t maxChildren = 0;

        void Serialize(IO::Serializer& serializer);
    };

    struct StartBuilding
    {
        static constexpr uint32_t StoredSize = 4 + 5 * 4;

        ResourceLink<ComponentDescription> templateLink;
        int32_t dx = 0;
        int32_t dy = 0;
        int32_t width = -1;
        int32_t height = -1;
        int32_t rotation = 0;

        void Serialize(IO::Serializer& serializer);
    };

    using LinkArray = Collection::Array<ResourceLink<ComponentDescription>>;

    MapGenerator();
    ~MapGenerator() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    // Whether the values can be run: every count and pick number from 0 up to MaxPicks, maxChildren up to
    // MaxChildren, a start radius from 0 to MaxStartRadius, a positive ambientAreaSize and riverEmitterSpacing.
    bool IsSound() const;

    // Every link looks its path up again at its next use: the game has just loaded the templates they name.
    void RefreshLinks();
    // Calls the function on every link, in stored order.
    template <typename Function>
    void ForEachLink(Function function)
    {
        function(citizenTemplate);
        for (int32_t i = 0; i < naturalResources.GetCount(); ++i)
            function(naturalResources[i]);
        for (int32_t i = 0; i < startBuildings.GetCount(); ++i)
            function(startBuildings[i].templateLink);
        for (LinkArray* list :
             {&globalEntities, &rawMaterialTemplates, &knownTemplatesA, &knownTemplatesB, &animalKinds})
        {
            for (int32_t i = 0; i < list->GetCount(); ++i)
                function((*list)[i]);
        }
        function(riverEmitterTemplate);
        function(ambientAreaTemplate);
        function(globalEmitterTemplate);
    }

    // Peoples the running game's new map (see the parts below, in this order: start area, start buildings, natural
    // resources, families, global entities, ambient sound, raw-material templates, start goods, known templates,
    // animals), its links looked up afresh. Returns the ground at the centre of the start tile; the origin without a
    // running game.
    Math::Vector3 Populate();

    // The start tile: the first sample of rings k = 0, 1, ... at k x int(3r / 4) tiles, 4 x 2^k samples in angle
    // order, whose disc of radius r lies on the map in flat ground. The rings end at the first with no sample on the
    // map (with a step of 0 only ring 0 is tried); the samples stop doubling beyond SamplesPerRingTile per tile of a
    // ring. Without a clear disc the start is the map's centre.
    void FindStartArea(int32_t radius, int32_t& x, int32_t& y) const;
    // Whether every tile within the radius of (x, y) lies on the map and is flat ground.
    bool IsAreaClear(int32_t x, int32_t y, int32_t radius) const;
    void PlaceStartBuildings(int32_t x0, int32_t y0);
    void PlaceNaturalResources(int32_t x0, int32_t y0, int32_t radiusSquared);
    void PlaceStartFamilies(const Math::Vector3& start);
    void PlaceAmbientSound();
    void PlaceAnimals(const Math::Vector3& start, ComponentDescription* kind);
    // A citizen of citizenTemplate scattered about the position; null without a template.
    ComponentEntity* CreateCitizen(const Math::Vector3& position, float age, int32_t sexFlag, bool educated);

    Object::ExternalPtr<UI::StringTable> nameTable;
    System::String nameKey;
    System::String descriptionKey;
    bool listed;
    int32_t startRadius;
    float familyScatter;
    ResourceLink<ComponentDescription> citizenTemplate;
    Collection::Array<StartFamily> startFamilies;
    LinkArray naturalResources;
    Collection::Array<StartBuilding> startBuildings;
    LinkArray globalEntities;
    LinkArray rawMaterialTemplates;
    LinkArray knownTemplatesA;
    LinkArray knownTemplatesB;
    LinkArray animalKinds;
    int32_t knownCountA;
    int32_t knownCountB;
    int32_t animalKindCount;
    float animalOffsetX;
    float animalOffsetY;
    float animalScatter;
    int32_t animalsPerKind;
    int32_t startGoods[StartGoodsCount];
    ResourceLink<ComponentDescription> riverEmitterTemplate;
    ResourceLink<ComponentDescription> ambientAreaTemplate;
    float riverEmitterSpacing;
    int32_t ambientAreaSize;
    ResourceLink<ComponentDescription> globalEmitterTemplate;
    float globalEmitterHeight;

private:
    // An entry of the list drawn with Rand(count); null for an empty list or an unresolved link.
    static ComponentDescription* Pick(LinkArray& list);
};
