<Resources>
  <!-- The interface sound "Alert": a bright two-partial chime, fading over a third of a second. The tempo is 60, so a beat is a second. -->
  <SoundBuffer id="tone" rate="22050">
    <Instrument name="tone" attack="0.0015" release="0.003" damping="9">
      <Partial ratio="1" amplitude="0.5"/>
      <Partial ratio="1.5" amplitude="0.25"/>
    </Instrument>
    <Part instrument="tone">A5:0.297</Part>
  </SoundBuffer>
  <SoundEffect>
    <Row start="0"><Alternative buffer=":tone"/></Row>
  </SoundEffect>
</Resources>
