<Resources>
  <!-- The longhouse: a 4 x 2 row house on flat ground shared by two families, each slot of up to eight members,
       with a larder for food, firewood and clothes twice the house's. Its model is Models/Building/RowHouse.rsc,
       whose "use" point is before the door and whose three "build" points are at the sides. It is raised as a
       construction site: its ground cleared, 24 logs and 10 stones brought and 36 steps of work by builders at its
       three build points, showing two construction stages before the finished house. It employs nobody; its status
       icons are the buildings' (Game/Icons/Icons.rsc:building), of which the home shows 6 (no food) and 7 (no
       fuel). Warm without fuel from 48 degrees, a unit of firewood or coal burns 60 seconds in the cold; the hearth
       (Audio/Ambient/Hearth.rsc, the emitter's sound 1) plays while somebody lives there. -->
  <ComponentDescription updateGroup="2">
    <Description path=":clear"/>
    <Description path=":workplace"/>
    <Description path=":build"/>
    <Description path=":work"/>
    <Description path=":storage"/>
    <Description path=":residence"/>
    <Description path=":hearth"/>
    <Description path=":particles"/>
    <Description path=":map"/>
    <Description path="Game/Presentation/Ground.rsc:site"/>
    <Description path=":model"/>
    <Description path=":picking"/>
    <Description path=":interact"/>
    <Description path=":fire"/>
    <Description path="Game/Icons/Icons.rsc:building"/>
    <Description path=":placed"/>
    <Description path=":toolbar"/>
    <Description path=":highlight"/>
    <Description path=":destroy"/>
    <Description path="Game/Presentation/Windows.rsc:residence"/>
    <Description path=":machine"/>
  </ComponentDescription>
  <ClearAreaDescription id="clear"/>
  <WorkPlaceDescription id="workplace"/>
  <BuildDescription id="build" steps="36">
    <Material good="Game/Goods/Goods.rsc:logs" amount="24"/>
    <Material good="Game/Goods/Goods.rsc:stone" amount="10"/>
  </BuildDescription>
  <WorkDescription id="work" defaultWorkers="0" minWorkers="0" maxWorkers="0"/>
  <StorageDescription id="storage" capacity="80" acceptedMask="food fuel clothes"/>
  <ResidenceDescription id="residence" FamilySlots="2" FamilyCapacity="8" WarmTemperature="48" FuelBurnTime="60"/>
  <!-- Sound 0 is the roar of its fire, sound 1 the hearth the home plays while somebody lives there. -->
  <AmbientEmitterDescription id="hearth" playAtStart="false">
    <Sound path="Audio/Ambient/Fire.rsc"/>
    <Sound path="Audio/Ambient/Hearth.rsc"/>
  </AmbientEmitterDescription>
  <!-- Emitter 0 is the chimney's smoke, rising while somebody lives there; emitter 1 the flames of its fire. -->
  <ParticleDescription id="particles">
    <Emitter particle="Particles/Smoke.rsc" atFootprint="true" occupancyControlled="true" warmUpTime="4" fadeTime="2"/>
    <Emitter particle="Particles/Fire.rsc" atFootprint="true" fadeTime="1.5"/>
  </ParticleDescription>
  <!-- Its fire: a month, 7.5 s off it a bucket, catching by itself once in 20 years, as a house's. -->
  <FireDescription id="fire" burnSeconds="0" burnMonths="1" spreadInterval="0.25" spreadChance="0.5"
                   fightSteps="10" ignitionYears="20"/>
  <MapDescription id="map" tileType="5" occupyOnAdd="true" showOnMinimap="true" minimapColour="0xFFA8553E"/>
  <CreatePlacedDescription id="placed" tileMask="0x4" width="4" height="2"/>
  <!-- The model's one set: the two construction stages, then the finished house. -->
  <ModelDescription id="model" defaultMeshVariant="2">
    <ModelSet>
      <Mesh path="Models/Building/RowHouse.rsc:stage0"/>
      <Mesh path="Models/Building/RowHouse.rsc:stage1"/>
      <Mesh path="Models/Building/RowHouse.rsc:finished"/>
    </ModelSet>
  </ModelDescription>
  <PickingDescription id="picking">
    <ModelSet>
      <Variant mesh="Models/Building/RowHouse.rsc:stage0Picking"/>
      <Variant mesh="Models/Building/RowHouse.rsc:stage1Picking"/>
      <Variant mesh="Models/Building/RowHouse.rsc:finishedPicking"/>
    </ModelSet>
  </PickingDescription>
  <HighlightDescription id="highlight" outlineMaterial="Material/Outline/Outline.rsc:mask"
                        outlineMaterial2="Material/Outline/Outline.rsc:edge">
    <ModelSet>
      <Variant mesh="Models/Building/RowHouse.rsc:stage0Edges"/>
      <Variant mesh="Models/Building/RowHouse.rsc:stage1Edges"/>
      <Variant mesh="Models/Building/RowHouse.rsc:finishedEdges"/>
    </ModelSet>
  </HighlightDescription>
  <InteractDescription id="interact" pointList="Models/Building/RowHouse.rsc:finishedPoints"/>
  <!-- Its life cycle: once damaged it wears its model's charred skin (material list 1) and sinks no lower than
       its second construction stage; its ruin keeps its trodden ground. -->
  <DestroyDescription id="destroy" damagedMaterialSet="1" ruinDecalVariant="0" lowestDamageStage="1"/>
  <StateMachineDescription id="machine"/>
  <!-- Its toolbar button; the placement messages are the placement tool's: placeable, then not. -->
  <ToolbarDescription id="toolbar" iconSheet="Game/Icons/Icons.rsc:toolbarSheet" iconName="Longhouse"
                      textTable=":texts" nameKey="Longhouse" secondTextKey="Longhouse" tooltipKey="LonghouseTip">
    <Message key="PlaceHere"/>
    <Message key="PlaceNot"/>
  </ToolbarDescription>
  <StringTable id="texts">
    <Entry name="Longhouse">Longhouse</Entry>
    <Entry name="LonghouseTip">Longhouse: a row house for two families, with a larder twice a house's; warm while it has firewood.</Entry>
    <Entry name="PlaceHere">Click to place the @0.</Entry>
    <Entry name="PlaceNot">The @0 cannot stand here.</Entry>
  </StringTable>
</Resources>
