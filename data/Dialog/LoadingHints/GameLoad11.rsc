<Resources>
  <!-- The hints of the game's loading screen "Dialog/Loading.rsc:gameLoad11": its text element "descText" shows the
       first line while the game loads, and another hint every two seconds while a new world is built. -->
  <StringTable id="hints">
    <Entry name="first">Ringing the town bell...</Entry>
    <Entry name="hint1">The town hall shows how many live, work and go hungry in the town.</Entry>
    <Entry name="hint2">A school lets children grow up into educated workers.</Entry>
  </StringTable>

  <TextDescription id="descText" font="Font/Body.rsc" stringTable=":hints" textName="first" wrap="true"
      wrapWidth="600" lineAlignment="Center" alignment="BottomCenter" paddingBottom="120"/>
</Resources>
