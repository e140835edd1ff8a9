<Resources>
  <!-- The firewood workshop: a 3 x 2 building on flat ground where two wood splitters turn logs into firewood. Its
       model is Models/Building/FirewoodWorkshop.rsc; its points are its own (below): two "use" points before the
       door where the splitters work, two "build" points at the sides and two "create" points behind it where the
       firewood is piled. It is raised as a construction site: its ground cleared, 16 logs and 4 stones brought and
       24 steps of work by builders, showing its two construction stages before the finished workshop. Its workers
       fetch logs from the town's storage into its storage of 100 units (room for a worker's load, as a worker brings
       as much as it can carry), take out whatever else lies in it, and work three steps of 4 s with the axe (held
       item 2, animation 11) for each unit of firewood, which they or the laborers carry from the create points to
       the town's storage. Its status icons are the buildings'
       (Game/Icons/Icons.rsc:building): 2 while the town's firewood is at its limit, 3 while logs are missing. The
       producer is the kind's last controller, so that its states follow operating. -->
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
    <Description path=":tracker"/>
    <Description path=":destroy"/>
    <Description path=":machine"/>
    <Description path="Game/Presentation/Windows.rsc:production"/>
    <Description path=":produce"/>
  </ComponentDescription>
  <ClearAreaDescription id="clear"/>
  <WorkPlaceDescription id="workplace" profession="Game/Profession/Profession.rsc:woodsplitter"/>
  <BuildDescription id="build" steps="24">
    <Material good="Game/Goods/Goods.rsc:logs" amount="16"/>
    <Material good="Game/Goods/Goods.rsc:stone" amount="4"/>
  </BuildDescription>
  <WorkDescription id="work" defaultWorkers="2" minWorkers="0" maxWorkers="2"/>
  <StorageDescription id="storage" capacity="100" acceptedMask="wood"/>
  <MapDescription id="map" tileType="5" occupyOnAdd="true" showOnMinimap="true" minimapColour="0xFF9A6B3F"/>
  <CreatePlacedDescription id="placed" tileMask="0x4" width="3" height="2"/>
  <!-- The model's one set: the two construction stages, then the finished workshop. -->
  <ModelDescription id="model" defaultMeshVariant="2">
    <ModelSet>
      <Mesh path="Models/Building/FirewoodWorkshop.rsc:stage0"/>
      <Mesh path="Models/Building/FirewoodWorkshop.rsc:stage1"/>
      <Mesh path="Models/Building/FirewoodWorkshop.rsc:finished"/>
    </ModelSet>
  </ModelDescription>
  <PickingDescription id="picking">
    <ModelSet>
      <Variant mesh="Models/Building/FirewoodWorkshop.rsc:stage0Picking"/>
      <Variant mesh="Models/Building/FirewoodWorkshop.rsc:stage1Picking"/>
      <Variant mesh="Models/Building/FirewoodWorkshop.rsc:finishedPicking"/>
    </ModelSet>
  </PickingDescription>
  <HighlightDescription id="highlight" outlineMaterial="Material/Outline/Outline.rsc:mask"
                        outlineMaterial2="Material/Outline/Outline.rsc:edge">
    <ModelSet>
      <Variant mesh="Models/Building/FirewoodWorkshop.rsc:stage0Edges"/>
      <Variant mesh="Models/Building/FirewoodWorkshop.rsc:stage1Edges"/>
      <Variant mesh="Models/Building/FirewoodWorkshop.rsc:finishedEdges"/>
    </ModelSet>
  </HighlightDescription>
  <!-- Its life cycle: once damaged it wears its model's charred skin (material list 1) and sinks no lower than
       its second construction stage; its ruin keeps its trodden ground. -->
  <DestroyDescription id="destroy" damagedMaterialSet="1" ruinDecalVariant="0" lowestDamageStage="1"/>
  <StateMachineDescription id="machine"/>
  <TrackerDescription id="tracker"/>
  <!-- The points, in the model's space (its origin at the footprint's middle, +y its front), each on a tile's
       middle outside the footprint: the use points on the two left tiles before the door, facing it; the build
       points at the sides, facing the building; the create points behind its two outer tiles. -->
  <InteractDescription id="interact" pointList=":points"/>
  <PointList id="points" meshName="FirewoodWorkshop">
    <Point name="use" position="-1 1.5 0" yaw="180"/>
    <Point name="use" position="0 1.5 0" yaw="180"/>
    <Point name="build" position="-2 0.5 0" yaw="-90"/>
    <Point name="build" position="2 0.5 0" yaw="90"/>
    <Point name="create" position="-1 -1.5 0" yaw="0"/>
    <Point name="create" position="1 -1.5 0" yaw="0"/>
  </PointList>
  <!-- One product: a log makes a unit of firewood (resource class firewood) in three steps of 4 s. -->
  <ConsumeProduceDescription id="produce" productNames=":products" stepsPerProduct="3" stepDuration="4"
                             workAnimation="2">
    <Product output="Game/Goods/Goods.rsc:firewood" outputClass="firewood" name="Firewood">
      <Input good="Game/Goods/Goods.rsc:logs" amount="1"/>
    </Product>
  </ConsumeProduceDescription>
  <StringTable id="products">
    <Entry name="Firewood">Firewood</Entry>
  </StringTable>
  <!-- Its toolbar button; the placement messages are the placement tool's: placeable, then not. -->
  <ToolbarDescription id="toolbar" iconSheet="Game/Icons/Icons.rsc:toolbarSheet" iconName="FirewoodWorkshop"
                      textTable=":texts" nameKey="FirewoodWorkshop" secondTextKey="FirewoodWorkshop" tooltipKey="FirewoodWorkshopTip">
    <Message key="PlaceHere"/>
    <Message key="PlaceNot"/>
  </ToolbarDescription>
  <StringTable id="texts">
    <Entry name="FirewoodWorkshop">Firewood Workshop</Entry>
    <Entry name="FirewoodWorkshopTip">Firewood Workshop: wood splitters turn logs into firewood, which keeps the homes warm.</Entry>
    <Entry name="PlaceHere">Click to place the @0.</Entry>
    <Entry name="PlaceNot">The @0 cannot stand here.</Entry>
  </StringTable>
</Resources>
