<Resources>
  <!-- Made by tools/models/MakeModels.py: wild game (deer), a herd animal (sheep) and livestock (cow, pig), each with the animations
       0 walk, 1 stand, 2 graze, 3 look around (1 to 3 idle), 4 run and 5 die; walking and running
       carry the animal forward (their root speed). The cow's female (cowFemale: no horns, an udder)
       has the cow's nodes and is moved by its animations. -->
  <Model id="deer" file="Deer.gltf" animations="true" picking="true">
    <Skin><Material name="painted" instance="Models/Material/Materials.rsc:painted"/></Skin>
  </Model>
  <Model id="sheep" file="Sheep.gltf" animations="true" picking="true">
    <Skin><Material name="painted" instance="Models/Material/Materials.rsc:painted"/></Skin>
  </Model>
  <Model id="cow" file="Cow.gltf" animations="true" picking="true">
    <Skin><Material name="painted" instance="Models/Material/Materials.rsc:painted"/></Skin>
  </Model>
  <Model id="cowFemale" file="CowFemale.gltf" picking="true">
    <Skin><Material name="painted" instance="Models/Material/Materials.rsc:painted"/></Skin>
  </Model>
  <Model id="pig" file="Pig.gltf" animations="true" picking="true">
    <Skin><Material name="painted" instance="Models/Material/Materials.rsc:painted"/></Skin>
  </Model>
</Resources>
