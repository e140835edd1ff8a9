<ExternalList>
  <!-- The terrains the new-game dialog offers. A terrain generator names its ground and water materials by path and
       finds them only when they are loaded already: they are listed first, so that they are loaded before the
       generator that names them and stay loaded with the list. -->
  <Resource path="Material/Terrain/Ground.rsc"/>
  <Resource path="Material/Terrain/River.rsc"/>
  <Resource path="Material/Terrain/Lake.rsc"/>
  <Resource path="Game/Terrain/RiverValley.rsc"/>
</ExternalList>
