<Resources>
  <!-- The storage yard: a fenced 3 x 3 yard of walkable ground where goods are kept, placed on flat ground. Its
       model is Models/Building/StorageYard.rsc (two construction stages, then the finished yard); its outline and
       toolbar button are those of Game/Presentation/StorageYard.rsc, its status icons the buildings'. Its ground is trodden earth (the decal of
       Material/Terrain/Decal.rsc:yard); it holds 400 units of any good, shown as piles on its nine tiles; built on a
       slope it levels its ground to the plate of Models/Building/Terrace.rsc. It is one of the town's storage
       locations from the moment it is finished, taking any good its storage takes; citizens hand goods over at the
       middle tile of each of its sides. It is raised as a construction site: its ground cleared, 12 logs and 4 stones
       brought and 16 steps of work by builders at its two corner build points, showing the yard's two construction
       stages before the finished yard; the yard a new game starts with is placed finished at no cost. It employs
       nobody. -->
  <ComponentDescription updateGroup="2">
    <Description path=":absorb"/>
    <Description path=":clear"/>
    <Description path=":workplace"/>
    <Description path=":build"/>
    <Description path=":work"/>
    <Description path=":storage"/>
    <Description path=":map"/>
    <Description path=":model"/>
    <Description path=":picking"/>
    <Description path=":interact"/>
    <Description path="Game/Presentation/Fire.rsc:particles"/>
    <Description path="Game/Presentation/Fire.rsc:sound"/>
    <Description path="Game/Presentation/Fire.rsc:fire"/>
    <Description path="Game/Icons/Icons.rsc:building"/>
    <Description path=":placed"/>
    <Description path="Game/Presentation/StorageYard.rsc:highlight"/>
    <Description path="Game/Presentation/StorageYard.rsc:toolbar"/>
    <Description path=":decal"/>
    <Description path=":display"/>
    <Description path=":terraform"/>
    <Description path=":location"/>
    <Description path=":destroy"/>
    <Description path="Game/Presentation/Windows.rsc:storage"/>
    <Description path=":machine"/>
  </ComponentDescription>
  <!-- The construction: trees and stones on the footprint removed, piles picked up and the ground levelled first;
       then the materials and the steps. -->
  <ClearAreaDescription id="clear"/>
  <!-- Piles lying on the footprint while its ground is cleared go straight into the yard's storage, each whole pile
       that fits; the yard's first controller, whose tick passes the state on to the clearing's. -->
  <AbsorbResourceDescription id="absorb"/>
  <WorkPlaceDescription id="workplace" profession="Game/Profession/Profession.rsc:laborer"/>
  <BuildDescription id="build" steps="16">
    <Material good="Game/Goods/Goods.rsc:logs" amount="12"/>
    <Material good="Game/Goods/Goods.rsc:stone" amount="4"/>
  </BuildDescription>
  <WorkDescription id="work" defaultWorkers="0" minWorkers="0" maxWorkers="0"/>
  <!-- The model's one set: the two construction stages, then the finished yard. -->
  <ModelDescription id="model" defaultMeshVariant="2">
    <ModelSet>
      <Mesh path="Models/Building/StorageYard.rsc:stage0"/>
      <Mesh path="Models/Building/StorageYard.rsc:stage1"/>
      <Mesh path="Models/Building/StorageYard.rsc:finished"/>
    </ModelSet>
  </ModelDescription>
  <PickingDescription id="picking">
    <ModelSet>
      <Variant mesh="Models/Building/StorageYard.rsc:stage0Picking"/>
      <Variant mesh="Models/Building/StorageYard.rsc:stage1Picking"/>
      <Variant mesh="Models/Building/StorageYard.rsc:finishedPicking"/>
    </ModelSet>
  </PickingDescription>
  <MapDescription id="map" tileType="4" occupyOnAdd="true" showOnMinimap="true" minimapColour="0xFF8C6A3C"/>
  <CreatePlacedDescription id="placed" tileMask="0x4" width="3" height="3" entranceAngle="-1"/>
  <DecalDescription id="decal">
    <Material path="Material/Terrain/Decal.rsc:yard"/>
    <Material path="Material/Terrain/Decal.rsc:scorched"/>
  </DecalDescription>
  <StorageDescription id="storage" capacity="400" acceptedMask="0xFFFFFFFF" setUpOnEntry="true"/>
  <StorageDisplayDescription id="display"/>
  <StorageLocationDescription id="location"/>
  <!-- Its life cycle: once damaged it wears its model's charred skin (material list 1) and may sink to its first
       construction stage; a ruined yard's ground is scorched earth (decal material 1). -->
  <DestroyDescription id="destroy" damagedMaterialSet="1" ruinDecalVariant="1" lowestDamageStage="0"/>
  <StateMachineDescription id="machine"/>
  <!-- The use points, in the model's space (its origin at the yard's centre, +y its front): the middle tile of each
       side, facing the centre; the build points: two opposite corner tiles, facing the centre. -->
  <InteractDescription id="interact" pointList=":points"/>
  <PointList id="points" meshName="StorageYard">
    <Point name="use" position="0 -1 0" yaw="0"/>
    <Point name="use" position="1 0 0" yaw="90"/>
    <Point name="use" position="0 1 0" yaw="180"/>
    <Point name="use" position="-1 0 0" yaw="-90"/>
    <Point name="build" position="-1 -1 0" yaw="-45"/>
    <Point name="build" position="1 1 0" yaw="135"/>
  </PointList>
  <!-- Once built, a yard on a slope levels its ground to its base where flat ground, its own footprint and land
       (types 2, 4 and 10) meet. -->
  <TerraformDescription id="terraform" fillMesh="Models/Building/Terrace.rsc:yardPicking" fillTileTypes="0x414"
                        digMesh="Models/Building/Terrace.rsc:yardPicking" digTileTypes="0x414"/>
</Resources>
