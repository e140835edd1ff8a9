<Resources>
  <!-- Made by tools/models/MakeModels.py: the Garden: construction stages stage0 to stage1, the finished mesh, a damaged one and a ruin, each with
       its outline; its points "use", "build" and "create" in the point lists of the first 4. -->
  <Model id="stage0" file="Garden.gltf" scene="stage0" picking="true" points="true" edges="true" mask="Material/Outline/Outline.rsc:mask" edge="Material/Outline/Outline.rsc:edge">
    <Skin><Material name="painted" instance="Models/Material/Materials.rsc:painted"/></Skin>
    <Skin><Material name="painted" instance="Models/Material/Materials.rsc:charredPainted"/></Skin>
  </Model>
  <Model id="stage1" file="Garden.gltf" scene="stage1" picking="true" points="true" edges="true" mask="Material/Outline/Outline.rsc:mask" edge="Material/Outline/Outline.rsc:edge">
    <Skin><Material name="painted" instance="Models/Material/Materials.rsc:painted"/></Skin>
    <Skin><Material name="painted" instance="Models/Material/Materials.rsc:charredPainted"/></Skin>
  </Model>
  <Model id="finished" file="Garden.gltf" scene="finished" picking="true" points="true" edges="true" mask="Material/Outline/Outline.rsc:mask" edge="Material/Outline/Outline.rsc:edge">
    <Skin><Material name="painted" instance="Models/Material/Materials.rsc:painted"/></Skin>
    <Skin><Material name="painted" instance="Models/Material/Materials.rsc:charredPainted"/></Skin>
  </Model>
  <Model id="damaged" file="Garden.gltf" scene="damaged" picking="true" points="true" edges="true" mask="Material/Outline/Outline.rsc:mask" edge="Material/Outline/Outline.rsc:edge">
    <Skin><Material name="painted" instance="Models/Material/Materials.rsc:painted"/></Skin>
    <Skin><Material name="painted" instance="Models/Material/Materials.rsc:charredPainted"/></Skin>
  </Model>
  <Model id="ruin" file="Garden.gltf" scene="ruin" picking="true" edges="true" mask="Material/Outline/Outline.rsc:mask" edge="Material/Outline/Outline.rsc:edge">
    <Skin><Material name="painted" instance="Models/Material/Materials.rsc:painted"/></Skin>
    <Skin><Material name="painted" instance="Models/Material/Materials.rsc:charredPainted"/></Skin>
  </Model>
</Resources>
