<Resources>
  <!-- The fruit tree: planted by orchard keepers on an orchard's slots, it grows to full size within two years and
       then bears fruit, which ripens over five months of warm weather (tending hastens it) and is picked once a year,
       each picking leaving a pile of fruit as large as the fruit was ripe. It never comes up or spreads on its own;
       its good is food, so foresters leave it standing, and when an orchard is cut down it falls without logs. -->
  <ComponentDescription updateGroup="3">
    <Description path=":model"/>
    <Description path=":map"/>
    <Description path=":nature"/>
    <Description path=":growth"/>
    <Description path=":fruit"/>
    <Description path=":select"/>
  </ComponentDescription>
  <!-- Grown and in fruit, and bare. -->
  <ModelDescription id="model">
    <ModelSet animationGroup="Models/Nature/FruitTree.rsc:stage3Animations">
      <Mesh path="Models/Nature/FruitTree.rsc:stage3"/>
      <Mesh path="Models/Nature/FruitTree.rsc:stage2"/>
    </ModelSet>
  </ModelDescription>
  <MapDescription id="map" tileType="3" occupyOnAdd="true"/>
  <NaturalResourceDescription id="nature" dropTemplate="Game/Goods/Goods.rsc:fruit" density="0" animated="true"
                              gatherTime="6" fellTime="3" gatherKind="0"/>
  <GrowthDescription id="growth" lifespan="10" lifespanVariation="1" monthsToGrow="24" temperatureSensitive="true"
                     idealTemperature="60" temperatureRange="50" minScale="0.2" animatedScale="true"/>
  <FruitDescription id="fruit" monthsToRipen="5" idealTemperature="65" temperatureRange="40"
                    fruitTemplate="Game/Goods/Goods.rsc:fruit"/>
  <!-- How the kind is offered in a selection panel's list (category 1), with its icon. -->
  <SelectDescription id="select" iconSheet="Game/Icons/Icons.rsc:kindSheet" iconName="FruitTree" textTable=":texts"
                     textKey="name" category="1"/>
  <StringTable id="texts">
    <Entry name="name">Fruit tree</Entry>
  </StringTable>
</Resources>
