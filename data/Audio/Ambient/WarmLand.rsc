<Resources>
  <!-- The land in the warm season: birds (quick rising and falling chirps) over the hum of insects (a high trill
       of close partials); 8 seconds that loop without a seam. -->
  <SoundBuffer id="loop" rate="22050" beats="8" looping="true" gain="0.6">
    <Instrument name="chirpUp" attack="0.005" release="0.04" damping="6" glide="24">
      <Partial ratio="1" amplitude="0.25"/>
      <Partial ratio="2" amplitude="0.05"/>
    </Instrument>
    <Instrument name="chirpDown" attack="0.005" release="0.05" damping="5" glide="-18">
      <Partial ratio="1" amplitude="0.25"/>
    </Instrument>
    <Instrument name="insects" attack="1.0" sustain="1" release="1.0">
      <Partial ratio="1" amplitude="0.04"/>
      <Partial ratio="1.012" amplitude="0.04"/>
      <Partial ratio="1.5" amplitude="0.02"/>
    </Instrument>
    <Part instrument="insects" length="8" hold="1">E7</Part>
    <Part instrument="chirpUp" volume="0.5" length="0.125" hold="0.6">
      - - - - G6 A6 G6 - - - - - - - - - - - - - - - C7 D7 C7 - - - - - - - - - - - - - - - - - - - - - - -
      - - - - - - - - E6 F#6 - - - - - - - -
    </Part>
    <Part instrument="chirpDown" volume="0.45" start="2.5" length="0.25" hold="0.5">
      D7 B6 - - - - - - - - - - A6 F6 - - - - - - -
    </Part>
  </SoundBuffer>
  <SoundEffect radius="45" innerRadius="12">
    <Row start="0"><Alternative buffer=":loop"/></Row>
  </SoundEffect>
</Resources>
