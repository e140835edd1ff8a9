<Resources>
  <!-- Made by tools/models/MakeModels.py: the gate and the fence pieces of the fenced tool: a post, a rail over a tile, a corner, and
       centred rails over one and over two tiles. -->
  <Model id="gate" file="Fence.gltf" scene="gate" picking="true" edges="true" mask="Material/Outline/Outline.rsc:mask" edge="Material/Outline/Outline.rsc:edge">
    <Skin><Material name="painted" instance="Models/Material/Materials.rsc:painted"/></Skin>
  </Model>
  <Model id="post" file="Fence.gltf" scene="post" picking="true" edges="true" mask="Material/Outline/Outline.rsc:mask" edge="Material/Outline/Outline.rsc:edge">
    <Skin><Material name="painted" instance="Models/Material/Materials.rsc:painted"/></Skin>
  </Model>
  <Model id="rail" file="Fence.gltf" scene="rail" picking="true" edges="true" mask="Material/Outline/Outline.rsc:mask" edge="Material/Outline/Outline.rsc:edge">
    <Skin><Material name="painted" instance="Models/Material/Materials.rsc:painted"/></Skin>
  </Model>
  <Model id="corner" file="Fence.gltf" scene="corner" picking="true" edges="true" mask="Material/Outline/Outline.rsc:mask" edge="Material/Outline/Outline.rsc:edge">
    <Skin><Material name="painted" instance="Models/Material/Materials.rsc:painted"/></Skin>
  </Model>
  <Model id="single" file="Fence.gltf" scene="single" picking="true" edges="true" mask="Material/Outline/Outline.rsc:mask" edge="Material/Outline/Outline.rsc:edge">
    <Skin><Material name="painted" instance="Models/Material/Materials.rsc:painted"/></Skin>
  </Model>
  <Model id="double" file="Fence.gltf" scene="double" picking="true" edges="true" mask="Material/Outline/Outline.rsc:mask" edge="Material/Outline/Outline.rsc:edge">
    <Skin><Material name="painted" instance="Models/Material/Materials.rsc:painted"/></Skin>
  </Model>
</Resources>
