<Resources>
  <!-- The hints of the game's loading screen "Dialog/Loading.rsc:gameLoad0": its text element "descText" shows the
       first line while the game loads, and another hint every two seconds while a new world is built. -->
  <StringTable id="hints">
    <Entry name="first">Surveying the valley...</Entry>
    <Entry name="hint1">Build a woodcutter's lodge near the forest edge: the shorter the walk, the more logs reach the stockpile.</Entry>
    <Entry name="hint2">A stockpile close to the houses saves the settlers long trips with every load.</Entry>
  </StringTable>

  <TextDescription id="descText" font="Font/Body.rsc" stringTable=":hints" textName="first" wrap="true"
      wrapWidth="600" lineAlignment="Center" alignment="BottomCenter" paddingBottom="120"/>
</Resources>
