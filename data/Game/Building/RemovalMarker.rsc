<Resources>
  <!-- The removal marker: a small flag (Models/Structure/Marker.rsc) the removal tools put on a tile whose natural
       resource or finished road is to go. It claims its tile (its zone makes it the tile's blocking entity, so the
       tile is not marked twice) without taking it over, offers the clearing of its tile to one laborer and goes once
       the tile is clear. It may stand on any land a natural resource grows on (types 2, 3, 4, 5 and 10). -->
  <ComponentDescription updateGroup="2">
    <Description path=":clear"/>
    <Description path=":cleared"/>
    <Description path=":work"/>
    <Description path=":map"/>
    <Description path=":zone"/>
    <Description path=":model"/>
    <Description path=":drag"/>
    <Description path=":machine"/>
  </ComponentDescription>
  <ClearAreaDescription id="clear" clearResources="true" clearGround="true" pickUpPiles="false" levelGround="false"/>
  <ClearResourceDescription id="cleared"/>
  <WorkDescription id="work" defaultWorkers="1" minWorkers="1" maxWorkers="1"/>
  <MapDescription id="map" occupyOnAdd="false"/>
  <ZoneDescription id="zone"/>
  <ModelDescription id="model" defaultMeshVariant="0">
    <ModelSet>
      <Mesh path="Models/Structure/Marker.rsc:flag"/>
    </ModelSet>
  </ModelDescription>
  <CreateDragDescription id="drag" tileMask="0x43C"/>
  <StateMachineDescription id="machine"/>
</Resources>
