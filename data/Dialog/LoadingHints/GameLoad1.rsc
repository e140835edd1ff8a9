<Resources>
  <!-- The hints of the game's loading screen "Dialog/Loading.rsc:gameLoad1": its text element "descText" shows the
       first line while the game loads, and another hint every two seconds while a new world is built. -->
  <StringTable id="hints">
    <Entry name="first">Clearing the first fields...</Entry>
    <Entry name="hint1">Fields need a full season to ripen; plant them before the thaw ends.</Entry>
    <Entry name="hint2">A farmer works best with the field right beside the farmhouse.</Entry>
  </StringTable>

  <TextDescription id="descText" font="Font/Body.rsc" stringTable=":hints" textName="first" wrap="true"
      wrapWidth="600" lineAlignment="Center" alignment="BottomCenter" paddingBottom="120"/>
</Resources>
