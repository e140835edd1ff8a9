<Resources>
  <!-- The hints of the game's loading screen "Dialog/Loading.rsc:gameLoad4": its text element "descText" shows the
       first line while the game loads, and another hint every two seconds while a new world is built. -->
  <StringTable id="hints">
    <Entry name="first">Counting the newcomers...</Entry>
    <Entry name="hint1">Every new house invites a family, and every family needs food and fuel.</Entry>
    <Entry name="hint2">Children grow into workers after some years; plan the town for them.</Entry>
  </StringTable>

  <TextDescription id="descText" font="Font/Body.rsc" stringTable=":hints" textName="first" wrap="true"
      wrapWidth="600" lineAlignment="Center" alignment="BottomCenter" paddingBottom="120"/>
</Resources>
