<Resources>
  <!-- Made by tools/models/MakeModels.py: the plate whose picking mesh shapes a quarry's pit: a vertex on every
       tile corner of its 4 x 4 footprint, the rim at the base, the inner corners at -8. -->
  <Model id="pit" file="QuarryPit.gltf" scene="pit" picking="true">
    <Skin><Material name="painted" instance="Models/Material/Materials.rsc:painted"/></Skin>
  </Model>
</Resources>
