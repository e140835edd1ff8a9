<Resources>
  <!-- The interface sound "BeginDrag": a blip gliding upwards. The tempo is 60, so a beat is a second. -->
  <SoundBuffer id="tone" rate="22050">
    <Instrument name="tone" attack="0.0015" release="0.003" damping="35" glide="50">
      <Partial ratio="1" amplitude="0.4"/>
    </Instrument>
    <Part instrument="tone">D5:0.077</Part>
  </SoundBuffer>
  <SoundEffect>
    <Row start="0"><Alternative buffer=":tone"/></Row>
  </SoundEffect>
</Resources>
