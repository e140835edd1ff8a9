<Resources>
  <!-- The rivers' water: two layers of the water texture flowing along the river, blended over the ground. -->
  <Material id="material" type="1">
    <Pass vertexLayout="Material/Terrain/Terrain.rsc:layout" vertexProgram="Material/Terrain/Terrain.rsc:riverVertex"
          pixelProgram="Material/Terrain/Terrain.rsc:riverPixel" renderState="Material/Terrain/Terrain.rsc:water"/>
  </Material>
  <MaterialInstance material=":material">
    <Texture name="water" image="Material/Terrain/Textures.rsc:water"/>
    <Constant name="tint" value="0.30 0.55 0.70 0.85"/>
  </MaterialInstance>
</Resources>
