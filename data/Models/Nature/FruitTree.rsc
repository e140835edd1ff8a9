<Resources>
  <!-- Made by tools/models/MakeModels.py: the fruittree: growth stages stage0 to stage3, each with the fall (animation 0), the
       fallen trunk lying (animation 1) and the toppling of a tree that dies (animation 2). -->
  <Model id="stage0" file="FruitTree.gltf" scene="stage0" animations="true" picking="true">
    <Skin><Material name="painted" instance="Models/Material/Materials.rsc:painted"/></Skin>
  </Model>
  <Model id="stage1" file="FruitTree.gltf" scene="stage1" animations="true" picking="true">
    <Skin><Material name="painted" instance="Models/Material/Materials.rsc:painted"/></Skin>
  </Model>
  <Model id="stage2" file="FruitTree.gltf" scene="stage2" animations="true" picking="true">
    <Skin><Material name="painted" instance="Models/Material/Materials.rsc:painted"/></Skin>
  </Model>
  <Model id="stage3" file="FruitTree.gltf" scene="stage3" animations="true" picking="true">
    <Skin><Material name="painted" instance="Models/Material/Materials.rsc:painted"/></Skin>
  </Model>
</Resources>
