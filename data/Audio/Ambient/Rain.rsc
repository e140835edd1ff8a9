<Resources>
  <!-- The rain: a steady hiss of noise under a patter of drops (short damped noise bursts and small high ticks),
       4 seconds that loop without a seam. Heard over the whole map: the weather's emitter stands at the origin. -->
  <SoundBuffer id="loop" rate="11025" beats="4" looping="true" gain="0.8">
    <Instrument name="hiss" attack="0.5" sustain="1" release="0.5" noise="0.35"/>
    <Instrument name="drop" attack="0.001" release="0.02" damping="40" noise="0.6"/>
    <Instrument name="tick" attack="0.001" release="0.01" damping="60">
      <Partial ratio="1" amplitude="0.15"/>
      <Partial ratio="2.3" amplitude="0.05"/>
    </Instrument>
    <Part instrument="hiss" length="4" hold="1">C4</Part>
    <Part instrument="drop" volume="0.5" length="0.125" hold="0.3" repeat="3">
      C4 - C4 C4 - C4 - - C4 - C4 C4 - - C4 - C4 - C4 - C4 C4 - C4 - - C4 - C4 - - C4
    </Part>
    <Part instrument="tick" volume="0.4" start="0.06" length="0.25" hold="0.2" repeat="3">
      E7 - G7 C8 - A7 - F7 D8 - B7 - G7 - E7 -
    </Part>
  </SoundBuffer>
  <SoundEffect radius="2000" innerRadius="2000">
    <Row start="0"><Alternative buffer=":loop"/></Row>
  </SoundEffect>
</Resources>
