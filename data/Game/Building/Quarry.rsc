<Resources>
  <!-- The quarry: a 4 x 4 stone pit on flat ground where two quarry workers cut stone out of the ground. Its model is
       Models/Building/Quarry.rsc; its points are its own (below): two "use" points before its front where the
       workers cut, two "build" points at the sides and two "create" points behind it where the stone is piled. It is
       raised as a construction site: its ground cleared, 12 logs brought and 20 steps of work by builders, showing
       its two construction stages before the finished quarry. Its workers work three steps of 4 s with the pick
       (held item 8, animation 17) for each unit of stone, which they or the laborers carry from the create points to
       the town's storage; the quarry gives 1000 units in all. When it is finished the ground under the plate of
       Models/Structure/QuarryPit.rsc:pitPicking is dug down to the height -1.5, and with each step the pit deepens
       towards the height -7 as the stone given approaches its 1000, its ground decal (bare earth) laid again over
       the pit; footprint tiles grown too steep stay closed. Its storage takes nothing in and any other good lying
       in it is carried out. Its tracker keeps the stone it gave this year and the last. Its status icons are the
       buildings' (Game/Icons/Icons.rsc:building): 2 while the town's stone is at its limit. The producer is the
       kind's last controller, so that its states follow operating. -->
  <ComponentDescription updateGroup="2">
    <Description path=":clear"/>
    <Description path=":workplace"/>
    <Description path=":build"/>
    <Description path=":work"/>
    <Description path=":storage"/>
    <Description path=":map"/>
    <Description path=":model"/>
    <Description path=":picking"/>
    <Description path=":interact"/>
    <Description path="Game/Icons/Icons.rsc:building"/>
    <Description path=":placed"/>
    <Description path=":toolbar"/>
    <Description path=":highlight"/>
    <Description path=":decal"/>
    <Description path=":quarry"/>
    <Description path=":tracker"/>
    <Description path=":destroy"/>
    <Description path=":machine"/>
    <Description path="Game/Presentation/Windows.rsc:production"/>
    <Description path=":produce"/>
  </ComponentDescription>
  <ClearAreaDescription id="clear"/>
  <WorkPlaceDescription id="workplace" profession="Game/Profession/Profession.rsc:quarryworker"/>
  <BuildDescription id="build" steps="20">
    <Material good="Game/Goods/Goods.rsc:logs" amount="12"/>
  </BuildDescription>
  <WorkDescription id="work" defaultWorkers="2" minWorkers="0" maxWorkers="2"/>
  <StorageDescription id="storage" capacity="100" acceptedMask="0"/>
  <MapDescription id="map" tileType="5" occupyOnAdd="true" showOnMinimap="true" minimapColour="0xFF8A8A84"/>
  <CreatePlacedDescription id="placed" tileMask="0x4" width="4" height="4"/>
  <!-- The model's one set: the two construction stages, then the finished quarry. -->
  <ModelDescription id="model" defaultMeshVariant="2">
    <ModelSet>
      <Mesh path="Models/Building/Quarry.rsc:stage0"/>
      <Mesh path="Models/Building/Quarry.rsc:stage1"/>
      <Mesh path="Models/Building/Quarry.rsc:finished"/>
    </ModelSet>
  </ModelDescription>
  <PickingDescription id="picking">
    <ModelSet>
      <Variant mesh="Models/Building/Quarry.rsc:stage0Picking"/>
      <Variant mesh="Models/Building/Quarry.rsc:stage1Picking"/>
      <Variant mesh="Models/Building/Quarry.rsc:finishedPicking"/>
    </ModelSet>
  </PickingDescription>
  <HighlightDescription id="highlight" outlineMaterial="Material/Outline/Outline.rsc:mask"
                        outlineMaterial2="Material/Outline/Outline.rsc:edge">
    <ModelSet>
      <Variant mesh="Models/Building/Quarry.rsc:stage0Edges"/>
      <Variant mesh="Models/Building/Quarry.rsc:stage1Edges"/>
      <Variant mesh="Models/Building/Quarry.rsc:finishedEdges"/>
    </ModelSet>
  </HighlightDescription>
  <DecalDescription id="decal">
    <Material path="Material/Terrain/Decal.rsc:scorched"/>
  </DecalDescription>
  <QuarryDescription id="quarry" pitMesh="Models/Structure/QuarryPit.rsc:pitPicking" startDepth="-1.5"
                     finalDepth="-7"/>
  <TrackerDescription id="tracker"/>
  <!-- Its life cycle: once damaged it wears its model's charred skin (material list 1) and sinks no lower than
       its second construction stage; its ruin keeps the bare earth. -->
  <DestroyDescription id="destroy" damagedMaterialSet="1" ruinDecalVariant="0" lowestDamageStage="1"/>
  <StateMachineDescription id="machine"/>
  <!-- The points, in the model's space (its origin at the footprint's middle, +y its front), each on a tile's
       middle outside the footprint: the use points on the two middle tiles before the front, facing it; the build
       points at the sides, facing the quarry; the create points behind its two outer tiles. -->
  <InteractDescription id="interact" pointList=":points"/>
  <PointList id="points" meshName="Quarry">
    <Point name="use" position="-0.5 2.5 0" yaw="180"/>
    <Point name="use" position="0.5 2.5 0" yaw="180"/>
    <Point name="build" position="-2.5 0.5 0" yaw="-90"/>
    <Point name="build" position="2.5 0.5 0" yaw="90"/>
    <Point name="create" position="-1.5 -2.5 0" yaw="0"/>
    <Point name="create" position="1.5 -2.5 0" yaw="0"/>
  </PointList>
  <!-- One product: a unit of stone (resource class stone) out of the ground in three steps of 4 s, each step
       telling the pit to deepen; 1000 in all. -->
  <ConsumeProduceDescription id="produce" productNames=":products" stepsPerProduct="3" stepDuration="4"
                             workAnimation="8" taskType="QuarryComponent" maximumProducts="1000">
    <Product output="Game/Goods/Goods.rsc:stone" outputClass="stone" name="Stone"/>
  </ConsumeProduceDescription>
  <StringTable id="products">
    <Entry name="Stone">Stone</Entry>
  </StringTable>
  <!-- Its toolbar button; the placement messages are the placement tool's: placeable, then not. -->
  <ToolbarDescription id="toolbar" iconSheet="Game/Icons/Icons.rsc:toolbarSheet" iconName="Quarry"
                      textTable=":texts" nameKey="Quarry" secondTextKey="Quarry" tooltipKey="QuarryTip">
    <Message key="PlaceHere"/>
    <Message key="PlaceNot"/>
  </ToolbarDescription>
  <StringTable id="texts">
    <Entry name="Quarry">Quarry</Entry>
    <Entry name="QuarryTip">Quarry: quarry workers cut stone out of the ground, 1000 units in all.</Entry>
    <Entry name="PlaceHere">Click to place the @0.</Entry>
    <Entry name="PlaceNot">The @0 cannot stand here.</Entry>
  </StringTable>
</Resources>
