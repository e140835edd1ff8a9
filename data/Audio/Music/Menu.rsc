<Resources>
  <!-- The main menu's music: "Morning over the Fields", an original piece in C major at 80 beats a minute, 24 bars
       of 4 beats (72 seconds) that loop. Bars 1-8 are harp and strings over the bass; bars 9-24 add a bell tune
       played twice. The tails that ring past the end continue at the start, so the loop has no seam. -->
  <SoundBuffer id="piece" rate="16000" tempo="80" beats="96" looping="true" gain="0.55">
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
    <Instrument name="bass" attack="0.01" decay="0.4" sustain="0.6" release="0.4" damping="0.8">
      <Partial ratio="1" amplitude="0.7"/>
      <Partial ratio="2" amplitude="0.35"/>
      <Partial ratio="3" amplitude="0.15"/>
    </Instrument>
    <Instrument name="bell" attack="0.003" decay="0.2" sustain="0.7" release="1.0" damping="1.2">
      <Partial ratio="1" amplitude="0.6"/>
      <Partial ratio="2.76" amplitude="0.15"/>
      <Partial ratio="5.4" amplitude="0.05"/>
    </Instrument>

    <!-- Chords of the 8 bars: C | Am | F | G | C | Em | F G | C -->
    <Part instrument="strings" volume="0.22" length="4" hold="0.95" repeat="3">
      C4+E4+G4 A3+C4+E4 F3+A3+C4 G3+B3+D4 C4+E4+G4 E3+G3+B3 F3+A3+C4:2 G3+B3+D4:2 C4+E4+G4
    </Part>
    <Part instrument="bass" volume="0.5" length="2" hold="0.9" repeat="3">
      C2 G2 A2 E2 F2 C3 G2 D2 C2 G2 E2 B2 F2 G2 C2:4
    </Part>
    <Part instrument="harp" volume="0.3" length="0.5" repeat="3">
      C4 G4 C5 E5 C5 G4 E4 G4   A3 E4 A4 C5 A4 E4 C4 E4
      F3 C4 F4 A4 F4 C4 A3 C4   G3 D4 G4 B4 G4 D4 B3 D4
      C4 G4 C5 E5 C5 G4 E4 G4   E3 B3 E4 G4 E4 B3 G3 B3
      F3 C4 F4 A4 G3 D4 G4 B4   C4 G4 C5 E5 G5:2
    </Part>
    <!-- The tune, from bar 9, twice with a change in its second half. -->
    <Part instrument="bell" volume="0.4" start="32">
      E5:2 D5 C5   C5:1.5 B4:0.5 A4:2   A4 C5 F5:2   D5:3 -
      E5 G5 E5 C5   B4:2 G4:2   A4 C5 B4 D5   C5:4
      G5:2 E5 C5   E5:1.5 D5:0.5 C5:2   C5 F5 A5:2   G5:2 D5:2
      E5 D5 C5 E5   G5:2 B4:2   C5 A4 D5 B4   C5:4
    </Part>
  </SoundBuffer>
  <SoundEffect>
    <Row start="0"><Alternative buffer=":piece"/></Row>
  </SoundEffect>
</Resources>
