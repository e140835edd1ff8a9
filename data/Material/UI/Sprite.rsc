<Resources>
  <!-- What the interface's sprites are drawn with: the 32-byte sprite vertex (screen position, colour, texture
       coordinates, corner coordinates), its programs and the two render states of the interface's materials. -->
  <VertexLayout id="layout">
    <Element name="position" stream="0" offset="0" usage="Position" format="Float3"/>
    <Element name="color" stream="0" offset="12" usage="Color" format="Color"/>
    <Element name="texture" stream="0" offset="16" usage="TextureCoordinate" usageIndex="0" format="Float2"/>
    <Element name="corner" stream="0" offset="24" usage="TextureCoordinate" usageIndex="1" format="Float2"/>
  </VertexLayout>

  <VertexProgram id="vertex" input=":layout">
    <Variant source="Sprite.vsh"/>
  </VertexProgram>

  <PixelProgram id="pixel" input=":vertex">
    <Variant source="Sprite.psh"/>
    <Texture name="diffuse" destination="0"/>
  </PixelProgram>

  <RenderState id="blended" blendEnabled="true" blendSource="SourceAlpha" blendDestination="InverseSourceAlpha"
               depthTest="false" depthWrite="false" cullMode="None" scissorTest="true"/>
  <RenderState id="opaque" depthTest="false" depthWrite="false" cullMode="None" scissorTest="true"/>
</Resources>
