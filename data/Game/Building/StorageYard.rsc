<Resources>
  <!-- The storage yard: a fenced 3 x 3 yard of walkable ground where goods are kept, placed on flat ground. Its
       model is the finished yard of Models/Building/StorageYard.rsc; its status icons, outline and toolbar
       button are those of Game/Presentation/StorageYard.rsc. -->
  <ComponentDescription updateGroup="2">
    <Description path=":model"/>
    <Description path=":map"/>
    <Description path=":placed"/>
    <Description path="Game/Icons/Icons.rsc:building"/>
    <Description path="Game/Presentation/StorageYard.rsc:highlight"/>
    <Description path="Game/Presentation/StorageYard.rsc:toolbar"/>
  </ComponentDescription>
  <ModelDescription id="model">
    <ModelSet>
      <Mesh path="Models/Building/StorageYard.rsc:finished"/>
    </ModelSet>
  </ModelDescription>
  <MapDescription id="map" tileType="4" occupyOnAdd="true" showOnMinimap="true" minimapColour="0xFF8C6A3C"/>
  <CreatePlacedDescription id="placed" tileMask="0x4" width="3" height="3" entranceAngle="-1"/>
</Resources>
