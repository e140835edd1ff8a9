<Resources>
  <!-- The selection outline of the town's buildings and of footprints on the ground: the mask (the outline's
       triangles, or the footprint's ground) marks the stencil without drawing, then the edges (each a quad across
       the screen, 5 pixels wide) are drawn where the mask left no mark, so that only the silhouette's border shows,
       in front of the ground it lies on. The mask's 8-byte vertex holds int16 x, y, z in 1/512 units; the edge's
       16-byte vertex both ends (int16 x, y, z) and, in the first end's fourth value, the quad's corner (0 to 3) or
       its side (+512 or -512). -->
  <VertexLayout id="maskLayout">
    <Element name="position" stream="0" offset="0" usage="Position" format="Short4"/>
  </VertexLayout>
  <VertexLayout id="edgeLayout">
    <Element name="position" stream="0" offset="0" usage="Position" format="Short4"/>
    <Element name="other" stream="0" offset="8" usage="TextureCoordinate" usageIndex="0" format="Short4"/>
  </VertexLayout>
  <VertexProgram id="maskVertex" input=":maskLayout">
    <Variant source="Mask.vsh"/>
  </VertexProgram>
  <VertexProgram id="edgeVertex" input=":edgeLayout">
    <Variant source="Edge.vsh"/>
  </VertexProgram>
  <PixelProgram id="maskPixel" input=":maskVertex">
    <Variant source="Outline.psh"/>
  </PixelProgram>
  <PixelProgram id="edgePixel" input=":edgeVertex">
    <Variant source="Outline.psh"/>
  </PixelProgram>
  <RenderState id="maskState" colorWriteMask="0" depthTest="false" depthWrite="false" cullMode="None"
               stencilEnabled="true" stencilCompare="Always" stencilReference="1" stencilFrontPass="Replace"
               stencilBackPass="Replace"/>
  <RenderState id="edgeState" depthTest="true" depthWrite="false" depthCompare="LessEqual" depthBias="-0.0002"
               cullMode="None" stencilEnabled="true" stencilCompare="NotEqual" stencilReference="1"/>
  <Material id="maskMaterial" type="2">
    <Pass vertexLayout=":maskLayout" vertexProgram=":maskVertex" pixelProgram=":maskPixel" renderState=":maskState"/>
  </Material>
  <Material id="edgeMaterial" type="2">
    <Pass vertexLayout=":edgeLayout" vertexProgram=":edgeVertex" pixelProgram=":edgePixel" renderState=":edgeState"/>
  </Material>
  <MaterialInstance id="mask" material=":maskMaterial"/>
  <MaterialInstance id="edge" material=":edgeMaterial"/>
</Resources>
