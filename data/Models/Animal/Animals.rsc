<Resources>
  <!-- Made by tools/models/MakeModels.py: wild game (deer), a herd animal (sheep) and livestock (cow, pig), each with the animations
       0 idle, 1 walk, 2 run, 3 graze and 4 die. -->
  <Model id="deer" file="Deer.gltf" animations="true" picking="true">
    <Skin><Material name="painted" instance="Models/Material/Materials.rsc:painted"/></Skin>
  </Model>
  <Model id="sheep" file="Sheep.gltf" animations="true" picking="true">
    <Skin><Material name="painted" instance="Models/Material/Materials.rsc:painted"/></Skin>
  </Model>
  <Model id="cow" file="Cow.gltf" animations="true" picking="true">
    <Skin><Material name="painted" instance="Models/Material/Materials.rsc:painted"/></Skin>
  </Model>
  <Model id="pig" file="Pig.gltf" animations="true" picking="true">
    <Skin><Material name="painted" instance="Models/Material/Materials.rsc:painted"/></Skin>
  </Model>
</Resources>
