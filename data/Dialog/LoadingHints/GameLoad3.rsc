<Resources>
  <!-- The hints of the game's loading screen "Dialog/Loading.rsc:gameLoad3": its text element "descText" shows the
       first line while the game loads, and another hint every two seconds while a new world is built. -->
  <StringTable id="hints">
    <Entry name="first">Laying out the roads...</Entry>
    <Entry name="hint1">Roads speed up every carrier; lay them between the stockpile and the workshops.</Entry>
    <Entry name="hint2">Settlers walk across open ground too, only slower.</Entry>
  </StringTable>

  <TextDescription id="descText" font="Font/Body.rsc" stringTable=":hints" textName="first" wrap="true"
      wrapWidth="600" lineAlignment="Center" alignment="BottomCenter" paddingBottom="120"/>
</Resources>
