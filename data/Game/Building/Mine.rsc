<Resources>
  <!-- The mine: a 3 x 3 shaft head on flat ground where two miners dig iron out of the ground. Its model is
       Models/Building/Mine.rsc; its points are its own (below): two "use" points before its front where the miners
       work, two "build" points at the sides and two "create" points behind it where the iron is piled. It is raised
       as a construction site: its ground cleared, 16 logs and 6 stones brought and 24 steps of work by builders,
       showing its two construction stages before the finished mine. Its workers work four steps of 5 s with the
       pick (held item 8, animation 17) for each unit of iron, which they or the laborers carry from the create
       points to the town's storage; a mine never runs out. Its storage takes nothing in and any other good lying in
       it is carried out. Its mine component marks it as a mine; its tracker keeps the iron it gave this year and
       the last. Its status icons are the buildings' (Game/Icons/Icons.rsc:building): 2 while the town's iron is at
       its limit. The producer is the kind's last controller, so that its states follow operating. -->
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
    <Description path="Game/Icons/Icons.rsc:building"/>
    <Description path=":placed"/>
    <Description path=":toolbar"/>
    <Description path=":highlight"/>
    <Description path=":mine"/>
    <Description path=":tracker"/>
    <Description path=":destroy"/>
    <Description path=":machine"/>
    <Description path="Game/Presentation/Windows.rsc:production"/>
    <Description path=":produce"/>
  </ComponentDescription>
  <ClearAreaDescription id="clear"/>
  <WorkPlaceDescription id="workplace" profession="Game/Profession/Profession.rsc:miner"/>
  <BuildDescription id="build" steps="24">
    <Material good="Game/Goods/Goods.rsc:logs" amount="16"/>
    <Material good="Game/Goods/Goods.rsc:stone" amount="6"/>
  </BuildDescription>
  <WorkDescription id="work" defaultWorkers="2" minWorkers="0" maxWorkers="2"/>
  <StorageDescription id="storage" capacity="100" acceptedMask="0"/>
  <MapDescription id="map" tileType="5" occupyOnAdd="true" showOnMinimap="true" minimapColour="0xFF5A5550"/>
  <CreatePlacedDescription id="placed" tileMask="0x4" width="3" height="3"/>
  <!-- The model's one set: the two construction stages, then the finished mine. -->
  <ModelDescription id="model" defaultMeshVariant="2">
    <ModelSet>
      <Mesh path="Models/Building/Mine.rsc:stage0"/>
      <Mesh path="Models/Building/Mine.rsc:stage1"/>
      <Mesh path="Models/Building/Mine.rsc:finished"/>
    </ModelSet>
  </ModelDescription>
  <PickingDescription id="picking">
    <ModelSet>
      <Variant mesh="Models/Building/Mine.rsc:stage0Picking"/>
      <Variant mesh="Models/Building/Mine.rsc:stage1Picking"/>
      <Variant mesh="Models/Building/Mine.rsc:finishedPicking"/>
    </ModelSet>
  </PickingDescription>
  <HighlightDescription id="highlight" outlineMaterial="Material/Outline/Outline.rsc:mask"
                        outlineMaterial2="Material/Outline/Outline.rsc:edge">
    <ModelSet>
      <Variant mesh="Models/Building/Mine.rsc:stage0Edges"/>
      <Variant mesh="Models/Building/Mine.rsc:stage1Edges"/>
      <Variant mesh="Models/Building/Mine.rsc:finishedEdges"/>
    </ModelSet>
  </HighlightDescription>
  <MineDescription id="mine"/>
  <TrackerDescription id="tracker"/>
  <!-- Its life cycle: once damaged it wears its model's charred skin (material list 1) and sinks no lower than
       its second construction stage; its ruin keeps its trodden ground. -->
  <DestroyDescription id="destroy" damagedMaterialSet="1" ruinDecalVariant="0" lowestDamageStage="1"/>
  <StateMachineDescription id="machine"/>
  <!-- The points, in the model's space (its origin at the footprint's middle, +y its front), each on a tile's
       middle outside the footprint: the use points on the middle and left tiles before the front, facing it; the
       build points at the sides, facing the mine; the create points behind its two outer tiles. -->
  <InteractDescription id="interact" pointList=":points"/>
  <PointList id="points" meshName="Mine">
    <Point name="use" position="-1 2 0" yaw="180"/>
    <Point name="use" position="0 2 0" yaw="180"/>
    <Point name="build" position="-2 0 0" yaw="-90"/>
    <Point name="build" position="2 0 0" yaw="90"/>
    <Point name="create" position="-1 -2 0" yaw="0"/>
    <Point name="create" position="1 -2 0" yaw="0"/>
  </PointList>
  <!-- One product: a unit of iron (resource class iron) out of the ground in four steps of 5 s. -->
  <ConsumeProduceDescription id="produce" productNames=":products" stepsPerProduct="4" stepDuration="5"
                             workAnimation="8">
    <Product output="Game/Goods/Goods.rsc:iron" outputClass="iron" name="Iron"/>
  </ConsumeProduceDescription>
  <StringTable id="products">
    <Entry name="Iron">Iron</Entry>
  </StringTable>
  <!-- Its toolbar button; the placement messages are the placement tool's: placeable, then not. -->
  <ToolbarDescription id="toolbar" iconSheet="Game/Icons/Icons.rsc:toolbarSheet" iconName="Mine"
                      textTable=":texts" nameKey="Mine" secondTextKey="Mine" tooltipKey="MineTip">
    <Message key="PlaceHere"/>
    <Message key="PlaceNot"/>
  </ToolbarDescription>
  <StringTable id="texts">
    <Entry name="Mine">Mine</Entry>
    <Entry name="MineTip">Mine: miners dig iron out of the ground, without end.</Entry>
    <Entry name="PlaceHere">Click to place the @0.</Entry>
    <Entry name="PlaceNot">The @0 cannot stand here.</Entry>
  </StringTable>
</Resources>
