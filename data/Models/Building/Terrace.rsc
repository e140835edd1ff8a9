<Resources>
  <!-- The ground a 3 x 3 building levels when it is built on a slope: a plate of 4 x 4 vertices on the tile corners
       of a footprint centred on the model, at the model's base height (Terrace.gltf, written by hand). Its picking
       mesh ":yardPicking" is both the fill mesh (low ground raised to the base) and the dig mesh (high ground
       lowered to it) of the storage yard's TerraformDescription. -->
  <Model id="yard" file="Terrace.gltf" scene="yard" picking="true">
    <Skin><Material name="painted" instance="Models/Material/Materials.rsc:painted"/></Skin>
  </Model>
</Resources>
