<Resources>
  <!-- Made by tools/models/MakeModels.py: the Camp: construction stages stage0 to stage0, the finished mesh, a damaged one, each with
       its outline; its points "use", "build" and "create" in the point lists of the first 3. -->
  <Model id="stage0" file="Camp.gltf" scene="stage0" picking="true" points="true" edges="true" mask="Material/Outline/Outline.rsc:mask" edge="Material/Outline/Outline.rsc:edge">
    <Skin><Material name="painted" instance="Models/Material/Materials.rsc:painted"/></Skin>
    <Skin><Material name="painted" instance="Models/Material/Materials.rsc:charredPainted"/></Skin>
  </Model>
  <Model id="finished" file="Camp.gltf" scene="finished" picking="true" points="true" edges="true" mask="Material/Outline/Outline.rsc:mask" edge="Material/Outline/Outline.rsc:edge">
    <Skin><Material name="painted" instance="Models/Material/Materials.rsc:painted"/></Skin>
    <Skin><Material name="painted" instance="Models/Material/Materials.rsc:charredPainted"/></Skin>
  </Model>
  <Model id="damaged" file="Camp.gltf" scene="damaged" picking="true" points="true" edges="true" mask="Material/Outline/Outline.rsc:mask" edge="Material/Outline/Outline.rsc:edge">
    <Skin><Material name="painted" instance="Models/Material/Materials.rsc:painted"/></Skin>
    <Skin><Material name="painted" instance="Models/Material/Materials.rsc:charredPainted"/></Skin>
  </Model>
</Resources>
