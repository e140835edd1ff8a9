<Resources>
  <!-- The funnel of a tornado: brown dust puffs spiralling up a swaying funnel that widens above a narrow neck,
       growing as it widens, fading out towards the top. Drawn with the engine's particle vertex (Dust.vsh, Dust.psh)
       and the dust puff drawn by tools/weather-pictures/DrawWeatherPictures.py. -->
  <VertexLayout id="layout">
    <Element name="position" stream="0" offset="0" usage="Position" format="Float3"/>
    <Element name="instance" stream="0" offset="12" usage="TextureCoordinate" usageIndex="2" format="Float1"/>
    <Element name="color" stream="0" offset="16" usage="Color" format="Float4"/>
    <Element name="texture" stream="0" offset="32" usage="TextureCoordinate" usageIndex="0" format="Float2"/>
    <Element name="corner" stream="0" offset="40" usage="TextureCoordinate" usageIndex="1" format="Float2"/>
  </VertexLayout>
  <VertexProgram id="vertex" input=":layout" instanced="true">
    <Variant source="Dust.vsh"/>
  </VertexProgram>
  <PixelProgram id="pixel" input=":vertex">
    <Variant source="Dust.psh"/>
    <Texture name="diffuse" destination="0"/>
  </PixelProgram>
  <RenderState id="state" blendEnabled="true" blendSource="SourceAlpha" blendDestination="InverseSourceAlpha"
               depthTest="true" depthWrite="false" depthCompare="LessEqual" cullMode="None"/>
  <Material id="material" type="2">
    <Pass vertexLayout=":layout" vertexProgram=":vertex" pixelProgram=":pixel" renderState=":state"/>
  </Material>
  <ImageBuffer id="dustImage" picture="Dust.png" mipMaps="true" filter="Linear" addressU="Clamp" addressV="Clamp"/>
  <MaterialInstance id="dustMaterial" material=":material">
    <Texture name="diffuse" image=":dustImage"/>
  </MaterialInstance>

  <Tornado instanced="false" stateCount="0" capacity="64" material=":dustMaterial" radiusScale="4" height="22"
           sway="5" spinSpeed="45" twist="6" emitRate="6" lifetime="8" lifetimeVariation="1" minSize="0.4"
           maxSize="4" sizeScale="30" startColor="0xc08a7a62" endColor="0x40a89880" fadeInTime="1" fadeOutTime="2"/>
</Resources>
