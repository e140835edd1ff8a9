<Resources>
  <!-- Made by tools/models/MakeModels.py: a crop of a field tile in its growth stages stage0 to stage3. -->
  <Model id="stage0" file="Crop.gltf" scene="stage0" picking="true">
    <Skin><Material name="painted" instance="Models/Material/Materials.rsc:painted"/></Skin>
  </Model>
  <Model id="stage1" file="Crop.gltf" scene="stage1" picking="true">
    <Skin><Material name="painted" instance="Models/Material/Materials.rsc:painted"/></Skin>
  </Model>
  <Model id="stage2" file="Crop.gltf" scene="stage2" picking="true">
    <Skin><Material name="painted" instance="Models/Material/Materials.rsc:painted"/></Skin>
  </Model>
  <Model id="stage3" file="Crop.gltf" scene="stage3" picking="true">
    <Skin><Material name="painted" instance="Models/Material/Materials.rsc:painted"/></Skin>
  </Model>
</Resources>
