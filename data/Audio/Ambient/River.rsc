<Resources>
  <!-- Running water: a bed of soft noise with small bright ripples (high damped tones) scattered over it; 6 seconds
       that loop without a seam. -->
  <SoundBuffer id="loop" rate="11025" beats="6" looping="true" gain="0.7">
    <Instrument name="bed" attack="0.6" sustain="1" release="0.6" noise="0.22"/>
    <Instrument name="ripple" attack="0.004" release="0.05" damping="18" glide="6">
      <Partial ratio="1" amplitude="0.12"/>
      <Partial ratio="2" amplitude="0.04"/>
    </Instrument>
    <Part instrument="bed" length="6" hold="1">C4</Part>
    <Part instrument="ripple" volume="0.5" length="0.25" hold="0.4" repeat="2">
      C6 - E6 D6 - G6 - C6 F6 - - A6 D6 - E6 - G6 - C7 -
    </Part>
  </SoundBuffer>
  <SoundEffect radius="40" innerRadius="8">
    <Row start="0"><Alternative buffer=":loop"/></Row>
  </SoundEffect>
</Resources>
