<Resources>
  <!-- A stroke of the axe into wood: a sharp knock of noise and a hollow wooden ring. -->
  <SoundBuffer id="chop" rate="22050">
    <Instrument name="knock" attack="0.0005" release="0.02" damping="45" noise="0.8"/>
    <Instrument name="wood" attack="0.001" release="0.05" damping="20">
      <Partial ratio="1" amplitude="0.4"/>
      <Partial ratio="2.4" amplitude="0.15"/>
      <Partial ratio="3.9" amplitude="0.06"/>
    </Instrument>
    <Part instrument="knock">C4:0.05</Part>
    <Part instrument="wood">D3:0.22</Part>
  </SoundBuffer>
  <SoundEffect radius="30" innerRadius="5">
    <Row start="0">
      <Alternative buffer=":chop" pitchMinimum="-1" pitchMaximum="1"/>
    </Row>
  </SoundEffect>
  <AnimAudioEvent id="event" sound=":resource" probability="1"/>
</Resources>
