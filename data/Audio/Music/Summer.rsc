<Resources>
  <!-- A track of the game's music for summer: "Long Days", an original piece in D major at 108 beats a minute,
       16 bars of 4 beats (36 seconds): a wooden mallet and soft strings over the bass, with a bell tune. -->
  <SoundBuffer id="piece" rate="16000" tempo="108" gain="0.55">
    <Instrument name="mallet" attack="0.002" decay="0.15" sustain="0.3" release="0.3" damping="4">
      <Partial ratio="1" amplitude="0.7"/>
      <Partial ratio="4" amplitude="0.15"/>
      <Partial ratio="10" amplitude="0.03"/>
    </Instrument>
    <Instrument name="strings" attack="0.5" decay="0.5" sustain="0.8" release="1.0">
      <Partial ratio="1" amplitude="0.5"/>
      <Partial ratio="2" amplitude="0.15"/>
      <Partial ratio="1.003" amplitude="0.3"/>
    </Instrument>
    <Instrument name="bass" attack="0.01" decay="0.4" sustain="0.6" release="0.4" damping="0.8">
      <Partial ratio="1" amplitude="0.7"/>
      <Partial ratio="2" amplitude="0.35"/>
      <Partial ratio="3" amplitude="0.15"/>
    </Instrument>
    <Instrument name="bell" attack="0.003" decay="0.2" sustain="0.7" release="0.8" damping="1.2">
      <Partial ratio="1" amplitude="0.6"/>
      <Partial ratio="2.76" amplitude="0.15"/>
      <Partial ratio="5.4" amplitude="0.05"/>
    </Instrument>

    <!-- Chords of the 8 bars: D | G | A | D | Bm | G | A | D -->
    <Part instrument="bass" volume="0.5" length="2" hold="0.9" repeat="2">
      D2 A2 G2 D2 A2 E2 D2 A2 B2 F#2 G2 D2 A2 E2 D2:4
    </Part>
    <Part instrument="strings" volume="0.18" length="4" hold="0.95" repeat="2">
      D4+F#4+A4 G3+B3+D4 A3+C#4+E4 D4+F#4+A4 B3+D4+F#4 G3+B3+D4 A3+C#4+E4 D4+F#4+A4
    </Part>
    <Part instrument="mallet" volume="0.3" repeat="2">
      D4 F#4 A4 F#4   G3 B3 D4 B3   A3 C#4 E4 C#4   D4 F#4 A4 F#4
      B3 D4 F#4 D4    G3 B3 D4 B3   A3 C#4 E4 C#4   D4 F#4 A4:2
    </Part>
    <Part instrument="bell" volume="0.4">
      F#5 A5 F#5 D5   D5 B4 G4:2   A4 C#5 E5 A5   F#5:4
      F#5 D5 B4 D5   G5 D5 B4:2   C#5 E5 A5 G5   F#5:2 D5:2
      A5:2 F#5 D5   B5:2 G5 D5   C#5 E5 A5:2   F#5 E5 D5:2
      D5 F#5 B5:2   B5 A5 G5 D5   E5:1.5 F#5:0.5 G5 E5   D5:4
    </Part>
  </SoundBuffer>
  <SoundEffect>
    <Row start="0"><Alternative buffer=":piece"/></Row>
  </SoundEffect>
</Resources>
