<Resources>
  <!-- The status icons over the town's citizens and buildings: the 32-byte icon vertex (position in the icons'
       frame, colour, texture coordinates; 8 bytes unused), placed by transform 0 and drawn over the ground and
       water, tinted by the vertex colour and the opacity the player chose (the instance colour's alpha). The icon
       sheets (Game/StatusIcons/StatusIcons.rsc) give their pictures as the texture "diffuse". -->
  <VertexLayout id="layout">
    <Element name="position" stream="0" offset="0" usage="Position" format="Float3"/>
    <Element name="color" stream="0" offset="12" usage="Color" format="Color"/>
    <Element name="texture" stream="0" offset="16" usage="TextureCoordinate" usageIndex="0" format="Float2"/>
  </VertexLayout>
  <VertexProgram id="vertex" input=":layout">
    <Variant source="StatusIcon.vsh"/>
  </VertexProgram>
  <PixelProgram id="pixel" input=":vertex">
    <Variant source="StatusIcon.psh"/>
    <Texture name="diffuse" destination="0"/>
  </PixelProgram>
  <RenderState id="state" blendEnabled="true" blendSource="SourceAlpha" blendDestination="InverseSourceAlpha"
               depthTest="true" depthWrite="false" depthCompare="LessEqual" cullMode="None"/>
  <Material id="material" type="1">
    <Pass vertexLayout=":layout" vertexProgram=":vertex" pixelProgram=":pixel" renderState=":state"/>
  </Material>
</Resources>
