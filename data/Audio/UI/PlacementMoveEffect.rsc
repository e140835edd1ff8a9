<Resources>
  <!-- The interface sound "PlacementMove": a tiny tick. The tempo is 60, so a beat is a second. -->
  <SoundBuffer id="tone" rate="22050">
    <Instrument name="tone" attack="0.0015" release="0.003" damping="80">
      <Partial ratio="1" amplitude="0.25"/>
    </Instrument>
    <Part instrument="tone">F#6:0.037</Part>
  </SoundBuffer>
  <SoundEffect>
    <Row start="0"><Alternative buffer=":tone"/></Row>
  </SoundEffect>
</Resources>
