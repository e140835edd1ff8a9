<Resources>
  <!-- The cemetery: an 8 x 6 fenced ground on flat land where the town buries its dead. Its model is
       Models/Building/Cemetery.rsc, whose "use" point lies before its front; its gate (":gate", the fence's gate of
       Models/Structure/Fence.rsc, 2 x 1) is the first piece of its composite, standing on the front border at
       columns 3 and 4. Placed, it lays out its plots in the second and fourth rows inside its border, four a row
       beside the aisle in line with the gate: eight graves. It is raised as a construction site: its ground cleared,
       8 logs and 12 stones brought and 16 steps of work by builders, showing its two construction stages before
       the finished cemetery. It employs nobody; its status icons are the buildings'. While it stands, each citizen who
       dies gets a tombstone (":tombstone") on a free plot of the nearest reachable cemetery, which stands 360 to 384
       months and then frees the plot; tombstones outlive the cemetery. The composite and the cemetery come before the
       state machine, so that the plots are laid out before a cemetery placed finished enters operating. -->
  <ComponentDescription updateGroup="2">
    <Description path=":clear"/>
    <Description path=":workplace"/>
    <Description path=":build"/>
    <Description path=":storage"/>
    <Description path=":work"/>
    <Description path=":map"/>
    <Description path="Game/Presentation/Ground.rsc:site"/>
    <Description path=":model"/>
    <Description path=":picking"/>
    <Description path=":interact"/>
    <Description path="Game/Icons/Icons.rsc:building"/>
    <Description path=":placed"/>
    <Description path=":toolbar"/>
    <Description path=":highlight"/>
    <Description path=":destroy"/>
    <Description path=":composite"/>
    <Description path=":cemetery"/>
    <Description path="Game/Presentation/Windows.rsc:cemetery"/>
    <Description path=":machine"/>
  </ComponentDescription>
  <ClearAreaDescription id="clear"/>
  <WorkPlaceDescription id="workplace"/>
  <BuildDescription id="build" steps="16">
    <Material good="Game/Goods/Goods.rsc:logs" amount="8"/>
    <Material good="Game/Goods/Goods.rsc:stone" amount="12"/>
  </BuildDescription>
  <!-- The materials brought to its construction site are kept in its storage. -->
  <StorageDescription id="storage"/>
  <WorkDescription id="work" defaultWorkers="0" minWorkers="0" maxWorkers="0"/>
  <MapDescription id="map" tileType="5" occupyOnAdd="true" showOnMinimap="true" minimapColour="0xFF5E7A4A"/>
  <CreatePlacedDescription id="placed" tileMask="0x4" width="8" height="6"/>
  <!-- The model's one set: the two construction stages, then the finished cemetery. -->
  <ModelDescription id="model" defaultMeshVariant="2">
    <ModelSet>
      <Mesh path="Models/Building/Cemetery.rsc:stage0"/>
      <Mesh path="Models/Building/Cemetery.rsc:stage1"/>
      <Mesh path="Models/Building/Cemetery.rsc:finished"/>
    </ModelSet>
  </ModelDescription>
  <PickingDescription id="picking">
    <ModelSet>
      <Variant mesh="Models/Building/Cemetery.rsc:stage0Picking"/>
      <Variant mesh="Models/Building/Cemetery.rsc:stage1Picking"/>
      <Variant mesh="Models/Building/Cemetery.rsc:finishedPicking"/>
    </ModelSet>
  </PickingDescription>
  <HighlightDescription id="highlight" outlineMaterial="Material/Outline/Outline.rsc:mask"
                        outlineMaterial2="Material/Outline/Outline.rsc:edge">
    <ModelSet>
      <Variant mesh="Models/Building/Cemetery.rsc:stage0Edges"/>
      <Variant mesh="Models/Building/Cemetery.rsc:stage1Edges"/>
      <Variant mesh="Models/Building/Cemetery.rsc:finishedEdges"/>
    </ModelSet>
  </HighlightDescription>
  <InteractDescription id="interact" pointList="Models/Building/Cemetery.rsc:finishedPoints"/>
  <!-- Its life cycle: once damaged it wears its model's charred skin (material list 1) and sinks no lower than its
       second construction stage; its ruin keeps its trodden ground. -->
  <DestroyDescription id="destroy" damagedMaterialSet="1" ruinDecalVariant="0" lowestDamageStage="1"/>
  <StateMachineDescription id="machine"/>
  <MultiObjectDescription id="composite"/>
  <CemeteryDescription id="cemetery" tombstone=":tombstone"/>

  <!-- The gate: a piece of the cemetery's composite that takes no tiles of its own. -->
  <ComponentDescription id="gate" updateGroup="4">
    <Description path=":gateMap"/>
    <Description path=":gateModel"/>
  </ComponentDescription>
  <MapDescription id="gateMap" noOccupancy="true" showOnMinimap="false"/>
  <ModelDescription id="gateModel" defaultMeshVariant="0">
    <ModelSet>
      <Mesh path="Models/Structure/Fence.rsc:gate"/>
    </ModelSet>
  </ModelDescription>

  <!-- A tombstone: one tile of light footprint on its plot, the stone of Models/Structure/Yard.rsc, standing 360
       months and up to 24 more. Tombstones tick with the slowest update group. -->
  <ComponentDescription id="tombstone" updateGroup="4">
    <Description path=":stoneMap"/>
    <Description path=":stoneModel"/>
    <Description path=":stoneLifetime"/>
  </ComponentDescription>
  <MapDescription id="stoneMap" tileType="3" occupyOnAdd="true" showOnMinimap="false"/>
  <ModelDescription id="stoneModel" defaultMeshVariant="0">
    <ModelSet>
      <Mesh path="Models/Structure/Yard.rsc:tombstone"/>
    </ModelSet>
  </ModelDescription>
  <TombstoneDescription id="stoneLifetime" lifetimeBase="360" lifetimeRandom="24"/>
  <!-- Its toolbar button; the placement messages are the placement tool's: placeable, then not. -->
  <ToolbarDescription id="toolbar" iconSheet="Game/Icons/Icons.rsc:toolbarSheet" iconName="Cemetery"
                      textTable=":texts" nameKey="Cemetery" secondTextKey="Cemetery" tooltipKey="CemeteryTip">
    <Message key="PlaceHere"/>
    <Message key="PlaceNot"/>
  </ToolbarDescription>
  <StringTable id="texts">
    <Entry name="Cemetery">Cemetery</Entry>
    <Entry name="CemeteryTip">Cemetery: eight graves where the town buries its dead.</Entry>
    <Entry name="PlaceHere">Click to place the @0.</Entry>
    <Entry name="PlaceNot">The @0 cannot stand here.</Entry>
  </StringTable>
</Resources>
