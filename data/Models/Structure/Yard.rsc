<Resources>
  <!-- Made by tools/models/MakeModels.py: the tombstone and the quarry pit. -->
  <Model id="tombstone" file="Yard.gltf" scene="tombstone" picking="true" points="true">
    <Skin><Material name="painted" instance="Models/Material/Materials.rsc:painted"/></Skin>
  </Model>
  <Model id="quarryPit" file="Yard.gltf" scene="quarryPit" picking="true">
    <Skin><Material name="painted" instance="Models/Material/Materials.rsc:painted"/></Skin>
  </Model>
</Resources>
