<Resources>
  <!-- The precipitations: rain (long streaks falling fast) and snow (flakes drifting down slowly), each a box of
       particles drawn tiled around the eye with the weather material, and the lighting each pulls the scene
       towards at full intensity: grey and close fog for rain, pale and bright for snow. The pictures are drawn by
       tools/weather-pictures/DrawWeatherPictures.py. -->
  <VertexLayout id="layout">
    <Element name="position" stream="0" offset="0" usage="Position" format="Float3"/>
    <Element name="instance" stream="0" offset="12" usage="TextureCoordinate" usageIndex="1" format="Float1"/>
    <Element name="corner" stream="0" offset="16" usage="TextureCoordinate" usageIndex="0" format="UByte4"/>
  </VertexLayout>
  <VertexProgram id="vertex" input=":layout" instanced="true">
    <Variant source="Weather.vsh"/>
  </VertexProgram>
  <PixelProgram id="pixel" input=":vertex">
    <Variant source="Weather.psh"/>
    <Texture name="diffuse" destination="0"/>
  </PixelProgram>
  <RenderState id="state" blendEnabled="true" blendSource="SourceAlpha" blendDestination="InverseSourceAlpha"
               depthTest="true" depthWrite="false" depthCompare="LessEqual" cullMode="None"/>
  <Material id="material" type="2">
    <Pass vertexLayout=":layout" vertexProgram=":vertex" pixelProgram=":pixel" renderState=":state"/>
  </Material>

  <ImageBuffer id="rainImage" picture="Rain.png" mipMaps="true" filter="Configured" addressU="Clamp" addressV="Clamp"/>
  <ImageBuffer id="snowImage" picture="Snow.png" mipMaps="true" filter="Configured" addressU="Clamp" addressV="Clamp"/>
  <MaterialInstance id="rainMaterial" material=":material">
    <Texture name="diffuse" image=":rainImage"/>
  </MaterialInstance>
  <MaterialInstance id="snowMaterial" material=":material">
    <Texture name="diffuse" image=":snowImage"/>
  </MaterialInstance>

  <Weather id="rain" material=":rainMaterial" particleCount="2000" direction="0.08 0.05 -1" speed="16"
           speedVariation="2" streaks="true" particleSize="0.05" boxSize="24" fadeStart="18" fadeEnd="24"
           fadeStart2="1.5" fadeEnd2="0.5" fadeTime="6"
           ambientColor="0xff50555e" sunColor="0xff8a8f98" fogColor="0xff9ba3ad" fogStart="40" fogEnd="150"
           fogAlpha="0.95" sunYaw="0" sunPitch="0"/>
  <Weather id="snow" material=":snowMaterial" particleCount="1500" direction="0.15 0.1 -1" speed="2.2"
           speedVariation="0.6" streaks="false" particleSize="0.16" boxSize="24" fadeStart="18" fadeEnd="24"
           fadeStart2="1.5" fadeEnd2="0.5" fadeTime="8"
           ambientColor="0xff8a8e9a" sunColor="0xffb8bcc8" fogColor="0xffdfe3ea" fogStart="30" fogEnd="130"
           fogAlpha="0.95" sunYaw="0" sunPitch="0"/>
</Resources>
