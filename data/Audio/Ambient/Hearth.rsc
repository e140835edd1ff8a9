<Resources>
  <!-- A hearth in a house: a soft low murmur of embers, sparse small crackles and now and then a log settling with a
       dull knock; 6 seconds that loop without a seam. Quieter and nearer than an open fire. -->
  <SoundBuffer id="loop" rate="11025" beats="6" looping="true" gain="0.6">
    <Instrument name="embers" attack="0.8" sustain="1" release="0.8" noise="0.12">
      <Partial ratio="1" amplitude="0.06"/>
      <Partial ratio="2" amplitude="0.02"/>
    </Instrument>
    <Instrument name="crackle" attack="0.0005" release="0.008" damping="110" noise="0.9"/>
    <Instrument name="knock" attack="0.002" release="0.08" damping="25" noise="0.15">
      <Partial ratio="1" amplitude="0.25"/>
      <Partial ratio="2.7" amplitude="0.05"/>
    </Instrument>
    <Part instrument="embers" length="6" hold="1">G1</Part>
    <Part instrument="crackle" volume="0.4" length="0.125" hold="0.5" repeat="1">
      C5 - - - - C5 - - - - - - C5 - C5 - - - - - - - C5 - - - - C5 - - - - - - - C5 - - - - - - C5 - - - - -
    </Part>
    <Part instrument="knock" volume="0.5" start="2.2" length="3" hold="0.2">D2 F2</Part>
  </SoundBuffer>
  <SoundEffect radius="18" innerRadius="3">
    <Row start="0"><Alternative buffer=":loop"/></Row>
  </SoundEffect>
</Resources>
