<Resources>
  <!-- Made by tools/models/MakeModels.py: bridge pieces, walkable, along x and centred: the end piece and the spans over 1, 2, 4 and 8
       tiles (their picking meshes lift the ground where citizens walk). -->
  <Model id="end" file="Bridge.gltf" scene="end" picking="true" edges="true" mask="Material/Outline/Outline.rsc:mask" edge="Material/Outline/Outline.rsc:edge">
    <Skin><Material name="painted" instance="Models/Material/Materials.rsc:painted"/></Skin>
  </Model>
  <Model id="span1" file="Bridge.gltf" scene="span1" picking="true" edges="true" mask="Material/Outline/Outline.rsc:mask" edge="Material/Outline/Outline.rsc:edge">
    <Skin><Material name="painted" instance="Models/Material/Materials.rsc:painted"/></Skin>
  </Model>
  <Model id="span2" file="Bridge.gltf" scene="span2" picking="true" edges="true" mask="Material/Outline/Outline.rsc:mask" edge="Material/Outline/Outline.rsc:edge">
    <Skin><Material name="painted" instance="Models/Material/Materials.rsc:painted"/></Skin>
  </Model>
  <Model id="span4" file="Bridge.gltf" scene="span4" picking="true" edges="true" mask="Material/Outline/Outline.rsc:mask" edge="Material/Outline/Outline.rsc:edge">
    <Skin><Material name="painted" instance="Models/Material/Materials.rsc:painted"/></Skin>
  </Model>
  <Model id="span8" file="Bridge.gltf" scene="span8" picking="true" edges="true" mask="Material/Outline/Outline.rsc:mask" edge="Material/Outline/Outline.rsc:edge">
    <Skin><Material name="painted" instance="Models/Material/Materials.rsc:painted"/></Skin>
  </Model>
</Resources>
