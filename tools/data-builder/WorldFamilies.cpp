// The world's resources: terrain generators.
#include "data-builder/Families.h"
#include "data-builder/WorldFamilies.h"
#include "data-builder/Maker.h"
#include "graphics/MaterialInstance.h"
#include "object/Factory.h"
#include "resource-writer/WorldResourceWriter.h"
#include "ui/StringTable.h"

#include <array>
#include <string>

namespace DataBuilder
{
    namespace
    {
        // What the game accepts of a size entry (the builder refuses the source first).
        constexpr int32_t MapSizeStep = 16;
        // This is itself a multiple of MapSizeStep (42 x 16), so the largest size the range admits
        // also passes the step check in Describe.
        constexpr int32_t MaxMapSize = 672;
        constexpr int32_t MaxErosionDrops = 100000000;
        // The largest int32_t: used as a field's highest value, it leaves the field without an
        // upper limit of its own.
        constexpr int32_t Unbounded = 0x7FFFFFFF;
        // Written as a subtraction because 0x80000000 does not fit a signed 32-bit literal, so the
        // lowest int32_t cannot be spelled by negating one.
        constexpr int32_t LowestValue = -0x7FFFFFFF - 1;

        // A size entry's attributes in field order, with their defaults and the lowest value each takes.
        struct SizeField
        {
            const wchar_t* name;
            int32_t fallback;
            int32_t lowest;
            int32_t highest;
        };
        // The position of an entry is its meaning: Describe stores field i in values[i], tests the
        // map size as values[0], and RangePairs names fields by these indexes. Moving or inserting
        // a row therefore means changing those indexes and the order the written file has.
        const SizeField SizeFields[ResourceWriter::TerrainSizeFieldCount] = {
            {L"mapSize", 256, MapSizeStep, MaxMapSize},
            {L"flatCount", 50, 0, Unbounded},
            {L"flatRadiusMin", 10, LowestValue, Unbounded},
            {L"flatRadiusMax", 20, LowestValue, Unbounded},
            {L"keepOutCount", 0, 0, Unbounded},
            {L"keepOutRadiusMin", 10, LowestValue, Unbounded},
            {L"keepOutRadiusMax", 20, LowestValue, Unbounded},
            {L"reserved7", 3, LowestValue, Unbounded},
            {L"tributaryCount", 1, 0, Unbounded},
            {L"erosionDrops", 1000000, 0, MaxErosionDrops},
            {L"lakeCountMin", 0, 0, Unbounded},
            {L"lakeCountMax", 1, 0, Unbounded},
            {L"lakeRadiusMin", 10, LowestValue, Unbounded},
            {L"lakeRadiusMax", 20, LowestValue, Unbounded},
            {L"lakeBlobCount", 35, 0, Unbounded},
            {L"lakeBlobRadiusMin", 6, LowestValue, Unbounded},
            {L"lakeBlobRadiusMax", 12, LowestValue, Unbounded},
        };
        // The (minimum, maximum) pairs among the fields.
        const int32_t RangePairs[][2] = {{2, 3}, {5, 6}, {10, 11}, {12, 13}, {15, 16}};

        // Turns a terrain generator's source element into a TerrainGeneratorRecipe. It holds no
        // state of its own, so the one static instance in AddWorldFamilies serves every source.
        class TerrainGeneratorFamily : public Family
        {
        public:
            TerrainGeneratorFamily() : Family(ResourceWriter::TerrainGeneratorTypeName, 1) {}

            // Reads the attributes, then one entry per Size child. Problems are reported through
            // the element or child concerned, and the recipe is returned in either case; nothing
            // here returns early.
            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<TerrainGeneratorRecipe>();
                // Pointer gives an index, not a path. The recipe keeps the index, and Make turns
                // it into a target path when the file is written.
                recipe->nameTable = element.Pointer(L"nameTable", UI::StringTable::TypeId(), *recipe);
                recipe->description.nameKey = System::String(element.Text(L"nameKey").c_str());
                recipe->description.selectable = element.Bool(L"selectable", true);
                const uint32_t material = Graphics::MaterialInstance::TypeId();
                recipe->ground = element.Pointer(L"groundMaterial", material, *recipe);
                recipe->river = element.Pointer(L"riverMaterial", material, *recipe);
                recipe->lake = element.Pointer(L"lakeMaterial", material, *recipe);
                for (SourceElement& child : element.Children())
                {
                    if (std::wstring(child.GetName()) != L"Size")
                    {
                        // An unknown child is reported and skipped, so the children after it are
                        // still read.
                        element.FailUnknownChild(child);
                        continue;
                    }
                    std::array<int32_t, ResourceWriter::TerrainSizeFieldCount> values;
                    for (int32_t i = 0; i < ResourceWriter::TerrainSizeFieldCount; ++i)
                    {
                        const SizeField& field = SizeFields[i];
                        values[i] = child.Int(field.name, field.fallback, field.lowest, field.highest);
                    }
                    // The range given to Int cannot express the step, so it is tested apart: 256 %
                    // 16 is 0 and passes, while 100 % 16 is 4 and is reported although it lies
                    // between 16 and 672.
                    if (values[0] % MapSizeStep != 0)
                        child.FailAttribute(L"mapSize", L"the map size must be a multiple of 16");
                    for (const auto& pair : RangePairs)
                    {
                        // Equal bounds are accepted. Defaults take part too: a Size with only
                        // flatRadiusMin="30" is compared with the default flatRadiusMax of 20 and
                        // reported, on the maximum's attribute.
                        if (values[pair[0]] > values[pair[1]])
                            child.FailAttribute(SizeFields[pair[1]].name,
                                                std::wstring(L"below ") + SizeFields[pair[0]].name);
                    }
                    recipe->description.sizes.Add(values);
                    child.Finish();
                }
                element.Finish();
                return recipe;
            }
        };
    }

    // The paths must be in the description before WriteCompiled is called, because the lambda
    // captures this recipe and writes the description as it then stands. The type id is looked up
    // from the same name the family is registered under.
    bool TerrainGeneratorRecipe::Make(Maker& maker, const std::wstring& file)
    {
        description.nameTable = GetTargetPath(nameTable);
        description.groundMaterial = GetTargetPath(ground);
        description.riverMaterial = GetTargetPath(river);
        description.lakeMaterial = GetTargetPath(lake);
        return maker.WriteCompiled(
            file, Object::Factory::GetTypeIdFromName(ResourceWriter::TerrainGeneratorTypeName),
            ResourceWriter::TerrainGeneratorFileVersion, line,
            [&](IO::Stream& stream) { ResourceWriter::WriteTerrainGeneratorData(stream, description); });
    }

    void AddWorldFamilies(std::vector<const Family*>& families)
    {
        // The list holds plain pointers, so the family has to outlive this call; a function-local
        // static lasts until the program ends.
        static const TerrainGeneratorFamily generators;
        families.push_back(&generators);
        AddMenuSceneFamilies(families);
        AddEnvironmentFamilies(families);
    }
}
