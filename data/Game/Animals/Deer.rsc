<Resources>
  <!-- The deer, the wild grazing animal: grown in two years, living about ten, in herds of the deer population. It
       idles with the model's animations 1 to 3 (stand, graze, look around) and walks with animation 0. -->
  <ComponentDescription updateGroup="1">
    <Description path=":model"/>
    <Description path=":character"/>
    <Description path=":animal"/>
    <Description path=":wild"/>
  </ComponentDescription>
  <ModelDescription id="model">
    <ModelSet animationGroup="Models/Animal/Animals.rsc:deerAnimations">
      <Mesh path="Models/Animal/Animals.rsc:deer"/>
    </ModelSet>
  </ModelDescription>
  <CharacterDescription id="character" Radius="0.4" TurnDamping="0.9"/>
  <!-- A hunted deer leaves a pile of meat and one of hides. -->
  <AnimalDescription id="animal" roamSize="7" lifespan="10" lifespanVariation="2" adultAge="2" breedInterval="1">
    <Drop template="Game/Goods/Goods.rsc:meat"/>
    <Drop template="Game/Goods/Goods.rsc:hides"/>
  </AnimalDescription>
  <WildAnimalDescription id="wild"/>
</Resources>
