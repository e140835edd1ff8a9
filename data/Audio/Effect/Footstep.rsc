<Resources>
  <!-- A footstep: a soft thud with a brush of noise, two alternatives of other pitches, a tenth of a second. -->
  <SoundBuffer id="step" rate="11025">
    <Instrument name="thud" attack="0.002" release="0.03" damping="35" noise="0.25">
      <Partial ratio="1" amplitude="0.5"/>
    </Instrument>
    <Part instrument="thud">A2:0.09</Part>
  </SoundBuffer>
  <SoundEffect radius="20" innerRadius="4">
    <Row start="0">
      <Alternative buffer=":step" pitchMinimum="-2" pitchMaximum="2" volume="0.6"/>
    </Row>
  </SoundEffect>
  <AnimAudioEvent id="event" sound=":resource" probability="1"/>
</Resources>
