<Resources>
  <!-- Made by tools/models/MakeModels.py: the gate and the fence pieces of the fenced tool: a post, a rail over a tile and a corner. -->
  <Model id="gate" file="Fence.gltf" scene="gate" picking="true">
    <Skin><Material name="painted" instance="Models/Material/Materials.rsc:painted"/></Skin>
  </Model>
  <Model id="post" file="Fence.gltf" scene="post" picking="true">
    <Skin><Material name="painted" instance="Models/Material/Materials.rsc:painted"/></Skin>
  </Model>
  <Model id="rail" file="Fence.gltf" scene="rail" picking="true">
    <Skin><Material name="painted" instance="Models/Material/Materials.rsc:painted"/></Skin>
  </Model>
  <Model id="corner" file="Fence.gltf" scene="corner" picking="true">
    <Skin><Material name="painted" instance="Models/Material/Materials.rsc:painted"/></Skin>
  </Model>
</Resources>
