<Resources>
  <!-- The wheat crop: sown by farmers on the tiles of a crop field in spring, grown within six months (tending
       hastens it), and reaped with the knife (held item 1) in two seconds; a reaped crop on a flagged tile leaves a
       pile of wheat. It never comes up on its own. -->
  <ComponentDescription updateGroup="3">
    <Description path=":model"/>
    <Description path=":map"/>
    <Description path=":nature"/>
    <Description path=":growth"/>
    <Description path=":select"/>
  </ComponentDescription>
  <ModelDescription id="model">
    <ModelSet>
      <Mesh path="Models/Nature/Crop.rsc:stage3"/>
    </ModelSet>
  </ModelDescription>
  <MapDescription id="map" tileType="3" occupyOnAdd="true"/>
  <NaturalResourceDescription id="nature" dropTemplate="Game/Goods/Goods.rsc:wheat" density="0" gatherTime="2"
                              gatherKind="1"/>
  <!-- Hardy: it grows from about freezing to hot summers (ideal 60 degrees, 60 either way), so that an early frost
       does not shrink a ripe crop. -->
  <GrowthDescription id="growth" monthsToGrow="6" temperatureSensitive="true" idealTemperature="60"
                     temperatureRange="60" minScale="0.2"/>
  <!-- How the kind is offered in a selection panel's list (category 0), with its icon. -->
  <SelectDescription id="select" iconSheet="Game/Icons/Icons.rsc:kindSheet" iconName="Wheat" textTable=":texts"
                     textKey="name" category="0"/>
  <StringTable id="texts">
    <Entry name="name">Wheat</Entry>
  </StringTable>
</Resources>
