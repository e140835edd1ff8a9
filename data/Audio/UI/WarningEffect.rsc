<Resources>
  <!-- The interface sound "Warning": two tones a fourth apart, fading slowly. The tempo is 60, so a beat is a second. -->
  <SoundBuffer id="tone" rate="22050">
    <Instrument name="tone" attack="0.0015" release="0.003" damping="6">
      <Partial ratio="1" amplitude="0.4"/>
      <Partial ratio="0.75" amplitude="0.3"/>
    </Instrument>
    <Part instrument="tone">E5:0.397</Part>
  </SoundBuffer>
  <SoundEffect>
    <Row start="0"><Alternative buffer=":tone"/></Row>
  </SoundEffect>
</Resources>
