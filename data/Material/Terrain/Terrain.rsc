<Resources>
  <!-- What the ground and its water are drawn with: the terrain's 16-byte vertex (x, y, height x 256 and alpha as
       int16 at 0; the colour map or water texture coordinates as int16 at 8; the normal as bytes at 12), the ground's
       programs and the two water programs, and their render states. -->
  <VertexLayout id="layout">
    <Element name="position" stream="0" offset="0" usage="Position" format="Short4"/>
    <Element name="texture" stream="0" offset="8" usage="TextureCoordinate" usageIndex="0" format="Short2"/>
    <Element name="normal" stream="0" offset="12" usage="Normal" format="UByte4"/>
  </VertexLayout>

  <VertexProgram id="groundVertex" input=":layout">
    <Variant source="Ground.vsh"/>
  </VertexProgram>
  <!-- The ground's pixels: at the lowest shader detail from the four patterns' shades in one texture (GroundLow.psh,
       two texture reads), at every other from the four textures (Ground.psh, five). -->
  <PixelProgram id="groundPixel" input=":groundVertex">
    <Variant source="GroundLow.psh"/>
    <Variant source="Ground.psh"/>
    <Variant source="Ground.psh"/>
    <Variant source="Ground.psh"/>
    <Texture name="grass" destination="0"/>
    <Texture name="earth" destination="1"/>
    <Texture name="rock" destination="2"/>
    <Texture name="riverBed" destination="3"/>
    <Texture name="shades" destination="4"/>
  </PixelProgram>

  <VertexProgram id="riverVertex" input=":layout">
    <Variant source="River.vsh"/>
  </VertexProgram>
  <PixelProgram id="riverPixel" input=":riverVertex">
    <Variant source="Water.psh"/>
    <Texture name="water" destination="0"/>
    <Constant name="tint" destination="0"/>
  </PixelProgram>

  <VertexProgram id="lakeVertex" input=":layout">
    <Variant source="Lake.vsh"/>
  </VertexProgram>
  <PixelProgram id="lakePixel" input=":lakeVertex">
    <Variant source="Water.psh"/>
    <Texture name="water" destination="0"/>
    <Constant name="tint" destination="0"/>
  </PixelProgram>

  <RenderState id="ground" depthTest="true" depthWrite="true" depthCompare="LessEqual" cullMode="None"/>
  <RenderState id="water" blendEnabled="true" blendSource="SourceAlpha" blendDestination="InverseSourceAlpha"
               depthTest="true" depthWrite="false" depthCompare="LessEqual" cullMode="None"/>
</Resources>
