<Resources>
  <!-- The interface sound "PlacementError": a low buzz of two beating tones. The tempo is 60, so a beat is a second. -->
  <SoundBuffer id="tone" rate="22050">
    <Instrument name="tone" attack="0.0015" release="0.003" damping="10">
      <Partial ratio="1" amplitude="0.45"/>
      <Partial ratio="1.054" amplitude="0.45"/>
    </Instrument>
    <Part instrument="tone">F#3:0.247</Part>
  </SoundBuffer>
  <SoundEffect>
    <Row start="0"><Alternative buffer=":tone"/></Row>
  </SoundEffect>
</Resources>
