<Resources>
  <!-- Made by tools/models/MakeModels.py: the citizens, male (model set 0) and female (set 1), with their animations 0 idle, 1 walk, 2 and 3
       walks with tools, 4 carrying, 5 cart, 6 bend, 7 straighten, 8 work and 9 to 19 work with held
       item 0 to 10; the node "tool" holds the held items item0 to item10 (road tool, knife, axe, hoe,
       hammer, rod, bucket, saw, pick, cart, loaded cart). Walking steps, axe strokes and hammer blows
       sound through the events of data/Audio/Effect. -->
  <Model id="male" file="Male.gltf" animations="true" picking="true">
    <Skin><Material name="paintedSkinned" instance="Models/Material/Materials.rsc:paintedSkinned"/></Skin>
    <Event name="footstep" event="Audio/Effect/Footstep.rsc:event"/>
    <Event name="axe" event="Audio/Effect/Axe.rsc:event"/>
    <Event name="hammer" event="Audio/Effect/Hammer.rsc:event"/>
  </Model>
  <Model id="female" file="Female.gltf" animations="true" picking="true">
    <Skin><Material name="paintedSkinned" instance="Models/Material/Materials.rsc:paintedSkinned"/></Skin>
    <Event name="footstep" event="Audio/Effect/Footstep.rsc:event"/>
    <Event name="axe" event="Audio/Effect/Axe.rsc:event"/>
    <Event name="hammer" event="Audio/Effect/Hammer.rsc:event"/>
  </Model>
  <Model id="item0" file="HeldItems.gltf" scene="item0">
    <Skin><Material name="painted" instance="Models/Material/Materials.rsc:painted"/></Skin>
  </Model>
  <Model id="item1" file="HeldItems.gltf" scene="item1">
    <Skin><Material name="painted" instance="Models/Material/Materials.rsc:painted"/></Skin>
  </Model>
  <Model id="item2" file="HeldItems.gltf" scene="item2">
    <Skin><Material name="painted" instance="Models/Material/Materials.rsc:painted"/></Skin>
  </Model>
  <Model id="item3" file="HeldItems.gltf" scene="item3">
    <Skin><Material name="painted" instance="Models/Material/Materials.rsc:painted"/></Skin>
  </Model>
  <Model id="item4" file="HeldItems.gltf" scene="item4">
    <Skin><Material name="painted" instance="Models/Material/Materials.rsc:painted"/></Skin>
  </Model>
  <Model id="item5" file="HeldItems.gltf" scene="item5">
    <Skin><Material name="painted" instance="Models/Material/Materials.rsc:painted"/></Skin>
  </Model>
  <Model id="item6" file="HeldItems.gltf" scene="item6">
    <Skin><Material name="painted" instance="Models/Material/Materials.rsc:painted"/></Skin>
  </Model>
  <Model id="item7" file="HeldItems.gltf" scene="item7">
    <Skin><Material name="painted" instance="Models/Material/Materials.rsc:painted"/></Skin>
  </Model>
  <Model id="item8" file="HeldItems.gltf" scene="item8">
    <Skin><Material name="painted" instance="Models/Material/Materials.rsc:painted"/></Skin>
  </Model>
  <Model id="item9" file="HeldItems.gltf" scene="item9">
    <Skin><Material name="painted" instance="Models/Material/Materials.rsc:painted"/></Skin>
  </Model>
  <Model id="item10" file="HeldItems.gltf" scene="item10">
    <Skin><Material name="painted" instance="Models/Material/Materials.rsc:painted"/></Skin>
  </Model>
</Resources>
