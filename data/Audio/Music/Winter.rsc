<Resources>
  <!-- A track of the game's music for winter: "Snow on the Roofs", an original piece in G major at 66 beats a
       minute, 12 bars of 4 beats (44 seconds): soft strings and a glassy arpeggio under a bell tune. -->
  <SoundBuffer id="piece" rate="16000" tempo="66" gain="0.55">
    <Instrument name="strings" attack="0.9" decay="0.5" sustain="0.8" release="1.6">
      <Partial ratio="1" amplitude="0.5"/>
      <Partial ratio="2" amplitude="0.15"/>
      <Partial ratio="1.003" amplitude="0.3"/>
    </Instrument>
    <Instrument name="glass" attack="0.003" decay="0.2" sustain="0.4" release="0.6" damping="2.5">
      <Partial ratio="1" amplitude="0.5"/>
      <Partial ratio="3" amplitude="0.1"/>
    </Instrument>
    <Instrument name="bass" attack="0.02" decay="0.6" sustain="0.6" release="0.6" damping="0.6">
      <Partial ratio="1" amplitude="0.7"/>
      <Partial ratio="2" amplitude="0.3"/>
    </Instrument>
    <Instrument name="bell" attack="0.003" decay="0.3" sustain="0.7" release="1.2" damping="1.0">
      <Partial ratio="1" amplitude="0.6"/>
      <Partial ratio="2.76" amplitude="0.15"/>
      <Partial ratio="5.4" amplitude="0.05"/>
    </Instrument>

    <!-- Chords of the 12 bars: Em | C | G | D | Em | C | D | G | C | D | G | G -->
    <Part instrument="bass" volume="0.45" length="4" hold="0.9">E2 C2 G2 D2 E2 C2 D2 G2 C2 D2 G2 G2</Part>
    <Part instrument="strings" volume="0.2" length="4" hold="0.95">
      E3+G3+B3 C4+E4+G4 G3+B3+D4 F#3+A3+D4 E3+G3+B3 C4+E4+G4
      F#3+A3+D4 G3+B3+D4 C4+E4+G4 F#3+A3+D4 G3+B3+D4 G3+B3+D4
    </Part>
    <Part instrument="glass" volume="0.2">
      E5 G5 B5 G5   E5 G5 C6 G5   D5 G5 B5 G5   D5 F#5 A5 F#5
      E5 G5 B5 G5   E5 G5 C6 G5   D5 F#5 A5 F#5   D5 G5 B5 G5
      E5 G5 C6 G5   D5 F#5 A5 F#5   D5 G5 B5 G5   D5 G5 B5:2
    </Part>
    <Part instrument="bell" volume="0.4">
      B4:2 E5:2   G5:2 E5:2   D5:2 B4 D5   A4:4
      G4 B4 E5:2   E5 G5 C6:2   B5 A5 F#5:2   G5:4
      E5:2 G5:2   F#5:2 A5:2   G5:2 D5:2   B4:4
    </Part>
  </SoundBuffer>
  <SoundEffect>
    <Row start="0"><Alternative buffer=":piece"/></Row>
  </SoundEffect>
</Resources>
