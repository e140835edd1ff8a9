<Resources>
  <!-- The hints of the game's loading screen "Dialog/Loading.rsc:gameLoad9": its text element "descText" shows the
       first line while the game loads, and another hint every two seconds while a new world is built. -->
  <StringTable id="hints">
    <Entry name="first">Weaving warm clothes...</Entry>
    <Entry name="hint1">A tailor makes coats from leather and wool; warm clothes keep settlers healthy in winter.</Entry>
    <Entry name="hint2">Pastures of sheep give wool every season.</Entry>
  </StringTable>

  <TextDescription id="descText" font="Font/Body.rsc" stringTable=":hints" textName="first" wrap="true"
      wrapWidth="600" lineAlignment="Center" alignment="BottomCenter" paddingBottom="120"/>
</Resources>
