<Resources>
  <!-- Made by tools/models/MakeModels.py: the removal marker: a small flag on a pole over the tile to be cleared. -->
  <Model id="flag" file="Marker.gltf" scene="flag" picking="true">
    <Skin><Material name="painted" instance="Models/Material/Materials.rsc:painted"/></Skin>
  </Model>
</Resources>
