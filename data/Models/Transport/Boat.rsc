<Resources>
  <!-- Made by tools/models/MakeModels.py: the trader's boat with animations 0 docked, 1 sailing, 2 docking and 3 leaving the dock. -->
  <Model id="boat" file="Boat.gltf" animations="true" picking="true">
    <Skin><Material name="painted" instance="Models/Material/Materials.rsc:painted"/></Skin>
  </Model>
</Resources>
