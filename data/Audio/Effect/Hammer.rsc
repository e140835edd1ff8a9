<Resources>
  <!-- A hammer blow on a nail: a bright metallic strike with a short ring. -->
  <SoundBuffer id="blow" rate="22050">
    <Instrument name="strike" attack="0.0005" release="0.01" damping="70" noise="0.6"/>
    <Instrument name="ring" attack="0.001" release="0.08" damping="12">
      <Partial ratio="1" amplitude="0.3"/>
      <Partial ratio="2.76" amplitude="0.15"/>
      <Partial ratio="5.4" amplitude="0.08"/>
    </Instrument>
    <Part instrument="strike">C4:0.04</Part>
    <Part instrument="ring">A5:0.25</Part>
  </SoundBuffer>
  <SoundEffect radius="30" innerRadius="5">
    <Row start="0">
      <Alternative buffer=":blow" pitchMinimum="-1" pitchMaximum="1"/>
    </Row>
  </SoundEffect>
  <AnimAudioEvent id="event" sound=":resource" probability="1"/>
</Resources>
