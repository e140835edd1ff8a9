<Resources>
  <!-- A track of the game's music for autumn: "Harvest Home", an original piece in C major at 76 beats a minute,
       12 bars of 4 beats (38 seconds): harp and strings with a flute tune. -->
  <SoundBuffer id="piece" rate="16000" tempo="76" gain="0.55">
    <Instrument name="harp" attack="0.004" decay="0.3" sustain="0.5" release="0.5" damping="1.5">
      <Partial ratio="1" amplitude="0.6"/>
      <Partial ratio="2" amplitude="0.25"/>
      <Partial ratio="3" amplitude="0.1"/>
    </Instrument>
    <Instrument name="strings" attack="0.7" decay="0.5" sustain="0.8" release="1.4">
      <Partial ratio="1" amplitude="0.5"/>
      <Partial ratio="2" amplitude="0.15"/>
      <Partial ratio="3" amplitude="0.05"/>
      <Partial ratio="1.003" amplitude="0.3"/>
    </Instrument>
    <Instrument name="flute" attack="0.08" decay="0.2" sustain="0.8" release="0.3">
      <Partial ratio="1" amplitude="0.7"/>
      <Partial ratio="2" amplitude="0.1"/>
      <Partial ratio="3" amplitude="0.05"/>
      <Partial ratio="1.004" amplitude="0.15"/>
    </Instrument>

    <!-- Chords of the 12 bars: F | C | G | Am | F | C | G | C | Dm | Am | G | C -->
    <Part instrument="strings" volume="0.22" length="4" hold="0.95">
      F3+A3+C4 C4+E4+G4 G3+B3+D4 A3+C4+E4 F3+A3+C4 C4+E4+G4
      G3+B3+D4 C4+E4+G4 D4+F4+A4 A3+C4+E4 G3+B3+D4 C4+E4+G4
    </Part>
    <Part instrument="harp" volume="0.3" length="0.5">
      F3 C4 F4 A4 C5 A4 F4 C4   C3 G3 C4 E4 G4 E4 C4 G3   G3 D4 G4 B4 D5 B4 G4 D4   A3 E4 A4 C5 E5 C5 A4 E4
      F3 C4 F4 A4 C5 A4 F4 C4   C3 G3 C4 E4 G4 E4 C4 G3   G3 D4 G4 B4 D5 B4 G4 D4   C3 G3 C4 E4 G4 E4 C4 G3
      D3 A3 D4 F4 A4 F4 D4 A3   A3 E4 A4 C5 E5 C5 A4 E4   G3 D4 G4 B4 D5 B4 G4 D4   C3 G3 C4 E4 G4:2
    </Part>
    <Part instrument="flute" volume="0.35" hold="0.9">
      A4:2 C5 F5   E5:2 G4:2   D5 B4 G4 B4   C5:3 -
      A4 C5 F5 A5   G5:2 E5:2   D5 G5 F5 D5   E5:4
      F5 E5 D5 A4   C5:2 E5:2   D5:1.5 C5:0.5 B4:2   C5:4
    </Part>
  </SoundBuffer>
  <SoundEffect>
    <Row start="0"><Alternative buffer=":piece"/></Row>
  </SoundEffect>
</Resources>
