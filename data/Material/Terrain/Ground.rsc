<Resources>
  <!-- The generated ground: grass, earth, rock and river bed blended by the colour map, lit by the sun. -->
  <Material id="material" type="0">
    <Pass vertexLayout="Material/Terrain/Terrain.rsc:layout" vertexProgram="Material/Terrain/Terrain.rsc:groundVertex"
          pixelProgram="Material/Terrain/Terrain.rsc:groundPixel" renderState="Material/Terrain/Terrain.rsc:ground"/>
  </Material>
  <MaterialInstance material=":material">
    <Texture name="grass" image="Material/Terrain/Textures.rsc:grass"/>
    <Texture name="earth" image="Material/Terrain/Textures.rsc:earth"/>
    <Texture name="rock" image="Material/Terrain/Textures.rsc:rock"/>
    <Texture name="riverBed" image="Material/Terrain/Textures.rsc:riverBed"/>
    <Texture name="shades" image="Material/Terrain/Textures.rsc:groundShades"/>
  </MaterialInstance>
</Resources>
