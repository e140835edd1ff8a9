<Resources>
  <!-- The toolmaker: a 3 x 2 workshop on flat ground where two toolmakers forge tools from iron and logs (the
       handles). Its model is Models/Building/Toolmaker.rsc; its points are its own (below): two "use" points before
       the door where the toolmakers work, two "build" points at the sides and two "create" points behind it where
       the tools are laid. It is raised as a construction site: its ground cleared, 16 logs and 8 stones brought and
       30 steps of work by builders, showing its two construction stages before the finished workshop. Its workers
       fetch iron and logs from the town's storage into its storage of 200 units (room for a worker's load of each,
       as a worker brings as much as it can carry), take out whatever else lies in it, and work four steps of 5 s
       with the hammer (held item 4, animation 13) for each unit of tools, which they or the laborers carry from the
       create points to the town's storage. Its status icons are the buildings'
       (Game/Icons/Icons.rsc:building): 2 while the town's tools are at their limit, 3 while iron or logs are
       missing. The producer is the kind's last controller, so that its states follow operating. -->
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
  <WorkPlaceDescription id="workplace" profession="Game/Profession/Profession.rsc:toolmaker"/>
  <BuildDescription id="build" steps="30">
    <Material good="Game/Goods/Goods.rsc:logs" amount="16"/>
    <Material good="Game/Goods/Goods.rsc:stone" amount="8"/>
  </BuildDescription>
  <WorkDescription id="work" defaultWorkers="2" minWorkers="0" maxWorkers="2"/>
  <StorageDescription id="storage" capacity="200" acceptedMask="wood iron"/>
  <MapDescription id="map" tileType="5" occupyOnAdd="true" showOnMinimap="true" minimapColour="0xFF6E7480"/>
  <CreatePlacedDescription id="placed" tileMask="0x4" width="3" height="2"/>
  <!-- The model's one set: the two construction stages, then the finished workshop. -->
  <ModelDescription id="model" defaultMeshVariant="2">
    <ModelSet>
      <Mesh path="Models/Building/Toolmaker.rsc:stage0"/>
      <Mesh path="Models/Building/Toolmaker.rsc:stage1"/>
      <Mesh path="Models/Building/Toolmaker.rsc:finished"/>
    </ModelSet>
  </ModelDescription>
  <PickingDescription id="picking">
    <ModelSet>
      <Variant mesh="Models/Building/Toolmaker.rsc:stage0Picking"/>
      <Variant mesh="Models/Building/Toolmaker.rsc:stage1Picking"/>
      <Variant mesh="Models/Building/Toolmaker.rsc:finishedPicking"/>
    </ModelSet>
  </PickingDescription>
  <HighlightDescription id="highlight" outlineMaterial="Material/Outline/Outline.rsc:mask"
                        outlineMaterial2="Material/Outline/Outline.rsc:edge">
    <ModelSet>
      <Variant mesh="Models/Building/Toolmaker.rsc:stage0Edges"/>
      <Variant mesh="Models/Building/Toolmaker.rsc:stage1Edges"/>
      <Variant mesh="Models/Building/Toolmaker.rsc:finishedEdges"/>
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
  <PointList id="points" meshName="Toolmaker">
    <Point name="use" position="-1 1.5 0" yaw="180"/>
    <Point name="use" position="0 1.5 0" yaw="180"/>
    <Point name="build" position="-2 0.5 0" yaw="-90"/>
    <Point name="build" position="2 0.5 0" yaw="90"/>
    <Point name="create" position="-1 -1.5 0" yaw="0"/>
    <Point name="create" position="1 -1.5 0" yaw="0"/>
  </PointList>
  <!-- One product: a unit of iron and a log make a unit of tools (resource class tools) in four steps of 5 s. -->
  <ConsumeProduceDescription id="produce" productNames=":products" stepsPerProduct="4" stepDuration="5"
                             workAnimation="4">
    <Product output="Game/Goods/Goods.rsc:tools" outputClass="tools" name="Tools">
      <Input good="Game/Goods/Goods.rsc:iron" amount="1"/>
      <Input good="Game/Goods/Goods.rsc:logs" amount="1"/>
    </Product>
  </ConsumeProduceDescription>
  <StringTable id="products">
    <Entry name="Tools">Tools</Entry>
  </StringTable>
  <!-- Its toolbar button; the placement messages are the placement tool's: placeable, then not. -->
  <ToolbarDescription id="toolbar" iconSheet="Game/Icons/Icons.rsc:toolbarSheet" iconName="Toolmaker"
                      textTable=":texts" nameKey="Toolmaker" secondTextKey="Toolmaker" tooltipKey="ToolmakerTip">
    <Message key="PlaceHere"/>
    <Message key="PlaceNot"/>
  </ToolbarDescription>
  <StringTable id="texts">
    <Entry name="Toolmaker">Toolmaker</Entry>
    <Entry name="ToolmakerTip">Toolmaker: toolmakers forge tools from iron and logs; workers with tools work faster.</Entry>
    <Entry name="PlaceHere">Click to place the @0.</Entry>
    <Entry name="PlaceNot">The @0 cannot stand here.</Entry>
  </StringTable>
</Resources>
