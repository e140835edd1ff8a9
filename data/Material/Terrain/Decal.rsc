<Resources>
  <!-- Ground painted under buildings: the terrain decals' 20-byte vertex (x, y, height x 256 and alpha as int16 at 0;
       the decal's texture coordinates (4096 a texture width) and the atlas coordinates as int16 at 8; the normal as
       bytes at 16), drawn over the ground blended by the decal's alpha and lit as the ground is (Decal.vsh,
       Decal.psh). "yard" is the trodden earth of storage yards, the builder's yard pattern; "scorched" the bare earth
       a ruined yard leaves. -->
  <VertexLayout id="layout">
    <Element name="position" stream="0" offset="0" usage="Position" format="Short4"/>
    <Element name="texture" stream="0" offset="8" usage="TextureCoordinate" usageIndex="0" format="Short4"/>
    <Element name="normal" stream="0" offset="16" usage="Normal" format="UByte4"/>
  </VertexLayout>
  <VertexProgram id="vertex" input=":layout">
    <Variant source="Decal.vsh"/>
  </VertexProgram>
  <PixelProgram id="pixel" input=":vertex">
    <Variant source="Decal.psh"/>
    <Texture name="diffuse" destination="0"/>
  </PixelProgram>
  <RenderState id="state" blendEnabled="true" blendSource="SourceAlpha" blendDestination="InverseSourceAlpha"
               depthTest="true" depthWrite="false" depthCompare="LessEqual" cullMode="None"/>
  <Material id="material" type="1">
    <Pass vertexLayout=":layout" vertexProgram=":vertex" pixelProgram=":pixel" renderState=":state"/>
  </Material>
  <MaterialInstance id="yard" material=":material">
    <Texture name="diffuse" image="Material/Terrain/Textures.rsc:yard"/>
  </MaterialInstance>
  <MaterialInstance id="scorched" material=":material">
    <Texture name="diffuse" image="Material/Terrain/Textures.rsc:earth"/>
  </MaterialInstance>
  <!-- The ring of a work radius shown while a building is placed (the forester's lodge): trodden earth. -->
  <MaterialInstance id="radius" material=":material">
    <Texture name="diffuse" image="Material/Terrain/Textures.rsc:yard"/>
  </MaterialInstance>
  <!-- The tilled ground of crop fields. -->
  <MaterialInstance id="tilled" material=":material">
    <Texture name="diffuse" image="Material/Terrain/Textures.rsc:earth"/>
  </MaterialInstance>
</Resources>
