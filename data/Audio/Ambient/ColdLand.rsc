<Resources>
  <!-- The land in winter: a thin wind of noise with slow swells and a far whistle gliding up and down; 8 seconds
       that loop without a seam. -->
  <SoundBuffer id="loop" rate="8000" beats="8" looping="true" gain="0.6">
    <Instrument name="wind" attack="2.0" decay="1.0" sustain="0.5" release="2.0" noise="0.2"/>
    <Instrument name="whistleUp" attack="0.8" decay="0.5" sustain="0.6" release="0.8" glide="1.5">
      <Partial ratio="1" amplitude="0.05"/>
    </Instrument>
    <Instrument name="whistleDown" attack="0.8" decay="0.5" sustain="0.6" release="0.8" glide="-1.5">
      <Partial ratio="1" amplitude="0.05"/>
    </Instrument>
    <Part instrument="wind" length="4" hold="0.6">C4 C4</Part>
    <Part instrument="whistleUp" start="1" length="2" hold="0.6">E5</Part>
    <Part instrument="whistleDown" start="5" length="2" hold="0.6">B5</Part>
  </SoundBuffer>
  <SoundEffect radius="45" innerRadius="12">
    <Row start="0"><Alternative buffer=":loop"/></Row>
  </SoundEffect>
</Resources>
