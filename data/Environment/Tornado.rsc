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
  <ImageBuffer id="dustImage" picture="Dust.png" mipMaps="true" filter="Configured" addressU="Clamp" addressV="Clamp"/>
  <MaterialInstance id="dustMaterial" material=":material">
    <Texture name="diffuse" image=":dustImage"/>
  </MaterialInstance>

  <Tornado instanced="false" stateCount="0" capacity="64" material=":dustMaterial" radiusScale="4" height="22"
           sway="5" spinSpeed="45" twist="6" emitRate="6" lifetime="8" lifetimeVariation="1" minSize="0.4"
           maxSize="4" sizeScale="30" startColor="0xc08a7a62" endColor="0x40a89880" fadeInTime="1" fadeOutTime="2"/>

  <!-- Dust whirled up at the funnel's foot: brown puffs thrown out low and wide, fading as they settle. -->
  <ParticleSystem id="dust" instanced="false" stateCount="0" capacity="48" material=":dustMaterial"
                  initialRate="10" spawnBoxSize="1" spawnBoxScale="2 2 0.2" emissionAxis="0 0 1"
                  headingSpread="180" elevationSpread="30" speed="2" speedSpread="1" acceleration="0 0 -0.5"
                  accelerationScale="1" accelerationWeight="1" velocityDamping="0.97" rotationSpread="180"
                  spinSpeed="40" spinSpeedSpread="20" lifetime="2.5" lifetimeSpread="0.8" size="1.2" sizeSpread="0.4"
                  growthAcceleration="0.4" growthDamping="0.98" startColor="0xa08a7a62" endColor="0x00a89880"
                  colorBlendStart="0" colorBlendEnd="1" fadeInTime="1" fadeOutTime="2"/>

  <!-- The wind of the funnel: a deep roar of noise that swells and ebbs under a howl gliding up and down; 6 seconds
       that loop without a seam. -->
  <SoundBuffer id="windLoop" rate="11025" beats="6" looping="true" gain="0.9">
    <Instrument name="roar" attack="1.0" decay="1.0" sustain="0.8" release="1.0" noise="0.5">
      <Partial ratio="1" amplitude="0.1"/>
    </Instrument>
    <Instrument name="howlUp" attack="0.6" decay="0.4" sustain="0.7" release="0.6" glide="3">
      <Partial ratio="1" amplitude="0.06"/>
      <Partial ratio="1.5" amplitude="0.03"/>
    </Instrument>
    <Instrument name="howlDown" attack="0.6" decay="0.4" sustain="0.7" release="0.6" glide="-3">
      <Partial ratio="1" amplitude="0.06"/>
      <Partial ratio="1.5" amplitude="0.03"/>
    </Instrument>
    <Part instrument="roar" length="3" hold="1">A1 A1</Part>
    <Part instrument="howlUp" start="0.5" length="2" hold="0.8">D4</Part>
    <Part instrument="howlDown" start="3.5" length="2" hold="0.8">A4</Part>
  </SoundBuffer>
  <SoundEffect id="wind" radius="60" innerRadius="10">
    <Row start="0"><Alternative buffer=":windLoop"/></Row>
  </SoundEffect>

  <!-- The tornado the environment sends: the funnel (emitter 0, which the tornado follows and fades out at its
       track's end) with the dust at its foot, the wind as loud as the funnel is opaque, crossing the map at a
       running pace and wrecking what lies within a tile of it four times a second. -->
  <ParticleDescription id="particles">
    <Emitter particle=":resource" startOnAdd="true" fadeTime="2"/>
    <Emitter particle=":dust" startOnAdd="true" fadeTime="2"/>
  </ParticleDescription>
  <AmbientEmitterDescription id="sound" playAtStart="true">
    <Sound path=":wind"/>
  </AmbientEmitterDescription>
  <TornadoDescription id="tornado" speed="2" minTrackLength="24" damageInterval="0.25" damageRadius="1"
                      damageScatter="3"/>
  <ComponentDescription id="kind">
    <Description path=":particles"/>
    <Description path=":sound"/>
    <Description path=":tornado"/>
  </ComponentDescription>
</Resources>
