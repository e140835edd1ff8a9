<Resources>
  <!-- The start of a new game: four families with a storage yard of goods and four cows on a clear patch of flat ground,
       trees, bushes, stones and herbs scattered by noise over the rest of the land, the deer's herds, river sounds
       along the rivers, the landscape's sound over a grid of 16-tile squares and birds overhead. -->
  <StringTable id="texts">
    <Entry name="name">Settlers</Entry>
    <Entry name="description">Four families arrive with a storage yard of goods to found a town on open land.</Entry>
  </StringTable>
  <MapGenerator nameTable=":texts" nameKey="name" descriptionKey="description" startRadius="8" familyScatter="2"
                citizenTemplate="Game/Citizen/Citizen.rsc" knownCountA="1" knownCountB="1"
                animalKindCount="1" animalsPerKind="4" animalOffsetX="-4" animalOffsetY="4" animalScatter="2"
                goods1024="120" goods2048="80" goods4096="20" goods512="30" goods32="60" goods64="30" goods16384="20"
                riverEmitterTemplate="Environment/Sounds.rsc:river" riverEmitterSpacing="6"
                ambientAreaTemplate="Environment/Sounds.rsc:landscape" ambientAreaSize="16"
                globalEmitterTemplate="Environment/Sounds.rsc:birds" globalEmitterHeight="20">
    <Family educated="true" maxChildren="2"/>
    <Family educated="false" maxChildren="3"/>
    <Family educated="false" maxChildren="2"/>
    <Family educated="false" maxChildren="1"/>
    <StartBuilding template="Game/Building/StorageYard.rsc" dx="2" dy="-1"/>
    <NaturalResource path="Game/Nature/Broadleaf.rsc"/>
    <NaturalResource path="Game/Nature/Conifer.rsc"/>
    <NaturalResource path="Game/Nature/Stone.rsc"/>
    <NaturalResource path="Game/Nature/Bush.rsc"/>
    <NaturalResource path="Game/Nature/Herb.rsc"/>
    <!-- The goods the start's storage yard is stocked with, each start amount shared among the goods of its flags:
         wood, stone, iron, tools, food, fuel and clothes. -->
    <RawMaterial path="Game/Goods/Goods.rsc:logs"/>
    <RawMaterial path="Game/Goods/Goods.rsc:stone"/>
    <RawMaterial path="Game/Goods/Goods.rsc:iron"/>
    <RawMaterial path="Game/Goods/Goods.rsc:tools"/>
    <RawMaterial path="Game/Goods/Goods.rsc:wheat"/>
    <RawMaterial path="Game/Goods/Goods.rsc:vegetables"/>
    <RawMaterial path="Game/Goods/Goods.rsc:fruit"/>
    <RawMaterial path="Game/Goods/Goods.rsc:firewood"/>
    <RawMaterial path="Game/Goods/Goods.rsc:clothes"/>
    <!-- What the town knows from the start, each list of one kind picked once, so that every start knows it: the
         crop a field sows (Game/Nature/Crop.rsc, wheat) and the tree an orchard plants; the kept animal below is
         known as its herd is placed. -->
    <KnownA path="Game/Nature/Crop.rsc"/>
    <KnownB path="Game/Nature/FruitTree.rsc"/>
    <GlobalEntity path="Game/Animals/DeerPopulation.rsc"/>
    <AnimalKind path="Game/Animals/Cow.rsc"/>
  </MapGenerator>
</Resources>
