<Resources>
  <!-- The market: a 4 x 2 hall on flat ground with three stalls before its front, its model
       Models/Building/Market.rsc (two construction stages, then the finished market; a "use" point before its door
       and two before the outer stalls, two "build" points at its sides). It is raised as a construction site: its
       ground cleared, 14 logs and 4 stones brought and 20 steps of work by builders. It is itself the town's market
       stall: while it operates, citizens fetch food and fuel from its storage of 200 units as from a storage, and
       the homes within 20 tiles of it send their people there first. Its two vendors (up to three) stock it from the
       town's storages towards half its room in food, a fifth in fuel and a tenth each in clothes and tools, nearer
       storages first, and carry back what it holds beyond twice a kind's share; they bring nothing more once it is
       nine tenths full. Its status icons are the buildings'. The market's producer is the kind's last controller,
       so that its production follows operating. -->
  <ComponentDescription updateGroup="2">
    <Description path=":clear"/>
    <Description path=":workplace"/>
    <Description path=":build"/>
    <Description path=":work"/>
    <Description path=":storage"/>
    <Description path=":map"/>
    <Description path="Game/Presentation/Ground.rsc:site"/>
    <Description path=":model"/>
    <Description path=":picking"/>
    <Description path=":interact"/>
    <Description path="Game/Presentation/Fire.rsc:particles"/>
    <Description path="Game/Presentation/Fire.rsc:sound"/>
    <Description path="Game/Presentation/Fire.rsc:fire"/>
    <Description path="Game/Icons/Icons.rsc:building"/>
    <Description path=":placed"/>
    <Description path=":toolbar"/>
    <Description path=":highlight"/>
    <Description path=":radius"/>
    <Description path=":destroy"/>
    <Description path=":machine"/>
    <Description path=":stall"/>
    <Description path="Game/Presentation/Windows.rsc:radiusBuilding"/>
    <Description path=":market"/>
  </ComponentDescription>
  <ClearAreaDescription id="clear"/>
  <WorkPlaceDescription id="workplace" profession="Game/Profession/Profession.rsc:vendor"/>
  <BuildDescription id="build" steps="20">
    <Material good="Game/Goods/Goods.rsc:logs" amount="14"/>
    <Material good="Game/Goods/Goods.rsc:stone" amount="4"/>
  </BuildDescription>
  <WorkDescription id="work" defaultWorkers="2" minWorkers="0" maxWorkers="3" adjustable="true"/>
  <StorageDescription id="storage" capacity="200" acceptedMask="food fuel clothes tools"/>
  <MapDescription id="map" tileType="4" occupyOnAdd="true" showOnMinimap="true" minimapColour="0xFFB0703C"/>
  <CreatePlacedDescription id="placed" tileMask="0x4" width="4" height="2"/>
  <!-- The model's one set: the two construction stages, then the finished market. -->
  <ModelDescription id="model" defaultMeshVariant="2">
    <ModelSet>
      <Mesh path="Models/Building/Market.rsc:stage0"/>
      <Mesh path="Models/Building/Market.rsc:stage1"/>
      <Mesh path="Models/Building/Market.rsc:finished"/>
    </ModelSet>
  </ModelDescription>
  <PickingDescription id="picking">
    <ModelSet>
      <Variant mesh="Models/Building/Market.rsc:stage0Picking"/>
      <Variant mesh="Models/Building/Market.rsc:stage1Picking"/>
      <Variant mesh="Models/Building/Market.rsc:finishedPicking"/>
    </ModelSet>
  </PickingDescription>
  <HighlightDescription id="highlight" outlineMaterial="Material/Outline/Outline.rsc:mask"
                        outlineMaterial2="Material/Outline/Outline.rsc:edge">
    <ModelSet>
      <Variant mesh="Models/Building/Market.rsc:stage0Edges"/>
      <Variant mesh="Models/Building/Market.rsc:stage1Edges"/>
      <Variant mesh="Models/Building/Market.rsc:finishedEdges"/>
    </ModelSet>
  </HighlightDescription>
  <InteractDescription id="interact" pointList="Models/Building/Market.rsc:finishedPoints"/>
  <!-- The homes it serves. -->
  <RadiusDescription id="radius" radius="20"/>
  <!-- Its life cycle: once damaged it wears its model's charred skin (material list 1) and sinks no lower than
       its second construction stage. -->
  <DestroyDescription id="destroy" damagedMaterialSet="1" ruinDecalVariant="0" lowestDamageStage="1"/>
  <StateMachineDescription id="machine"/>
  <MarketLocationDescription id="stall"/>
  <MarketDescription id="market" fillLimit="0.9">
    <Supply flagMask="food" targetFraction="0.5"/>
    <Supply flagMask="fuel" targetFraction="0.2"/>
    <Supply flagMask="clothes" targetFraction="0.1"/>
    <Supply flagMask="tools" targetFraction="0.1"/>
  </MarketDescription>
  <!-- Its toolbar button; the placement messages are the placement tool's: placeable, then not. -->
  <ToolbarDescription id="toolbar" iconSheet="Game/Icons/Icons.rsc:toolbarSheet" iconName="Market"
                      textTable=":texts" nameKey="Market" secondTextKey="Market" tooltipKey="MarketTip">
    <Message key="PlaceHere"/>
    <Message key="PlaceNot"/>
  </ToolbarDescription>
  <StringTable id="texts">
    <Entry name="Market">Market</Entry>
    <Entry name="MarketTip">Market: vendors stock food, firewood, clothes and tools for the homes within 20 tiles.</Entry>
    <Entry name="PlaceHere">Click to place the @0.</Entry>
    <Entry name="PlaceNot">The @0 cannot stand here.</Entry>
  </StringTable>
</Resources>
