<Resources>
  <!-- A fire: a low roar of noise with crackles (very short noise bursts) and pops at uneven times; 4 seconds that
       loop without a seam. -->
  <SoundBuffer id="loop" rate="11025" beats="4" looping="true" gain="0.8">
    <Instrument name="roar" attack="0.4" sustain="1" release="0.4" noise="0.25">
      <Partial ratio="1" amplitude="0.08"/>
    </Instrument>
    <Instrument name="crackle" attack="0.0005" release="0.01" damping="90" noise="1.2"/>
    <Instrument name="pop" attack="0.001" release="0.03" damping="30" noise="0.5">
      <Partial ratio="1" amplitude="0.3"/>
    </Instrument>
    <Part instrument="roar" length="4" hold="1">A1</Part>
    <Part instrument="crackle" volume="0.6" length="0.0625" hold="0.5" repeat="1">
      C4 - - C4 - C4 - - - - C4 - C4 C4 - - - C4 - - - C4 - - C4 - - - C4 - C4 -
    </Part>
    <Part instrument="pop" volume="0.5" start="0.3" length="0.5" hold="0.2" repeat="1">E3 - - G3</Part>
  </SoundBuffer>
  <SoundEffect radius="30" innerRadius="6">
    <Row start="0"><Alternative buffer=":loop"/></Row>
  </SoundEffect>
</Resources>
