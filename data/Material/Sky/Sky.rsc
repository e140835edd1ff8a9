<Resources>
  <!-- The sky: the dome's vertex (position from the eye in 1/32 units as int16 at 0, the gradient coordinate as
       int16 at 8), its programs, a render state that keeps it behind everything, and the gradient's material. -->
  <VertexLayout id="layout">
    <Element name="position" stream="0" offset="0" usage="Position" format="Short4"/>
    <Element name="gradient" stream="0" offset="8" usage="TextureCoordinate" usageIndex="0" format="Short2"/>
  </VertexLayout>
  <VertexProgram id="vertex" input=":layout">
    <Variant source="Sky.vsh"/>
  </VertexProgram>
  <PixelProgram id="pixel" input=":vertex">
    <Variant source="Sky.psh"/>
    <Constant name="horizon" destination="0"/>
    <Constant name="zenith" destination="1"/>
  </PixelProgram>
  <RenderState id="state" depthTest="true" depthWrite="false" depthCompare="LessEqual" cullMode="None"/>
  <Material id="material" type="0">
    <Pass vertexLayout=":layout" vertexProgram=":vertex" pixelProgram=":pixel" renderState=":state"/>
  </Material>
  <MaterialInstance material=":material">
    <Constant name="horizon" value="0.80 0.88 0.96 1"/>
    <Constant name="zenith" value="0.30 0.50 0.86 1"/>
  </MaterialInstance>
</Resources>
