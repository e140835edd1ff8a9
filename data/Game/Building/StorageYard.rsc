<Resources>
  <!-- The storage yard: a fenced 3 x 3 yard of walkable ground where goods are kept, placed on flat ground. Its
       model is the finished yard of Models/Building/StorageYard.rsc; its status icons, outline and toolbar
       button are those of Game/Presentation/StorageYard.rsc. Its ground is trodden earth (the decal of
       Material/Terrain/Decal.rsc:yard); it holds 400 units of any good, shown as piles on its nine tiles; built on a
       slope it levels its ground to the plate of Models/Building/Terrace.rsc. It is one of the town's storage
       locations from the moment it stands, taking any good its storage takes; citizens hand goods over at the
       middle tile of each of its sides. -->
  <ComponentDescription updateGroup="2">
    <Description path=":model"/>
    <Description path=":map"/>
    <Description path=":placed"/>
    <Description path="Game/Icons/Icons.rsc:building"/>
    <Description path="Game/Presentation/StorageYard.rsc:highlight"/>
    <Description path="Game/Presentation/StorageYard.rsc:toolbar"/>
    <Description path=":decal"/>
    <Description path=":storage"/>
    <Description path=":display"/>
    <Description path=":terraform"/>
    <Description path=":interact"/>
    <Description path=":location"/>
    <Description path=":machine"/>
  </ComponentDescription>
  <ModelDescription id="model">
    <ModelSet>
      <Mesh path="Models/Building/StorageYard.rsc:finished"/>
    </ModelSet>
  </ModelDescription>
  <MapDescription id="map" tileType="4" occupyOnAdd="true" showOnMinimap="true" minimapColour="0xFF8C6A3C"/>
  <CreatePlacedDescription id="placed" tileMask="0x4" width="3" height="3" entranceAngle="-1"/>
  <DecalDescription id="decal">
    <Material path="Material/Terrain/Decal.rsc:yard"/>
  </DecalDescription>
  <StorageDescription id="storage" capacity="400" acceptedMask="0xFFFFFFFF" setUpOnEntry="true"/>
  <StorageDisplayDescription id="display"/>
  <StorageLocationDescription id="location"/>
  <StateMachineDescription id="machine"/>
  <!-- The use points, in the model's space (its origin at the yard's centre, +y its front): the middle tile of each
       side, facing the centre. -->
  <InteractDescription id="interact" pointList=":points"/>
  <PointList id="points" meshName="StorageYard">
    <Point name="use" position="0 -1 0" yaw="0"/>
    <Point name="use" position="1 0 0" yaw="90"/>
    <Point name="use" position="0 1 0" yaw="180"/>
    <Point name="use" position="-1 0 0" yaw="-90"/>
  </PointList>
  <!-- Once built, a yard on a slope levels its ground to its base where flat ground, its own footprint and land
       (types 2, 4 and 10) meet. -->
  <TerraformDescription id="terraform" fillMesh="Models/Building/Terrace.rsc:yardPicking" fillTileTypes="0x414"
                        digMesh="Models/Building/Terrace.rsc:yardPicking" digTileTypes="0x414"/>
</Resources>
