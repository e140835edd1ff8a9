<Resources>
  <!-- The interface sound "ButtonDown": a short high click. The tempo is 60, so a beat is a second. -->
  <SoundBuffer id="tone" rate="22050">
    <Instrument name="tone" attack="0.0015" release="0.003" damping="60">
      <Partial ratio="1" amplitude="0.45"/>
    </Instrument>
    <Part instrument="tone">D6:0.047</Part>
  </SoundBuffer>
  <SoundEffect>
    <Row start="0"><Alternative buffer=":tone"/></Row>
  </SoundEffect>
</Resources>
