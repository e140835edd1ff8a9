<Resources>
  <!-- The hints of the game's loading screen "Dialog/Loading.rsc:gameLoad8": its text element "descText" shows the
       first line while the game loads, and another hint every two seconds while a new world is built. -->
  <StringTable id="hints">
    <Entry name="first">Watching the weather...</Entry>
    <Entry name="hint1">Tornadoes and fires strike without warning; keep the houses apart.</Entry>
    <Entry name="hint2">A well near the houses gives the townsfolk water to fight a fire.</Entry>
  </StringTable>

  <TextDescription id="descText" font="Font/Body.rsc" stringTable=":hints" textName="first" wrap="true"
      wrapWidth="600" lineAlignment="Center" alignment="BottomCenter" paddingBottom="120"/>
</Resources>
