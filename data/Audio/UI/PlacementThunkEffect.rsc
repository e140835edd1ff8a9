<Resources>
  <!-- The interface sound "PlacementThunk": a low knock that sinks in pitch. The tempo is 60, so a beat is a second. -->
  <SoundBuffer id="tone" rate="22050">
    <Instrument name="tone" attack="0.0015" release="0.003" damping="18" glide="-25">
      <Partial ratio="1" amplitude="0.6"/>
      <Partial ratio="2" amplitude="0.3"/>
    </Instrument>
    <Part instrument="tone">A2:0.197</Part>
  </SoundBuffer>
  <SoundEffect>
    <Row start="0"><Alternative buffer=":tone"/></Row>
  </SoundEffect>
</Resources>
