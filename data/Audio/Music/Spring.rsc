<Resources>
  <!-- A track of the game's music for spring: "First Furrows", an original piece in G major at 96 beats a minute,
       16 bars of 4 beats (40 seconds): harp over the bass with a flute tune, the 8-bar round played twice. -->
  <SoundBuffer id="piece" rate="16000" tempo="96" gain="0.55">
    <Instrument name="harp" attack="0.004" decay="0.3" sustain="0.5" release="0.5" damping="1.5">
      <Partial ratio="1" amplitude="0.6"/>
      <Partial ratio="2" amplitude="0.25"/>
      <Partial ratio="3" amplitude="0.1"/>
    </Instrument>
    <Instrument name="flute" attack="0.08" decay="0.2" sustain="0.8" release="0.25">
      <Partial ratio="1" amplitude="0.7"/>
      <Partial ratio="2" amplitude="0.1"/>
      <Partial ratio="3" amplitude="0.05"/>
      <Partial ratio="1.004" amplitude="0.15"/>
    </Instrument>
    <Instrument name="bass" attack="0.01" decay="0.4" sustain="0.6" release="0.4" damping="0.8">
      <Partial ratio="1" amplitude="0.7"/>
      <Partial ratio="2" amplitude="0.35"/>
      <Partial ratio="3" amplitude="0.15"/>
    </Instrument>

    <!-- Chords of the 8 bars: G | D | Em | C | G | C | D | G -->
    <Part instrument="bass" volume="0.5" length="4" hold="0.9" repeat="2">G2 D2 E2 C2 G2 C2 D2 G2</Part>
    <Part instrument="harp" volume="0.3" length="0.5" repeat="2">
      G3 D4 G4 B4 D5 B4 G4 D4   D3 A3 D4 F#4 A4 F#4 D4 A3
      E3 B3 E4 G4 B4 G4 E4 B3   C3 G3 C4 E4 G4 E4 C4 G3
      G3 D4 G4 B4 D5 B4 G4 D4   C3 G3 C4 E4 G4 E4 C4 G3
      D3 A3 D4 F#4 A4 F#4 D4 A3   G3 D4 G4 B4 D5:2
    </Part>
    <Part instrument="flute" volume="0.35" hold="0.9">
      B4 D5 G5:2   F#5 E5 D5:2   E5 G5 B4:2   C5:1.5 D5:0.5 E5:2
      D5 B4 G4 B4   C5 E5 G5:2   F#5:2 A5:2   G5:4
      D5:2 B4 D5   A4:2 F#4 A4   G4 B4 E5:2   E5 D5 C5 E5
      D5:2 G5:2   E5 C5 G4 C5   D5:1.5 E5:0.5 F#5:2   G5:4
    </Part>
  </SoundBuffer>
  <SoundEffect>
    <Row start="0"><Alternative buffer=":piece"/></Row>
  </SoundEffect>
</Resources>
