<Resources>
  <!-- The wind of a snowfall: soft noise swelling and falling over two long gusts, with a low moan gliding under
       them; 8 seconds that loop without a seam. -->
  <SoundBuffer id="loop" rate="8000" beats="8" looping="true" gain="0.7">
    <Instrument name="gust" attack="1.6" decay="0.8" sustain="0.6" release="1.6" noise="0.3"/>
    <Instrument name="moan" attack="1.2" decay="0.6" sustain="0.7" release="1.4" glide="0.4">
      <Partial ratio="1" amplitude="0.12"/>
      <Partial ratio="1.5" amplitude="0.05"/>
    </Instrument>
    <Part instrument="gust" length="4" hold="0.7">C4 C4</Part>
    <Part instrument="moan" volume="0.6" start="0.5" length="4" hold="0.6">A2 G2</Part>
  </SoundBuffer>
  <SoundEffect radius="2000" innerRadius="2000">
    <Row start="0"><Alternative buffer=":loop"/></Row>
  </SoundEffect>
</Resources>
