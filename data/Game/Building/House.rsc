<Resources>
  <!-- The house: a family's 2 x 2 home on flat ground, with a larder for food, firewood and clothes. Its models are
       Models/Building/House.rsc and HouseStone.rsc (two looks of one size), whose "use" point is before the door and
       whose two "build" points are at the sides; its toolbar button, name and placement messages are its own. It is raised as a construction site: its ground cleared, 16 logs and 6 stones brought and 24 steps of
       work by builders at its two build points, showing the house's two construction stages before the finished
       house. Its footprint is taken on the map once the clearing is done. It employs nobody; its status icons are the
       buildings' (Game/Icons/Icons.rsc:building), of which the home shows 6 (no food) and 7 (no fuel). Standing, it
       is one family's home (up to eight members), warm without fuel from 48 degrees, a unit of firewood or coal
       burning 90 seconds in the cold; the hearth (Audio/Ambient/Hearth.rsc, the emitter's sound 1) plays while
       somebody lives there. It can burn: a fire of a month, each bucket of water taking 7.5 s off it, drawing up to
       ten bucket carriers; left alone a house catches fire once in 20 years. -->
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
    <Description path=":zone"/>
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
  <BuildDescription id="build" steps="24">
    <Material good="Game/Goods/Goods.rsc:logs" amount="16"/>
    <Material good="Game/Goods/Goods.rsc:stone" amount="6"/>
  </BuildDescription>
  <WorkDescription id="work" defaultWorkers="0" minWorkers="0" maxWorkers="0"/>
  <StorageDescription id="storage" capacity="40" acceptedMask="food fuel clothes"/>
  <ResidenceDescription id="residence" FamilySlots="1" FamilyCapacity="8" WarmTemperature="48" FuelBurnTime="90"/>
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
  <MapDescription id="map" tileType="5" occupyOnAdd="false" showOnMinimap="true" minimapColour="0xFFB04A3A"/>
  <!-- From the moment it is placed its footprint is an obstacle no other building takes, and the town counts it. -->
  <ZoneDescription id="zone"/>
  <!-- Its door faces the footprint's front (+y), the entrance's marks turned with it. -->
  <CreatePlacedDescription id="placed" tileMask="0x4" width="2" height="2" entranceAngle="0"/>
  <!-- The model's two sets, the house's two looks (whitewashed under red tiles, grey stone under slate), each the
       two construction stages, then the finished house; the placement tool places them in turn. -->
  <ModelDescription id="model" defaultMeshVariant="2">
    <ModelSet>
      <Mesh path="Models/Building/House.rsc:stage0"/>
      <Mesh path="Models/Building/House.rsc:stage1"/>
      <Mesh path="Models/Building/House.rsc:finished"/>
    </ModelSet>
    <ModelSet>
      <Mesh path="Models/Building/HouseStone.rsc:stage0"/>
      <Mesh path="Models/Building/HouseStone.rsc:stage1"/>
      <Mesh path="Models/Building/HouseStone.rsc:finished"/>
    </ModelSet>
  </ModelDescription>
  <PickingDescription id="picking">
    <ModelSet>
      <Variant mesh="Models/Building/House.rsc:stage0Picking"/>
      <Variant mesh="Models/Building/House.rsc:stage1Picking"/>
      <Variant mesh="Models/Building/House.rsc:finishedPicking"/>
    </ModelSet>
    <ModelSet>
      <Variant mesh="Models/Building/HouseStone.rsc:stage0Picking"/>
      <Variant mesh="Models/Building/HouseStone.rsc:stage1Picking"/>
      <Variant mesh="Models/Building/HouseStone.rsc:finishedPicking"/>
    </ModelSet>
  </PickingDescription>
  <HighlightDescription id="highlight" outlineMaterial="Material/Outline/Outline.rsc:mask"
                        outlineMaterial2="Material/Outline/Outline.rsc:edge">
    <ModelSet>
      <Variant mesh="Models/Building/House.rsc:stage0Edges"/>
      <Variant mesh="Models/Building/House.rsc:stage1Edges"/>
      <Variant mesh="Models/Building/House.rsc:finishedEdges"/>
    </ModelSet>
    <ModelSet>
      <Variant mesh="Models/Building/HouseStone.rsc:stage0Edges"/>
      <Variant mesh="Models/Building/HouseStone.rsc:stage1Edges"/>
      <Variant mesh="Models/Building/HouseStone.rsc:finishedEdges"/>
    </ModelSet>
  </HighlightDescription>
  <FireDescription id="fire" burnSeconds="0" burnMonths="1" spreadInterval="0.25" spreadChance="0.5"
                   fightSteps="10" ignitionYears="20"/>
  <InteractDescription id="interact" pointList="Models/Building/House.rsc:finishedPoints"/>
  <!-- Its life cycle: once damaged it wears its model's charred skin (material list 1) and sinks no lower than its
       second construction stage; its ruin keeps its trodden ground. -->
  <DestroyDescription id="destroy" damagedMaterialSet="1" ruinDecalVariant="0" lowestDamageStage="1"/>
  <StateMachineDescription id="machine"/>
  <!-- Its toolbar button; the placement messages are the placement tool's: placeable, then not. -->
  <ToolbarDescription id="toolbar" iconSheet="Game/Icons/Icons.rsc:toolbarSheet" iconName="House"
                      textTable=":texts" nameKey="House" secondTextKey="HouseStatus" tooltipKey="HouseTip">
    <Message key="PlaceHere"/>
    <Message key="PlaceNot"/>
  </ToolbarDescription>
  <StringTable id="texts">
    <Entry name="House">House</Entry>
    <Entry name="HouseStatus">Home of @0 people.</Entry>
    <Entry name="HouseTip">House: the home of one family, warm while it has firewood.</Entry>
    <Entry name="PlaceHere">Click to place the @0.</Entry>
    <Entry name="PlaceNot">The @0 cannot stand here.</Entry>
  </StringTable>
</Resources>
