<Resources>
  <!-- The storage yard: a fenced 3 x 3 yard of walkable ground where goods are kept, placed on flat ground. Its
       model is the finished yard of Models/Building/StorageYard.rsc; its status icons, outline and toolbar
       button are those of Game/Presentation/StorageYard.rsc. Its ground is trodden earth (the decal of
       Material/Terrain/Decal.rsc:yard); it holds 90 units of any good, shown as piles on its nine tiles; built on a
       slope it levels its ground to the plate of Models/Building/Terrace.rsc. -->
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
  <StorageDescription id="storage" capacity="90" acceptedMask="0xFFFFFFFF" setUpOnEntry="true"/>
  <StorageDisplayDescription id="display"/>
  <!-- Once built, a yard on a slope levels its ground to its base where flat ground, its own footprint and land
       (types 2, 4 and 10) meet. -->
  <TerraformDescription id="terraform" fillMesh="Models/Building/Terrace.rsc:yardPicking" fillTileTypes="0x414"
                        digMesh="Models/Building/Terrace.rsc:yardPicking" digTileTypes="0x414"/>
</Resources>
