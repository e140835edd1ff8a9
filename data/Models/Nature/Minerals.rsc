<Resources>
  <!-- Made by tools/models/MakeModels.py: the rock, the iron deposit and the herb. -->
  <Model id="rock" file="Minerals.gltf" scene="rock" picking="true">
    <Skin><Material name="painted" instance="Models/Material/Materials.rsc:painted"/></Skin>
  </Model>
  <Model id="iron" file="Minerals.gltf" scene="iron" picking="true">
    <Skin><Material name="painted" instance="Models/Material/Materials.rsc:painted"/></Skin>
  </Model>
  <Model id="herb" file="Minerals.gltf" scene="herb" picking="true">
    <Skin><Material name="painted" instance="Models/Material/Materials.rsc:painted"/></Skin>
  </Model>
</Resources>
