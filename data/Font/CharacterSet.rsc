<CharacterSet>
  <!-- The characters the game's fonts are drawn for: printable ASCII, Latin-1 and the usual typographic
       punctuation. Latin-1 leaves out the macron (U+00AF), which the bold face lacks. -->
  <Range first="0x20" last="0x7E"/>
  <Range first="0xA0" last="0xAE"/>
  <Range first="0xB0" last="0xFF"/>
  <!-- En and em dash; single and double quotation marks, low and high. -->
  <Range first="0x2013" last="0x2014"/>
  <Range first="0x2018" last="0x201A"/>
  <Range first="0x201C" last="0x201E"/>
  <!-- Daggers, bullet, ellipsis, per mille, single angle quotation marks. -->
  <Range first="0x2020" last="0x2022"/>
  <Range first="0x2026"/>
  <Range first="0x2030"/>
  <Range first="0x2039" last="0x203A"/>
  <!-- Euro sign, trade mark sign. -->
  <Range first="0x20AC"/>
  <Range first="0x2122"/>
</CharacterSet>
