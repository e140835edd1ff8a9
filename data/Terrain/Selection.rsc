<Resources>
  <!-- The tools' marks on the terrain (footprints, drag areas, roads, removals, paths): the 24-byte overlay vertex
       (x, y, z as floats at 0, the texture coordinates as floats at 12, the colour at 20), drawn blended over the
       ground without writing depth, pulled a little towards the eye so that it never sinks into the ground it lies
       on. Its texture holds eight frames of 64 x 64 side by side (Selection.png, drawn by
       tools/selection-pictures/DrawSelectionFrames.py): 0 a tile, 1 a road or an open cell, 2 an oriented entrance,
       3 a removal, 4 a path tile, 5 a path line. -->
  <VertexLayout id="layout">
    <Element name="position" stream="0" offset="0" usage="Position" format="Float3"/>
    <Element name="texture" stream="0" offset="12" usage="TextureCoordinate" usageIndex="0" format="Float2"/>
    <Element name="color" stream="0" offset="20" usage="Color" format="Color"/>
  </VertexLayout>
  <VertexProgram id="vertex" input=":layout">
    <Variant source="Selection.vsh"/>
  </VertexProgram>
  <PixelProgram id="pixel" input=":vertex">
    <Variant source="Selection.psh"/>
    <Texture name="diffuse" destination="0"/>
  </PixelProgram>
  <RenderState id="state" blendEnabled="true" blendSource="SourceAlpha" blendDestination="InverseSourceAlpha"
               depthTest="true" depthWrite="false" depthCompare="LessEqual" depthBias="-0.0002" cullMode="None"/>
  <Material id="material" type="1">
    <Pass vertexLayout=":layout" vertexProgram=":vertex" pixelProgram=":pixel" renderState=":state"/>
  </Material>
  <ImageBuffer id="frames" picture="Selection.png" usage="Static" format="A8R8G8B8" addressU="Clamp" addressV="Clamp"
               filter="Linear"/>
  <MaterialInstance material=":material">
    <Texture name="diffuse" image=":frames"/>
  </MaterialInstance>
</Resources>
