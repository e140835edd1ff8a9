<Resources>
  <!-- The materials of the game's models (data/Models, written by tools/models/MakeModels.py): flat-shaded
       low-polygon meshes coloured per face through their vertex colours. "painted" draws rigid lists,
       "paintedSkinned" skinned ones; a glTF material of either name maps to it. -->
  <VertexLayout id="rigidLayout">
    <Element name="position" stream="0" offset="0" usage="Position" format="Short4"/>
    <Element name="normal" stream="0" offset="8" usage="Normal" format="UByte4"/>
    <Element name="color" stream="0" offset="12" usage="Color" format="Color"/>
    <Element name="texture" stream="0" offset="16" usage="TextureCoordinate" usageIndex="0" format="Short2"/>
  </VertexLayout>

  <VertexLayout id="skinnedLayout">
    <Element name="position" stream="0" offset="0" usage="Position" format="Short4"/>
    <Element name="normal" stream="0" offset="8" usage="Normal" format="UByte4"/>
    <Element name="color" stream="0" offset="12" usage="Color" format="Color"/>
    <Element name="texture" stream="0" offset="16" usage="TextureCoordinate" usageIndex="0" format="Short2"/>
    <Element name="nodes" stream="0" offset="20" usage="BlendIndices" usageIndex="0" format="UByte4"/>
    <Element name="weights" stream="0" offset="24" usage="BlendWeights" usageIndex="0" format="UByte4Unit"/>
    <Element name="nodeCount" stream="0" offset="28" usage="BlendIndices" usageIndex="1" format="UByte4"/>
  </VertexLayout>

  <VertexProgram id="rigidVertex" input=":rigidLayout">
    <Variant source="Model.vsh"/>
  </VertexProgram>

  <VertexProgram id="skinnedVertex" input=":skinnedLayout">
    <Variant source="ModelSkinned.vsh"/>
  </VertexProgram>

  <PixelProgram id="pixel" input=":rigidVertex">
    <Variant source="Model.psh"/>
  </PixelProgram>

  <PixelProgram id="charredPixel" input=":rigidVertex">
    <Variant source="ModelCharred.psh"/>
  </PixelProgram>

  <PixelProgram id="skinnedPixel" input=":skinnedVertex">
    <Variant source="Model.psh"/>
  </PixelProgram>

  <RenderState id="opaque" depthTest="true" depthWrite="true" cullMode="None"/>

  <Material id="rigid" type="0">
    <Pass vertexLayout=":rigidLayout" vertexProgram=":rigidVertex" pixelProgram=":pixel" renderState=":opaque"/>
  </Material>

  <Material id="skinned" type="0">
    <Pass vertexLayout=":skinnedLayout" vertexProgram=":skinnedVertex" pixelProgram=":skinnedPixel"
          renderState=":opaque"/>
  </Material>

  <!-- A damaged building's materials: its colours darkened to soot. -->
  <Material id="charred" type="0">
    <Pass vertexLayout=":rigidLayout" vertexProgram=":rigidVertex" pixelProgram=":charredPixel"
          renderState=":opaque"/>
  </Material>

  <MaterialInstance id="painted" material=":rigid"/>
  <MaterialInstance id="charredPainted" material=":charred"/>
  <MaterialInstance id="paintedSkinned" material=":skinned"/>
</Resources>
