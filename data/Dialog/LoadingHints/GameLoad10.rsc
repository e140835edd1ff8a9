<Resources>
  <!-- The hints of the game's loading screen "Dialog/Loading.rsc:gameLoad10": its text element "descText" shows the
       first line while the game loads, and another hint every two seconds while a new world is built. -->
  <StringTable id="hints">
    <Entry name="first">Stocking the cellars...</Entry>
    <Entry name="hint1">A varied diet keeps the town healthy: fish, game, grain and fruit together.</Entry>
    <Entry name="hint2">Orchards take years to bear fruit, and then give it every autumn.</Entry>
  </StringTable>

  <TextDescription id="descText" font="Font/Body.rsc" stringTable=":hints" textName="first" wrap="true"
      wrapWidth="600" lineAlignment="Center" alignment="BottomCenter" paddingBottom="120"/>
</Resources>
