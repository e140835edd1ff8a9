<Resources>
  <!-- The interface sound "ButtonUp": a softer, lower click. The tempo is 60, so a beat is a second. -->
  <SoundBuffer id="tone" rate="22050">
    <Instrument name="tone" attack="0.0015" release="0.003" damping="60">
      <Partial ratio="1" amplitude="0.35"/>
    </Instrument>
    <Part instrument="tone">A5:0.047</Part>
  </SoundBuffer>
  <SoundEffect>
    <Row start="0"><Alternative buffer=":tone"/></Row>
  </SoundEffect>
</Resources>
