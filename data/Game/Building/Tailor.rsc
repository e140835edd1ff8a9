<Resources>
  <!-- The tailor: a 2 x 2 workshop on flat ground where two tailors sew the hides of hunted and butchered animals into
       clothes. Its model is Models/Building/Tailor.rsc; its points are its own (below): two "use" points before the
       door where the tailors work, two "build" points at the sides and two "create" points behind it where the clothes
       are laid. It is raised as a construction site: its ground cleared, 12 logs and 4 stones brought and 20 steps of
       work by builders, showing its two construction stages before the finished workshop. Its workers fetch hides from
       the town's storage into its storage of 100 units (room for a worker's load, as a worker brings as much as it
       can carry), take out whatever else lies in it, and work three steps of 5 s with the knife (held item 1,
       animation 10) for each piece, which they or the laborers carry from the create points to the town's storage:
       a hide makes a piece of clothes, two make a piece of warm clothes (the workshop window chooses). Its status
       icons are the buildings' (Game/Icons/Icons.rsc:building): 2 while the town's clothes are at their limit, 3 while
       hides are missing. The producer is the kind's last controller, so that its states follow operating. -->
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
  <WorkPlaceDescription id="workplace" profession="Game/Profession/Profession.rsc:tailor"/>
  <BuildDescription id="build" steps="20">
    <Material good="Game/Goods/Goods.rsc:logs" amount="12"/>
    <Material good="Game/Goods/Goods.rsc:stone" amount="4"/>
  </BuildDescription>
  <WorkDescription id="work" defaultWorkers="2" minWorkers="0" maxWorkers="2"/>
  <StorageDescription id="storage" capacity="100" acceptedMask="textile"/>
  <MapDescription id="map" tileType="5" occupyOnAdd="true" showOnMinimap="true" minimapColour="0xFF9A6E8C"/>
  <CreatePlacedDescription id="placed" tileMask="0x4" width="2" height="2"/>
  <!-- The model's one set: the two construction stages, then the finished workshop. -->
  <ModelDescription id="model" defaultMeshVariant="2">
    <ModelSet>
      <Mesh path="Models/Building/Tailor.rsc:stage0"/>
      <Mesh path="Models/Building/Tailor.rsc:stage1"/>
      <Mesh path="Models/Building/Tailor.rsc:finished"/>
    </ModelSet>
  </ModelDescription>
  <PickingDescription id="picking">
    <ModelSet>
      <Variant mesh="Models/Building/Tailor.rsc:stage0Picking"/>
      <Variant mesh="Models/Building/Tailor.rsc:stage1Picking"/>
      <Variant mesh="Models/Building/Tailor.rsc:finishedPicking"/>
    </ModelSet>
  </PickingDescription>
  <HighlightDescription id="highlight" outlineMaterial="Material/Outline/Outline.rsc:mask"
                        outlineMaterial2="Material/Outline/Outline.rsc:edge">
    <ModelSet>
      <Variant mesh="Models/Building/Tailor.rsc:stage0Edges"/>
      <Variant mesh="Models/Building/Tailor.rsc:stage1Edges"/>
      <Variant mesh="Models/Building/Tailor.rsc:finishedEdges"/>
    </ModelSet>
  </HighlightDescription>
  <!-- Its life cycle: once damaged it wears its model's charred skin (material list 1) and sinks no lower than
       its second construction stage; it has no ground decal to change. -->
  <DestroyDescription id="destroy" damagedMaterialSet="1" ruinDecalVariant="0" lowestDamageStage="1"/>
  <StateMachineDescription id="machine"/>
  <TrackerDescription id="tracker"/>
  <!-- The points, in the model's space (its origin at the footprint's middle, +y its front), each on a tile's
       middle outside the footprint: the use points on the two tiles before the door, facing it; the build points at
       the sides, facing the building; the create points behind it. -->
  <InteractDescription id="interact" pointList=":points"/>
  <PointList id="points" meshName="Tailor">
    <Point name="use" position="-0.5 1.5 0" yaw="180"/>
    <Point name="use" position="0.5 1.5 0" yaw="180"/>
    <Point name="build" position="-1.5 0.5 0" yaw="-90"/>
    <Point name="build" position="1.5 0.5 0" yaw="90"/>
    <Point name="create" position="-0.5 -1.5 0" yaw="0"/>
    <Point name="create" position="0.5 -1.5 0" yaw="0"/>
  </PointList>
  <!-- Two products (resource class clothes) in three steps of 5 s: a hide makes clothes, two hides warm clothes. -->
  <ConsumeProduceDescription id="produce" productNames=":products" stepsPerProduct="3" stepDuration="5"
                             workAnimation="1">
    <Product output="Game/Goods/Goods.rsc:clothes" outputClass="clothes" name="Clothes">
      <Input good="Game/Goods/Goods.rsc:hides" amount="1"/>
    </Product>
    <Product output="Game/Goods/Goods.rsc:warmClothes" outputClass="clothes" name="WarmClothes">
      <Input good="Game/Goods/Goods.rsc:hides" amount="2"/>
    </Product>
  </ConsumeProduceDescription>
  <StringTable id="products">
    <Entry name="Clothes">Clothes</Entry>
    <Entry name="WarmClothes">Warm clothes</Entry>
  </StringTable>
  <!-- Its toolbar button; the placement messages are the placement tool's: placeable, then not. -->
  <ToolbarDescription id="toolbar" iconSheet="Game/Icons/Icons.rsc:toolbarSheet" iconName="Tailor"
                      textTable=":texts" nameKey="Tailor" secondTextKey="Tailor" tooltipKey="TailorTip">
    <Message key="PlaceHere"/>
    <Message key="PlaceNot"/>
  </ToolbarDescription>
  <StringTable id="texts">
    <Entry name="Tailor">Tailor</Entry>
    <Entry name="TailorTip">Tailor: tailors sew the hides of hunted and butchered animals into clothes and warm clothes.</Entry>
    <Entry name="PlaceHere">Click to place the @0.</Entry>
    <Entry name="PlaceNot">The @0 cannot stand here.</Entry>
  </StringTable>
</Resources>
