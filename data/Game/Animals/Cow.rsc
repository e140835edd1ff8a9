<Resources>
  <!-- The cow, the kept animal: a bull (mesh 0) or a cow (mesh 1) of one model set, kept in a pasture of four tiles
       per animal or roaming free where it was left. Grown in a year, a cow calves every half year to a year while its
       pasture's herder tends it; it gives its pasture a unit of milk every two months and, butchered, a pile of meat
       and one of hides. -->
  <ComponentDescription updateGroup="1">
    <Description path=":model"/>
    <Description path=":character"/>
    <Description path=":animal"/>
    <Description path=":livestock"/>
    <Description path=":select"/>
  </ComponentDescription>
  <ModelDescription id="model">
    <ModelSet animationGroup="Models/Animal/Animals.rsc:cowAnimations">
      <Mesh path="Models/Animal/Animals.rsc:cow"/>
      <Mesh path="Models/Animal/Animals.rsc:cowFemale"/>
    </ModelSet>
  </ModelDescription>
  <CharacterDescription id="character" Radius="0.4" TurnDamping="0.9"/>
  <AnimalDescription id="animal" roamSize="5" pastureArea="4" lifespan="12" lifespanVariation="2" adultAge="1"
                     breedInterval="0.5">
    <Drop template="Game/Goods/Goods.rsc:meat"/>
    <Drop template="Game/Goods/Goods.rsc:hides"/>
  </AnimalDescription>
  <LivestockDescription id="livestock" productTemplate="Game/Goods/Goods.rsc:milk" productInterval="2"/>
  <!-- How the kind is offered in a selection panel's list (category 2), with its icon. -->
  <SelectDescription id="select" iconSheet="Game/Icons/Icons.rsc:kindSheet" iconName="Cow" textTable=":texts"
                     textKey="name" category="2"/>
  <StringTable id="texts">
    <Entry name="name">Cow</Entry>
  </StringTable>
</Resources>
