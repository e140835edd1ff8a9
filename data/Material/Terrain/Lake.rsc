<Resources>
  <!-- The lakes' water: two layers of the water texture drifting across each other, fading out at the rim. -->
  <Material id="material" type="1">
    <Pass vertexLayout="Material/Terrain/Terrain.rsc:layout" vertexProgram="Material/Terrain/Terrain.rsc:lakeVertex"
          pixelProgram="Material/Terrain/Terrain.rsc:lakePixel" renderState="Material/Terrain/Terrain.rsc:water"/>
  </Material>
  <MaterialInstance material=":material">
    <Texture name="water" image="Material/Terrain/Textures.rsc:water"/>
    <Constant name="tint" value="0.26 0.50 0.68 0.9"/>
  </MaterialInstance>
</Resources>
